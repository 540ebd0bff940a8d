/*
 * Carries calls to a translation service over SOAP. Request and response classes list their
 * elements in DefineMembers, and the proxy hands a request and an empty response to its THTTPRIO
 * under the operation's name. RegisterIVWsIdrel enters the names, namespaces and options of these
 * types in the registries. The operation names, the type names and the array names are repeated as
 * strings in several places and have to agree.
 */
#pragma once
// The translation service's client interface declared through the SOAP registries, as the
// framework declares it: the example that the SOAP layer is sufficient for it.
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/RemotableRegistry.h"
#include "platform/soap/SOAPHTTPClient.h"
#include "suite/translation/TranslationServer.h"

#include <memory>

using ArrayOfanyType = vcl::TVariantDynArray;

class TServiceResponse2 : public vcl::TRemotable {
public:
    QString Especification;
    qint32 ExitCode = 0;
    // Tells an absent element from an empty or zero one. ExitCode starts at 0, so without its flag
    // a response that lacks the element looks the same as one that reports 0.
    bool Especification_Specified = false, ExitCode_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override {
        F.Member({QStringLiteral("Especification"), vcl::mfOptional | vcl::mfNillable}, Especification, Especification_Specified);
        F.Member({QStringLiteral("ExitCode"), vcl::mfOptional}, ExitCode, ExitCode_Specified);
    }
};
// Adds no members; it is a C++ type of its own because the registry is keyed by type.
// RegisterIVWsIdrel enters both classes under the common namespace.
class TServiceResponse : public TServiceResponse2 {};

// Requests and responses with an array in and out.
class TArrayRequest : public vcl::TRemotable {
public:
    ArrayOfanyType pDataIN;
    bool pDataIN_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override {
        // The last name is the one that RegisterIVWsIdrel ties to the arrays namespace, so a
        // rename has to be made in both places.
        F.Member({QStringLiteral("pDataIN"), vcl::mfOptional | vcl::mfNillable, QStringLiteral("ArrayOfanyType")}, pDataIN,
                 pDataIN_Specified);
    }
};
// Translate and Diccionario share their layout but stay separate types, since the registries hold
// a name, an option and an array item name per type.
class Translate : public TArrayRequest {};
class Diccionario : public TArrayRequest {};

class TArrayResponse : public vcl::TRemotable {
public:
    // The result element is named after the operation, TranslateResult or DiccionarioResult, so
    // the derived class passes the name in and it is kept until DefineMembers runs. The derived
    // constructors take no arguments, which lets the proxy create a response knowing nothing but
    // its type.
    explicit TArrayResponse(const QString& ResultName) : FResultName(ResultName) {}
    qint32 Result = 0;
    ArrayOfanyType pDataOUT;
    QString pStError;
    bool Result_Specified = false, pDataOUT_Specified = false, pStError_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override {
        // Optional but not nillable: a qint32 has no state that could stand for null, unlike the
        // array and the text below.
        F.Member({FResultName, vcl::mfOptional}, Result, Result_Specified);
        F.Member({QStringLiteral("pDataOUT"), vcl::mfOptional | vcl::mfNillable, QStringLiteral("ArrayOfanyType")}, pDataOUT,
                 pDataOUT_Specified);
        F.Member({QStringLiteral("pStError"), vcl::mfOptional | vcl::mfNillable}, pStError, pStError_Specified);
    }

private:
    QString FResultName;
};
class TranslateResponse : public TArrayResponse {
public:
    TranslateResponse() : TArrayResponse(QStringLiteral("TranslateResult")) {}
};
class DiccionarioResponse : public TArrayResponse {
public:
    DiccionarioResponse() : TArrayResponse(QStringLiteral("DiccionarioResult")) {}
};

class GetEspecificactionByLenguage : public vcl::TRemotable {
public:
    QString LangId, ProgramId;
    bool LangId_Specified = false, ProgramId_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override {
        F.Member({QStringLiteral("LangId"), vcl::mfOptional | vcl::mfNillable}, LangId, LangId_Specified);
        F.Member({QStringLiteral("ProgramId"), vcl::mfOptional | vcl::mfNillable}, ProgramId, ProgramId_Specified);
    }
};

