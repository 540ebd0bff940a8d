/*
 * Describes the attachment service to the SOAP layer: how each record is laid out on the wire, and
 * which operations the interface offers. The DefineMembers methods pair each wire name with its
 * storage and its Specified flag. A static initializer at the end registers the interface first,
 * then the records, the enumeration and one renamed member. Member names, flags and registrations
 * together form the contract with the server, so a change in one place must agree with the others.
 */
#include "framework/data/SMTOMServiceManager.h"

#include "framework/data/SServiceRegistration.h"

using namespace vcl;
using namespace Qt::StringLiterals;
using namespace SServiceRegistration;

namespace SMTOMServiceManager {

namespace {

// For members that may be left out of the message but are not declared nillable.
constexpr unsigned Opcional = mfOptional;
// For members that may be left out or sent as nil.
constexpr unsigned Anulable = mfOptional | mfNillable;

}  // namespace

// Each call hands over the value together with its Specified flag, so a member that was never set
// can be told apart from one holding a zero or an empty string.
void T_SALIDA2::DefineMembers(TMemberFiler& F) {
    F.Member({u"CODIGO_SALIDA"_s, Opcional}, FCODIGO_SALIDA, FCODIGO_SALIDA_Specified);
    F.Member({u"DESCRIPCION_SALIDA"_s, Anulable}, FDESCRIPCION_SALIDA, FDESCRIPCION_SALIDA_Specified);
}

void T_KEY_HEADER_ATACHMENT2::DefineMembers(TMemberFiler& F) {
    F.Member({u"EMPRESA"_s, Opcional}, FEMPRESA, FEMPRESA_Specified);
    F.Member({u"GUID"_s, Anulable}, FGUID, FGUID_Specified);
}

void T_KEY_FILE2::DefineMembers(TMemberFiler& F) {
    F.Member({u"CODIGO_EMPLEADO"_s, Opcional}, FCODIGO_EMPLEADO, FCODIGO_EMPLEADO_Specified);
    F.Member({u"CODIGO_EMPRESA"_s, Opcional}, FCODIGO_EMPRESA, FCODIGO_EMPRESA_Specified);
    // The program code is the one nillable member of this key; the other four are optional only,
    // although two of them also begin with CODIGO.
    F.Member({u"CODIGO_PROGRAMA"_s, Anulable}, FCODIGO_PROGRAMA, FCODIGO_PROGRAMA_Specified);
    F.Member({u"IDFLUJO"_s, Opcional}, FIDFLUJO, FIDFLUJO_Specified);
    F.Member({u"REGISTRO"_s, Opcional}, FREGISTRO, FREGISTRO_Specified);
}

void T_FILE_DATABASE2::DefineMembers(TMemberFiler& F) {
    F.Member({u"EMPRESA"_s, Opcional}, FEMPRESA, FEMPRESA_Specified);
    // The trailing underscore belongs to the member's name here, which is why the flag has two
    // underscores in a row. The registration below maps it to FILE.
    F.Member({u"FILE_"_s, Anulable}, FFILE_, FFILE__Specified);
    F.Member({u"GUID"_s, Anulable}, FGUID, FGUID_Specified);
    F.Member({u"LLAVE"_s, Anulable}, FLLAVE, FLLAVE_Specified);
    F.Member({u"PROGRAMA"_s, Anulable}, FPROGRAMA, FPROGRAMA_Specified);
    F.Member({u"TABLA"_s, Anulable}, FTABLA, FTABLA_Specified);
    // Mixed case, unlike its neighbours; XML names are case sensitive, so the spelling must stay
    // as it is.
    F.Member({u"Tipo"_s, Opcional}, FTipo, FTipo_Specified);
}

// None of the three parts of this key is nillable, unlike the header key above, whose GUID is.
void T_KEY_DETAIL_ATACHMENT2::DefineMembers(TMemberFiler& F) {
    F.Member({u"DETAIL"_s, Opcional}, FDETAIL, FDETAIL_Specified);
    F.Member({u"EMPRESA"_s, Opcional}, FEMPRESA, FEMPRESA_Specified);
    F.Member({u"HEADER"_s, Opcional}, FHEADER, FHEADER_Specified);
}

// The nillable flag does not follow the prefix of the name: CODIGO_EMPRESA is optional only, while
// CODIGO_MODULO and CODIGO_PROGRAMA may also be nil. Both FECHA members are nillable too.
void T_INFO_FILE2::DefineMembers(TMemberFiler& F) {
    F.Member({u"CODIGO_EMPRESA"_s, Opcional}, FCODIGO_EMPRESA, FCODIGO_EMPRESA_Specified);
    F.Member({u"CODIGO_MODULO"_s, Anulable}, FCODIGO_MODULO, FCODIGO_MODULO_Specified);
    F.Member({u"CODIGO_PROGRAMA"_s, Anulable}, FCODIGO_PROGRAMA, FCODIGO_PROGRAMA_Specified);
    F.Member({u"EXTENSION"_s, Anulable}, FEXTENSION, FEXTENSION_Specified);
    F.Member({u"FECHA_DIGITALIZACION"_s, Anulable}, FFECHA_DIGITALIZACION, FFECHA_DIGITALIZACION_Specified);
    F.Member({u"FECHA_PRODUCCION"_s, Anulable}, FFECHA_PRODUCCION, FFECHA_PRODUCCION_Specified);
    F.Member({u"IDENTIFICACION_EMPLEADO"_s, Opcional}, FIDENTIFICACION_EMPLEADO, FIDENTIFICACION_EMPLEADO_Specified);
    F.Member({u"IP"_s, Anulable}, FIP, FIP_Specified);
    F.Member({u"MAQUINA"_s, Anulable}, FMAQUINA, FMAQUINA_Specified);
    F.Member({u"NOMBRE_ARCHIVO"_s, Anulable}, FNOMBRE_ARCHIVO, FNOMBRE_ARCHIVO_Specified);
    F.Member({u"NOMBRE_PRESENTACION"_s, Anulable}, FNOMBRE_PRESENTACION, FNOMBRE_PRESENTACION_Specified);
    F.Member({u"NUMERO_FOLIOS"_s, Opcional}, FNUMERO_FOLIOS, FNUMERO_FOLIOS_Specified);
    F.Member({u"REGISTRO"_s, Opcional}, FREGISTRO, FREGISTRO_Specified);
    F.Member({u"TIPO_DOCUMENTO"_s, Opcional}, FTIPO_DOCUMENTO, FTIPO_DOCUMENTO_Specified);
    F.Member({u"USUARIO"_s, Anulable}, FUSUARIO, FUSUARIO_Specified);
}

// The file information and the content may be nil; the message member may only be left out.
// ObjectFileSOAP files the same three members with the same flags and adds the storage option.
void ObjectFileMTOM::DefineMembers(TMemberFiler& F) {
    F.Member({u"InfoFile"_s, Anulable}, FInfoFile, FInfoFile_Specified);
    F.Member({u"InfoMessage"_s, Opcional}, FInfoMessage, FInfoMessage_Specified);
    F.Member({u"ObjectFile"_s, Anulable}, FObjectFile, FObjectFile_Specified);
}

void ObjectFileSOAP::DefineMembers(TMemberFiler& F) {
    F.Member({u"InfoFile"_s, Anulable}, FInfoFile, FInfoFile_Specified);
    F.Member({u"InfoMessage"_s, Opcional}, FInfoMessage, FInfoMessage_Specified);
    F.Member({u"ObjectFile"_s, Anulable}, FObjectFile, FObjectFile_Specified);
    // The enumeration is filed through an int, so the value is copied out before the call and cast
    // back after it. Without the copy back, an option read from a message would be lost.
    int opcion = FOptionsFile;
    // The names stand for numeric values of T_OPTIONS, so their order has to follow the
    // enumeration; inserting or sorting names here would change which option is meant.
    F.Enum({u"OptionsFile"_s, Opcional, u"T_OPTIONS"_s}, opcion, FOptionsFile_Specified,
           {u"SaveAll"_s, u"SaveToData"_s, u"SaveToDataFile"_s, u"SaveToDataService"_s, u"SaveToFile"_s,
            u"SaveToFileService"_s, u"SaveToService"_s});
    FOptionsFile = T_OPTIONS(opcion);
}

namespace {

[[maybe_unused]] const bool gRegistrado = [] {
    // Parameter lists shared by several operations. The operations ending in W take the file key,
    // as does GetFileFromStorageGUID, while their counterparts without the W are entered with no
    // parameters.
    const QStringList clave{u"P_KEY_FILE"_s}, bytes{u"P_ObjectFileSOAP"_s};
    // The names in each entry must be in the order of the method's parameters, as with USER,
    // PASSWORD and DOMAIN. An empty list means that the operation takes none.
    RegistrarInterfaz(u"IMTOMServiceManager"_s, u"{7D2F4A61-3C8B-4E19-B5A7-2E4F6A8C0B02}"_s, ServiceNS,
                      {
                          {u"LoadFileOnNativeStorage"_s, TRespuesta::Mensaje, {}},
                          {u"LoadFileOnNativeStorageMarisel"_s, TRespuesta::Salida, bytes},
                          {u"MigrateFileOnNativeStorage"_s, TRespuesta::Salida, bytes},
                          {u"ViewListOfAttachments"_s, TRespuesta::Salida, {}},
                          {u"GetFileFromNativeStorage"_s, TRespuesta::Bytes, {}},
                          {u"DropFileOnNativeStorage"_s, TRespuesta::Salida, {}},
                          {u"DropAllFilesOnNativeStorage"_s, TRespuesta::Salida, {}},
                          {u"CreateItemsAppSettings"_s, TRespuesta::Salida, {}},
                          {u"SetDBConnectionAppSettings"_s, TRespuesta::Salida, {u"CONN"_s, u"PROVIDER"_s}},
                          {u"SetImpersonationAppSettings"_s, TRespuesta::Salida, {u"USER"_s, u"PASSWORD"_s, u"DOMAIN"_s}},
                          {u"IsServiceOnline"_s, TRespuesta::Salida, {}},
                          {u"LoadFileInServer"_s, TRespuesta::Mensaje, {}},
                          {u"GetFileUploadFromDataBase"_s, TRespuesta::Bytes, {}},
                          {u"DeleteFileOnDataBase"_s, TRespuesta::Salida, {}},
                          {u"DeleteAllFileOnDataBase"_s, TRespuesta::Salida, {}},
                          {u"GetFileNameFromDataBase"_s, TRespuesta::Salida, {}},
                          {u"GetFileNameFromGuidW"_s, TRespuesta::Salida, clave},
                          {u"GetFileNameFromDataBaseW"_s, TRespuesta::Salida, clave},
                          {u"GetFileUploadFromDataBaseW"_s, TRespuesta::Bytes, clave},
                          {u"DeleteFileOnDataBaseW"_s, TRespuesta::Salida, clave},
                          {u"DropFileOnNativeStorageW"_s, TRespuesta::Salida, clave},
                          {u"GetFileFromNativeStorageW"_s, TRespuesta::Bytes, clave},
                          {u"GetFileFromStorageGUID"_s, TRespuesta::Bytes, clave},
                          {u"ViewListOfAttachmentsW"_s, TRespuesta::Salida, clave},
                      });
    // The two ObjectFile classes are registered directly under the service namespace, each as a
    // single class; the other records go through RegistrarRegistro, which takes a base and a
    // derived class for one wire name.
    RemClassRegistry().RegisterXSClass<ObjectFileMTOM>(u"ObjectFileMTOM"_s, ServiceNS);
    RegistrarRegistro<T_KEY_HEADER_ATACHMENT2, T_KEY_HEADER_ATACHMENT>(u"T_KEY_HEADER_ATACHMENT"_s);
    RegistrarRegistro<T_KEY_FILE2, T_KEY_FILE>(u"T_KEY_FILE"_s);
    // This record is a different C++ type from the one of the same name in SHTTPRIOServiceManager,
    // so it needs its own registration.
    RegistrarRegistro<T_SALIDA2, T_SALIDA>(u"T_SALIDA"_s);
    RegistrarRegistro<T_FILE_DATABASE2, T_FILE_DATABASE>(u"T_FILE_DATABASE"_s);
    // Gives the member filed as FILE_ the external name FILE. It is set on the base class, the one
    // whose DefineMembers files that member, and the name must match the one used there.
    RemClassRegistry().RegisterExternalPropName<T_FILE_DATABASE2>(u"FILE_"_s, u"FILE"_s);
    RegistrarRegistro<T_KEY_DETAIL_ATACHMENT2, T_KEY_DETAIL_ATACHMENT>(u"T_KEY_DETAIL_ATACHMENT"_s);
    // An enumeration has no class to register, so only its name and namespace are given; its value
    // names are supplied where ObjectFileSOAP files OptionsFile.
    RemClassRegistry().RegisterXSInfo(u"T_OPTIONS"_s, DataContractNS);
    RemClassRegistry().RegisterXSClass<ObjectFileSOAP>(u"ObjectFileSOAP"_s, ServiceNS);
    RegistrarRegistro<T_INFO_FILE2, T_INFO_FILE>(u"T_INFO_FILE"_s);
    return true;
}();

}  // namespace

}  // namespace SMTOMServiceManager
