#pragma once
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SOAPHTTPClient.h"

#include <memory>

// Namespaces of the translation service's messages; they must equal the service's.
inline constexpr char16_t SIdrelNS[] = u"urn:velkor:idrel/";
inline constexpr char16_t SIdrelArraysNS[] = u"http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr char16_t SIdrelCommonNS[] = u"http://schemas.datacontract.org/2004/07/Marisel.Idrel.Common";

using ArrayOfanyType = vcl::TVariantDynArray;

// The service's result record.
class TServiceResponse2 : public vcl::TRemotable {
public:
    QString Especification;
    qint32 ExitCode = 0;
    bool Especification_Specified = false;
    bool ExitCode_Specified = false;

    void DefineMembers(vcl::TMemberFiler& Filer) override;
};

class TServiceResponse : public TServiceResponse2 {};

// A request that carries one array.
class TArrayRequest : public vcl::TRemotable {
public:
    ArrayOfanyType pDataIN;
    bool pDataIN_Specified = false;

    void DefineMembers(vcl::TMemberFiler& Filer) override;
};

class Translate : public TArrayRequest {};
class Diccionario : public TArrayRequest {};

// A response with a result code, an array and an error text.
class TArrayResponse : public vcl::TRemotable {
public:
    qint32 Result = 0;
    ArrayOfanyType pDataOUT;
    QString pStError;
    bool Result_Specified = false;
    bool pDataOUT_Specified = false;
    bool pStError_Specified = false;

    void DefineMembers(vcl::TMemberFiler& Filer) override;

protected:
    explicit TArrayResponse(const QString& ResultName) : FResultName(ResultName) {}

private:
    QString FResultName;
};

class TranslateResponse : public TArrayResponse {
public:
    TranslateResponse();
};

class DiccionarioResponse : public TArrayResponse {
public:
    DiccionarioResponse();
};

class GetEspecificactionByLenguage : public vcl::TRemotable {
public:
    QString LangId;
    QString ProgramId;
    bool LangId_Specified = false;
    bool ProgramId_Specified = false;

    void DefineMembers(vcl::TMemberFiler& Filer) override;
};

class TranslateByAPI : public vcl::TRemotable {
public:
    QString Text;
    QString Source;
    QString Target;
    bool Text_Specified = false;
    bool Source_Specified = false;
    bool Target_Specified = false;

    void DefineMembers(vcl::TMemberFiler& Filer) override;
};

// A response whose answer is a result record, owned by the response.
class TRecordResponse : public vcl::TRemotable {
public:
    std::unique_ptr<TServiceResponse2> Result;
    bool Result_Specified = false;

    void DefineMembers(vcl::TMemberFiler& Filer) override;

protected:
    explicit TRecordResponse(const QString& ResultName) : FResultName(ResultName) {}

private:
    QString FResultName;
};

class GetEspecificactionByLenguageResponse : public TRecordResponse {
public:
    GetEspecificactionByLenguageResponse();
};

class TranslateByAPIResponse : public TRecordResponse {
public:
    TranslateByAPIResponse();
};

// The translation service.
class IVWsIdrel : public vcl::IInvokable {
public:
    virtual std::unique_ptr<TranslateResponse> Translate(const ::Translate& Request) = 0;
    virtual std::unique_ptr<DiccionarioResponse> Diccionario(const ::Diccionario& Request) = 0;
    virtual std::unique_ptr<GetEspecificactionByLenguageResponse> GetEspecificactionByLenguage(
        const ::GetEspecificactionByLenguage& Request) = 0;
    virtual std::unique_ptr<TranslateByAPIResponse> TranslateByAPI(const ::TranslateByAPI& Request) = 0;
};

// The service on a SOAP client: at Addr (the local default when empty), or at the endpoint the
// service description at Addr gives when UseWSDL is set. The interface owns the client.
std::unique_ptr<IVWsIdrel> GetIVWsIdrel(bool UseWSDL = false, const QString& Addr = {},
                                        std::unique_ptr<vcl::THTTPRIO> HTTPRIO = nullptr);

// Registers the interface and its types with the SOAP registries; registering again is harmless.
void RegisterIVWsIdrel();