class TranslateByAPI : public vcl::TRemotable {
public:
    QString Text, Source, Target;
    bool Text_Specified = false, Source_Specified = false, Target_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override {
        F.Member({QStringLiteral("Text"), vcl::mfOptional | vcl::mfNillable}, Text, Text_Specified);
        F.Member({QStringLiteral("Source"), vcl::mfOptional | vcl::mfNillable}, Source, Source_Specified);
        F.Member({QStringLiteral("Target"), vcl::mfOptional | vcl::mfNillable}, Target, Target_Specified);
    }
};

// The response of an operation whose answer is a result record; the response owns it.
class TRecordResponse : public vcl::TRemotable {
public:
    explicit TRecordResponse(const QString& ResultName) : FResultName(ResultName) {}
    // Null in a new response, so test it before reading ExitCode or Especification. It points to
    // the base record type and can therefore hold a TServiceResponse too.
    std::unique_ptr<TServiceResponse2> Result;
    bool Result_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override { F.Member({FResultName, vcl::mfOptional}, Result, Result_Specified); }

private:
    QString FResultName;
};
class GetEspecificactionByLenguageResponse : public TRecordResponse {
public:
    GetEspecificactionByLenguageResponse() : TRecordResponse(QStringLiteral("GetEspecificactionByLenguageResult")) {}
};
class TranslateByAPIResponse : public TRecordResponse {
public:
    TranslateByAPIResponse() : TRecordResponse(QStringLiteral("TranslateByAPIResult")) {}
};

// The contract that callers program against: a method borrows its request for the length of the
// call and returns a response that the caller owns.
class IVWsIdrel : public vcl::IInvokable {
public:
    // Within the class the plain name Translate means the method, so the request type of the same
    // name needs the leading ::. The same holds for the other three operations and for the proxy.
    virtual std::unique_ptr<TranslateResponse> Translate(const ::Translate& Request) = 0;
    virtual std::unique_ptr<DiccionarioResponse> Diccionario(const ::Diccionario& Request) = 0;
    virtual std::unique_ptr<GetEspecificactionByLenguageResponse> GetEspecificactionByLenguage(
        const ::GetEspecificactionByLenguage& Request) = 0;
    virtual std::unique_ptr<TranslateByAPIResponse> TranslateByAPI(const ::TranslateByAPI& Request) = 0;
};

// IVWsIdrel on a SOAP client.
class TIVWsIdrelProxy : public IVWsIdrel {
public:
    // Takes over the RIO and keeps it for the life of the proxy. It must not be null, because Call
    // uses it without a test.
    explicit TIVWsIdrelProxy(std::unique_ptr<vcl::THTTPRIO> RIO) : FRIO(std::move(RIO)) {}
    std::unique_ptr<TranslateResponse> Translate(const ::Translate& R) override { return Call<TranslateResponse>(u"Translate", R); }
    std::unique_ptr<DiccionarioResponse> Diccionario(const ::Diccionario& R) override {
        return Call<DiccionarioResponse>(u"Diccionario", R);
    }
    std::unique_ptr<GetEspecificactionByLenguageResponse> GetEspecificactionByLenguage(
        const ::GetEspecificactionByLenguage& R) override {
        return Call<GetEspecificactionByLenguageResponse>(u"GetEspecificactionByLenguage", R);
    }
    std::unique_ptr<TranslateByAPIResponse> TranslateByAPI(const ::TranslateByAPI& R) override {
        return Call<TranslateByAPIResponse>(u"TranslateByAPI", R);
    }

private:
    // Creates an empty T, lets Invoke fill it and hands it to the caller. T needs a default
    // constructor, and Operation must be a null-terminated name from the list given to
    // RegisterInterface. If Invoke throws, as it does for a fault from the server, the half-filled
    // response is released and the caller gets the exception alone.
    template <class T>
    std::unique_ptr<T> Call(const char16_t* Operation, const vcl::TRemotable& Request) {
        auto response = std::make_unique<T>();
        FRIO->Invoke(QStringLiteral("IVWsIdrel"), QString::fromUtf16(Operation), Request, *response);
        return response;
    }
    std::unique_ptr<vcl::THTTPRIO> FRIO;
};

