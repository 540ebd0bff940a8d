/*
 * Implements the SOAP client side of IVWsIdrel. GetIVWsIdrel configures an HTTP invoker and wraps
 * it in a proxy; each proxy method passes its operation name and request to one template, which
 * invokes the service and returns a response owned by the caller. The DefineMembers methods tie
 * XML element names to fields, and RegisterIVWsIdrel tells the registries the interface,
 * namespaces and message types. That registration runs during static initialisation and can be
 * called again from outside.
 */
#include "framework/forms/SVWsIdrel.h"

#include "platform/soap/RemotableRegistry.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The one key for both the registration and the calls; the two must agree.
const QString SInterface = u"IVWsIdrel"_s;

// IVWsIdrel on a SOAP client.
class TIVWsIdrelProxy : public IVWsIdrel {
public:
    // Takes over the invoker, which then lives as long as the proxy.
    explicit TIVWsIdrelProxy(std::unique_ptr<THTTPRIO> RIO) : FRIO(std::move(RIO)) {}

    std::unique_ptr<TranslateResponse> Translate(const ::Translate& Request) override {
        return Call<TranslateResponse>(u"Translate"_s, Request);
    }
    std::unique_ptr<DiccionarioResponse> Diccionario(const ::Diccionario& Request) override {
        return Call<DiccionarioResponse>(u"Diccionario"_s, Request);
    }
    std::unique_ptr<GetEspecificactionByLenguageResponse> GetEspecificactionByLenguage(
        const ::GetEspecificactionByLenguage& Request) override {
        return Call<GetEspecificactionByLenguageResponse>(u"GetEspecificactionByLenguage"_s, Request);
    }
    std::unique_ptr<TranslateByAPIResponse> TranslateByAPI(const ::TranslateByAPI& Request) override {
        return Call<TranslateByAPIResponse>(u"TranslateByAPI"_s, Request);
    }

private:
    template <class T>
    std::unique_ptr<T> Call(const QString& Operation, const TRemotable& Request) {
        // The response exists before the call because Invoke fills it in place; if Invoke throws,
        // it is released and the caller gets none.
        auto response = std::make_unique<T>();
        FRIO->Invoke(SInterface, Operation, Request, *response);
        return response;
    }

    std::unique_ptr<THTTPRIO> FRIO;
};

template <class T>
void RegisterLiteral(const QString& Name) {
    // With xoLiteralParam the class stands for the whole message body, a wrapper whose members are
    // the parameters, as document/literal calls need.
    RemClassRegistry().RegisterXSClass<T>(Name, QString::fromUtf16(SIdrelNS));
    RemClassRegistry().RegisterSerializeOptions<T>(xoLiteralParam);
}

// Runs the registration while this file's statics are set up. It must stay below SInterface, which
// the registration reads, because statics of one file are initialised in order of definition.
[[maybe_unused]] const bool Registered = (RegisterIVWsIdrel(), true);

}  // namespace

void TServiceResponse2::DefineMembers(TMemberFiler& Filer) {
    // Optional lets the element be absent and nillable lets it be present without a value;
    // ExitCode below may be absent but not nil.
    Filer.Member({u"Especification"_s, mfOptional | mfNillable}, Especification, Especification_Specified);
    Filer.Member({u"ExitCode"_s, mfOptional}, ExitCode, ExitCode_Specified);
}

void TArrayRequest::DefineMembers(TMemberFiler& Filer) {
    Filer.Member({u"pDataIN"_s, mfOptional | mfNillable, u"ArrayOfanyType"_s}, pDataIN, pDataIN_Specified);
}

void TArrayResponse::DefineMembers(TMemberFiler& Filer) {
    // The result element is named after the operation, so each response class hands its own name
    // to the constructor, such as TranslateResult or DiccionarioResult.
    Filer.Member({FResultName, mfOptional}, Result, Result_Specified);
    Filer.Member({u"pDataOUT"_s, mfOptional | mfNillable, u"ArrayOfanyType"_s}, pDataOUT, pDataOUT_Specified);
    Filer.Member({u"pStError"_s, mfOptional | mfNillable}, pStError, pStError_Specified);
}

TranslateResponse::TranslateResponse() : TArrayResponse(u"TranslateResult"_s) {}

DiccionarioResponse::DiccionarioResponse() : TArrayResponse(u"DiccionarioResult"_s) {}

void GetEspecificactionByLenguage::DefineMembers(TMemberFiler& Filer) {
    Filer.Member({u"LangId"_s, mfOptional | mfNillable}, LangId, LangId_Specified);
    Filer.Member({u"ProgramId"_s, mfOptional | mfNillable}, ProgramId, ProgramId_Specified);
}

