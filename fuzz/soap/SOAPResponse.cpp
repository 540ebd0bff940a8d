/*
 * Feeds arbitrary bytes to the SOAP client's response reader as the body of an answer to one
 * registered call. Start-up code registers the interface and the record class; after that each
 * input is read into a TAnswer, whose DefineMembers tells the reader which members exist. The
 * three expected exception types end a pass quietly, and any other one escapes and stops the run.
 */
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/RemotableRegistry.h"
#include "platform/soap/SOAPExceptions.h"
#include "platform/soap/SOAPHTTPClient.h"

#include <cstdint>
#include <memory>

namespace {

struct TRecord : vcl::TRemotable {
    QString Text;
    qint32 Code = 0;
    bool Text_Specified = false, Code_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override {
        F.Member({QStringLiteral("Especification"), vcl::mfNillable}, Text, Text_Specified);
        F.Member({QStringLiteral("ExitCode")}, Code, Code_Specified);
    }
};

// A response with a member of every kind.
struct TAnswer : vcl::TRemotable {
    std::unique_ptr<TRecord> Result;
    vcl::TVariantDynArray Items;
    vcl::TByteDynArray Bytes;
    qint64 Big = 0;
    int Option = 0;
    bool Result_Specified = false, Items_Specified = false, Bytes_Specified = false, Big_Specified = false,
         Option_Specified = false;
    // Ties each wire name to its field and to the flag beside it, both handed over by name so that
    // the reader can fill them.
    void DefineMembers(vcl::TMemberFiler& F) override {
        F.Member({QStringLiteral("Result")}, Result, Result_Specified);
        F.Member({QStringLiteral("pDataOUT"), vcl::mfNillable}, Items, Items_Specified);
        F.Member({QStringLiteral("Bytes")}, Bytes, Bytes_Specified);
        F.Member({QStringLiteral("Big")}, Big, Big_Specified);
        F.Enum({QStringLiteral("Option")}, Option, Option_Specified, {QStringLiteral("A"), QStringLiteral("B")});
    }
};

// The initialiser runs once, before the first input, so the registrations are not repeated for
// each one.
const bool registered = [] {
    vcl::InvRegistry().RegisterInterface(QStringLiteral("IFuzz"), {}, QStringLiteral("urn:fuzz"), QStringLiteral("utf-8"),
                                         {QStringLiteral("Call")});
    vcl::RemClassRegistry().RegisterXSClass<TRecord>(QStringLiteral("TRecord"), QStringLiteral("urn:fuzz:types"));
    return true;
}();

}  // namespace

// Any answer reads, or raises one of the SOAP client's errors.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)registered;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same body is read under a success and a server-error status, with a new TAnswer each
    // time so that nothing carries over.
    for (const int status : {200, 500}) {
        TAnswer answer;
        try {
            vcl::THTTPRIO::ReadResponse(QStringLiteral("IFuzz"), QStringLiteral("Call"), {status, body}, answer);
        } catch (const vcl::ERemotableException&) {
        } catch (const vcl::ESOAPHTTPException&) {
        } catch (const vcl::ESOAPDomConvertError&) {
        }
    }
    return 0;
}