// May be called any number of times: the initializer of the local static runs once, even when
// threads arrive together, and later calls find it done. Should a registration throw, the static
// stays uninitialized and the next call runs the whole list again.
inline void RegisterIVWsIdrel() {
    using namespace vcl;
    static const bool registered = [] {
        const QString ns = QString::fromUtf16(STranslationNS);
        const QString arrays = QString::fromUtf16(STranslationArraysNS);
        const QString common = QString::fromUtf16(STranslationCommonNS);
        InvRegistry().RegisterInterface(QStringLiteral("IVWsIdrel"), QStringLiteral("{C98CA775-4956-3A61-BAAF-A8B86BF2B2CD}"),
                                        ns, QStringLiteral("utf-8"),
                                        {QStringLiteral("Translate"), QStringLiteral("Diccionario"),
                                         QStringLiteral("GetEspecificactionByLenguage"), QStringLiteral("TranslateByAPI")});
        // The parts are joined without a separator, so the namespace has to bring its own final
        // slash. With "urn:velkor:idrel/" the Diccionario operation gets the action
        // "urn:velkor:idrel/IVWsIdrel/Diccionario".
        InvRegistry().RegisterDefaultSOAPAction(QStringLiteral("IVWsIdrel"), ns + QStringLiteral("IVWsIdrel/%operationName%"));
        InvRegistry().RegisterInvokeOptions(QStringLiteral("IVWsIdrel"), ioDocument | ioLiteral);
        RemClassRegistry().RegisterXSInfo(QStringLiteral("ArrayOfanyType"), arrays);
        RemClassRegistry().RegisterXSClass<TServiceResponse2>(QStringLiteral("TServiceResponse2"), common,
                                                              QStringLiteral("TServiceResponse"));
        RemClassRegistry().RegisterXSClass<TServiceResponse>(QStringLiteral("TServiceResponse"), common);
        // Registers a request or response under the service namespace and marks it as a literal
        // parameter: the object itself is the element in the body, as in
        // <Translate><pDataIN/></Translate>, with no further wrapper. T cannot be deduced from the
        // name argument, hence the explicit operator() calls below.
        auto literal = [&ns]<class T>(const QString& Name) {
            RemClassRegistry().RegisterXSClass<T>(Name, ns);
            RemClassRegistry().RegisterSerializeOptions<T>(xoLiteralParam);
        };
        literal.operator()<Translate>(QStringLiteral("Translate"));
        literal.operator()<TranslateResponse>(QStringLiteral("TranslateResponse"));
        literal.operator()<Diccionario>(QStringLiteral("Diccionario"));
        literal.operator()<DiccionarioResponse>(QStringLiteral("DiccionarioResponse"));
        literal.operator()<GetEspecificactionByLenguage>(QStringLiteral("GetEspecificactionByLenguage"));
        literal.operator()<GetEspecificactionByLenguageResponse>(QStringLiteral("GetEspecificactionByLenguageResponse"));
        literal.operator()<TranslateByAPI>(QStringLiteral("TranslateByAPI"));
        literal.operator()<TranslateByAPIResponse>(QStringLiteral("TranslateByAPIResponse"));
        // The array members are declared in the shared base classes, but the item name is entered
        // for the concrete types, so a new operation with an array needs its own line here.
        RemClassRegistry().RegisterArrayItemName<Translate>(QStringLiteral("pDataIN"), QStringLiteral("anyType"));
        RemClassRegistry().RegisterArrayItemName<Diccionario>(QStringLiteral("pDataIN"), QStringLiteral("anyType"));
        RemClassRegistry().RegisterArrayItemName<TranslateResponse>(QStringLiteral("pDataOUT"), QStringLiteral("anyType"));
        RemClassRegistry().RegisterArrayItemName<DiccionarioResponse>(QStringLiteral("pDataOUT"), QStringLiteral("anyType"));
        return true;
    }();
    (void)registered;
}