void TranslateByAPI::DefineMembers(TMemberFiler& Filer) {
    Filer.Member({u"Text"_s, mfOptional | mfNillable}, Text, Text_Specified);
    Filer.Member({u"Source"_s, mfOptional | mfNillable}, Source, Source_Specified);
    Filer.Member({u"Target"_s, mfOptional | mfNillable}, Target, Target_Specified);
}

void TRecordResponse::DefineMembers(TMemberFiler& Filer) {
    // Same naming scheme as the array responses, but the result is the only element.
    Filer.Member({FResultName, mfOptional}, Result, Result_Specified);
}

GetEspecificactionByLenguageResponse::GetEspecificactionByLenguageResponse()
    : TRecordResponse(u"GetEspecificactionByLenguageResult"_s) {}

TranslateByAPIResponse::TranslateByAPIResponse() : TRecordResponse(u"TranslateByAPIResult"_s) {}

std::unique_ptr<IVWsIdrel> GetIVWsIdrel(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO) {
    QString address = Addr;
    // An empty address falls back to a local default that fits the mode: the service description
    // with a WSDL, the SOAP endpoint without.
    if (address.isEmpty())
        address = UseWSDL ? u"http://localhost:54310/SVWsIdrel.svc?wsdl"_s : u"http://localhost:54310/SVWsIdrel.svc/soap"_s;
    // A given invoker is taken over and a null one is replaced by a new one; either way its
    // address is set below.
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : std::make_unique<THTTPRIO>();
    // With a WSDL the endpoint is found from the service and port names; without one the address
    // is the endpoint itself.
    if (UseWSDL) {
        rio->SetWSDLLocation(address);
        rio->SetService(u"SVWsIdrel"_s);
        rio->SetPort(u"BasicHttpBinding_IVWsIdrel"_s);
    } else {
        rio->SetURL(address);
    }
    return std::make_unique<TIVWsIdrelProxy>(std::move(rio));
}

void RegisterIVWsIdrel() {
    const QString ns = QString::fromUtf16(SIdrelNS);
    // The list of operations has to match the names the proxy methods pass to Call.
    InvRegistry().RegisterInterface(SInterface, u"{C98CA775-4956-3A61-BAAF-A8B86BF2B2CD}"_s, ns, u"utf-8"_s,
                                    {u"Translate"_s, u"Diccionario"_s, u"GetEspecificactionByLenguage"_s,
                                     u"TranslateByAPI"_s});
    // The placeholder takes the operation's name, so the action of a Translate call ends in
    // IVWsIdrel/Translate.
    InvRegistry().RegisterDefaultSOAPAction(SInterface, ns + SInterface + u"/%operationName%"_s);
    InvRegistry().RegisterInvokeOptions(SInterface, ioDocument | ioLiteral);
    RemClassRegistry().RegisterXSInfo(u"ArrayOfanyType"_s, QString::fromUtf16(SIdrelArraysNS));
    const QString common = QString::fromUtf16(SIdrelCommonNS);
    RemClassRegistry().RegisterXSClass<TServiceResponse2>(u"TServiceResponse2"_s, common, u"TServiceResponse"_s);
    RemClassRegistry().RegisterXSClass<TServiceResponse>(u"TServiceResponse"_s, common);
    RegisterLiteral<Translate>(u"Translate"_s);
    RegisterLiteral<TranslateResponse>(u"TranslateResponse"_s);
    RegisterLiteral<Diccionario>(u"Diccionario"_s);
    RegisterLiteral<DiccionarioResponse>(u"DiccionarioResponse"_s);
    RegisterLiteral<GetEspecificactionByLenguage>(u"GetEspecificactionByLenguage"_s);
    RegisterLiteral<GetEspecificactionByLenguageResponse>(u"GetEspecificactionByLenguageResponse"_s);
    RegisterLiteral<TranslateByAPI>(u"TranslateByAPI"_s);
    RegisterLiteral<TranslateByAPIResponse>(u"TranslateByAPIResponse"_s);
    // Names the XML element of each array item: the items of pDataIN and pDataOUT travel as
    // anyType elements inside them.
    RemClassRegistry().RegisterArrayItemName<Translate>(u"pDataIN"_s, u"anyType"_s);
    RemClassRegistry().RegisterArrayItemName<Diccionario>(u"pDataIN"_s, u"anyType"_s);
    RemClassRegistry().RegisterArrayItemName<TranslateResponse>(u"pDataOUT"_s, u"anyType"_s);
    RemClassRegistry().RegisterArrayItemName<DiccionarioResponse>(u"pDataOUT"_s, u"anyType"_s);
}
