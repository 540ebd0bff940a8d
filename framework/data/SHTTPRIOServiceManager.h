#pragma once
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"

#include <memory>

// The HTTP file-storage service: its status record and its interface, registered with the SOAP
// registries when the library is loaded.
namespace SHTTPRIOServiceManager {

inline const QString ServiceNS = QStringLiteral("Ardentsoft.HTTPRIO.Documentation");

class T_SALIDA2 : public vcl::TRemotable {
    VCL_REMOTABLE_PROPERTY(qint32, CODIGO_SALIDA)
    VCL_REMOTABLE_PROPERTY(QString, DESCRIPCION_SALIDA)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

class T_SALIDA : public T_SALIDA2 {};

class IHTTPRIOServiceManager : public vcl::IInvokable {
public:
    virtual std::unique_ptr<T_SALIDA2> DeleteFileByKey() = 0;
    virtual std::unique_ptr<T_SALIDA2> GetFileNameByKey() = 0;
    virtual vcl::TByteDynArray GetFileUploadByKey() = 0;
    virtual std::unique_ptr<T_SALIDA2> LoadInIntegrationServer(const vcl::TByteDynArray& P_ObjectFileSOAP) = 0;
    virtual qint32 GetInterfaceInstalledOnServer() = 0;
    virtual std::unique_ptr<T_SALIDA2> GetURLDocumentViewerOnServer() = 0;
};

}  // namespace SHTTPRIOServiceManager
