/*
 * Describes the file-storage service to the SOAP layer. The status record lists its members under
 * their wire names, and a static initializer registers the interface, then the record. Each
 * operation is entered with the kind of answer it returns and the names of its parameters.
 */
#include "framework/data/SHTTPRIOServiceManager.h"

#include "framework/data/SServiceRegistration.h"

using namespace vcl;
using namespace Qt::StringLiterals;
using namespace SServiceRegistration;

namespace SHTTPRIOServiceManager {

void T_SALIDA2::DefineMembers(TMemberFiler& F) {
    F.Member({u"CODIGO_SALIDA"_s, mfOptional}, FCODIGO_SALIDA, FCODIGO_SALIDA_Specified);
    // The description may be nil as well as absent; the code above may only be absent.
    F.Member({u"DESCRIPCION_SALIDA"_s, mfOptional | mfNillable}, FDESCRIPCION_SALIDA, FDESCRIPCION_SALIDA_Specified);
}

namespace {

// The bool exists so that its initializer runs the registrations once at load; its value is not
// used.
[[maybe_unused]] const bool gRegistrado = [] {
    RegistrarInterfaz(u"IHTTPRIOServiceManager"_s, u"{5B0E7C3A-9D41-4F2B-8A6E-1C3D5E7F9A01}"_s, ServiceNS,
                      {
                          {u"DeleteFileByKey"_s, TRespuesta::Salida, {}},
                          {u"GetFileNameByKey"_s, TRespuesta::Salida, {}},
                          {u"GetFileUploadByKey"_s, TRespuesta::Bytes, {}},
                          {u"LoadInIntegrationServer"_s, TRespuesta::Salida, {u"P_ObjectFileSOAP"_s}},
                          {u"GetInterfaceInstalledOnServer"_s, TRespuesta::Entero, {}},
                          {u"GetURLDocumentViewerOnServer"_s, TRespuesta::Salida, {}},
                      });
    RegistrarRegistro<T_SALIDA2, T_SALIDA>(u"T_SALIDA"_s);
    return true;
}();

}  // namespace

}  // namespace SHTTPRIOServiceManager
