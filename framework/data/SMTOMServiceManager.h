/*
 * Declares the data and the calls of a SOAP file-storage service. Record types with a final 2 hold
 * the fields, and two message types join such records to the bytes of a file. IMTOMServiceManager
 * takes keys, messages or bare bytes, and it answers with a T_SALIDA2, a byte array or the changed
 * message. Records and messages alike hand their members to the SOAP layer through their own
 * DefineMembers override, so the properties and that method have to stay in step.
 */
#pragma once
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"

#include <memory>

// The MTOM file-storage service: its records, messages and interface, registered with the SOAP
// registries when the library is loaded.
namespace SMTOMServiceManager {

// An inline variable is one object for the whole program. A unit that includes this header has it
// initialised before its own later statics, so code that registers types at load time can already
// use it.
inline const QString ServiceNS = QStringLiteral("Ardentsoft.MTOM.Documentation");

// Unscoped, so the names are visible directly in the namespace. ObjectFileSOAP carries one of them
// along with its file.
enum T_OPTIONS { SaveAll, SaveToData, SaveToDataFile, SaveToDataService, SaveToFile, SaveToFileService, SaveToService };

// The common answer, a numeric code with its text. Operations return it on its own, and both
// messages carry one as InfoMessage.
class T_SALIDA2 : public vcl::TRemotable {
    VCL_REMOTABLE_PROPERTY(qint32, CODIGO_SALIDA)
    VCL_REMOTABLE_PROPERTY(QString, DESCRIPCION_SALIDA)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

// Key of GetFileNameFromGuidW, GetFileFromStorageGUID and ViewListOfAttachmentsW. The GUID is
// plain text, and nothing here checks its form.
class T_KEY_HEADER_ATACHMENT2 : public vcl::TRemotable {
    VCL_REMOTABLE_PROPERTY(qint32, EMPRESA)
    VCL_REMOTABLE_PROPERTY(QString, GUID)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

// Key of the W operations on the database: reading a name, reading the bytes and deleting.
class T_KEY_FILE2 : public vcl::TRemotable {
    VCL_REMOTABLE_PROPERTY(qint32, CODIGO_EMPLEADO)
    VCL_REMOTABLE_PROPERTY(qint32, CODIGO_EMPRESA)
    VCL_REMOTABLE_PROPERTY(QString, CODIGO_PROGRAMA)
    VCL_REMOTABLE_PROPERTY(qint32, IDFLUJO)
    VCL_REMOTABLE_PROPERTY(qint32, REGISTRO)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

class T_FILE_DATABASE2 : public vcl::TRemotable {
    VCL_REMOTABLE_PROPERTY(qint32, EMPRESA)
    VCL_REMOTABLE_PROPERTY(QString, FILE_)  // "FILE" in messages
    VCL_REMOTABLE_PROPERTY(QString, GUID)
    VCL_REMOTABLE_PROPERTY(QString, LLAVE)
    VCL_REMOTABLE_PROPERTY(QString, PROGRAMA)
    VCL_REMOTABLE_PROPERTY(QString, TABLA)
    VCL_REMOTABLE_PROPERTY(qint32, Tipo)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

// Key of the W operations that drop or read one file in native storage. It is purely numeric,
// where the header key uses a GUID.
class T_KEY_DETAIL_ATACHMENT2 : public vcl::TRemotable {
    VCL_REMOTABLE_PROPERTY(qint32, DETAIL)
    VCL_REMOTABLE_PROPERTY(qint32, EMPRESA)
    VCL_REMOTABLE_PROPERTY(qint32, HEADER)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

// The two FECHA fields travel as text, so sender and receiver must agree on their format.
// IDENTIFICACION_EMPLEADO is 64-bit and must not be narrowed to the qint32 of the other numbers.
class T_INFO_FILE2 : public vcl::TRemotable {
    VCL_REMOTABLE_PROPERTY(qint32, CODIGO_EMPRESA)
    VCL_REMOTABLE_PROPERTY(QString, CODIGO_MODULO)
    VCL_REMOTABLE_PROPERTY(QString, CODIGO_PROGRAMA)
    VCL_REMOTABLE_PROPERTY(QString, EXTENSION)
    VCL_REMOTABLE_PROPERTY(QString, FECHA_DIGITALIZACION)
    VCL_REMOTABLE_PROPERTY(QString, FECHA_PRODUCCION)
    VCL_REMOTABLE_PROPERTY(qint64, IDENTIFICACION_EMPLEADO)
    VCL_REMOTABLE_PROPERTY(QString, IP)
    VCL_REMOTABLE_PROPERTY(QString, MAQUINA)
    VCL_REMOTABLE_PROPERTY(QString, NOMBRE_ARCHIVO)
    VCL_REMOTABLE_PROPERTY(QString, NOMBRE_PRESENTACION)
    VCL_REMOTABLE_PROPERTY(qint32, NUMERO_FOLIOS)
    VCL_REMOTABLE_PROPERTY(qint32, REGISTRO)
    VCL_REMOTABLE_PROPERTY(qint32, TIPO_DOCUMENTO)
    VCL_REMOTABLE_PROPERTY(QString, USUARIO)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

// These classes add no members. As distinct C++ types they let RegistrarRegistro register an
// element name apart from the type name, so new fields belong in the bases.
class T_SALIDA : public T_SALIDA2 {};
class T_KEY_HEADER_ATACHMENT : public T_KEY_HEADER_ATACHMENT2 {};
class T_KEY_FILE : public T_KEY_FILE2 {};
class T_FILE_DATABASE : public T_FILE_DATABASE2 {};
class T_KEY_DETAIL_ATACHMENT : public T_KEY_DETAIL_ATACHMENT2 {};
class T_INFO_FILE : public T_INFO_FILE2 {};

// The messages own their InfoFile and InfoMessage objects.
class ObjectFileMTOM : public vcl::TRemotable {
    VCL_REMOTABLE_OBJECT(T_FILE_DATABASE2, InfoFile)
    VCL_REMOTABLE_OBJECT(T_SALIDA2, InfoMessage)
    VCL_REMOTABLE_PROPERTY(vcl::TByteDynArray, ObjectFile)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

// Unlike ObjectFileMTOM it describes the file with T_INFO_FILE2 and also says which storage option
// applies.
class ObjectFileSOAP : public vcl::TRemotable {
    VCL_REMOTABLE_OBJECT(T_INFO_FILE2, InfoFile)
    VCL_REMOTABLE_OBJECT(T_SALIDA2, InfoMessage)
    VCL_REMOTABLE_PROPERTY(vcl::TByteDynArray, ObjectFile)
    VCL_REMOTABLE_PROPERTY(T_OPTIONS, OptionsFile)

public:
    void DefineMembers(vcl::TMemberFiler& F) override;
};

class IMTOMServiceManager : public vcl::IInvokable {
public:
    // Nothing is returned and the reference is not const, so the answer comes back inside the
    // message itself.
    virtual void LoadFileOnNativeStorage(ObjectFileMTOM& parameters) = 0;
    // The caller owns the returned record. The file arrives here as one byte array, not as a
    // message object.
    virtual std::unique_ptr<T_SALIDA2> LoadFileOnNativeStorageMarisel(const vcl::TByteDynArray& P_ObjectFileSOAP) = 0;
    virtual std::unique_ptr<T_SALIDA2> MigrateFileOnNativeStorage(const vcl::TByteDynArray& P_ObjectFileSOAP) = 0;
    virtual std::unique_ptr<T_SALIDA2> ViewListOfAttachments() = 0;
    virtual vcl::TByteDynArray GetFileFromNativeStorage() = 0;
    virtual std::unique_ptr<T_SALIDA2> DropFileOnNativeStorage() = 0;
    virtual std::unique_ptr<T_SALIDA2> DropAllFilesOnNativeStorage() = 0;
    virtual std::unique_ptr<T_SALIDA2> CreateItemsAppSettings() = 0;
    virtual std::unique_ptr<T_SALIDA2> SetDBConnectionAppSettings(const QString& CONN, const QString& PROVIDER) = 0;
    virtual std::unique_ptr<T_SALIDA2> SetImpersonationAppSettings(const QString& USER, const QString& PASSWORD,
                                                                   const QString& DOMAIN) = 0;
    virtual std::unique_ptr<T_SALIDA2> IsServiceOnline() = 0;
    virtual void LoadFileInServer(ObjectFileSOAP& parameters) = 0;
    virtual vcl::TByteDynArray GetFileUploadFromDataBase() = 0;
    virtual std::unique_ptr<T_SALIDA2> DeleteFileOnDataBase() = 0;
    virtual std::unique_ptr<T_SALIDA2> DeleteAllFileOnDataBase() = 0;
    virtual std::unique_ptr<T_SALIDA2> GetFileNameFromDataBase() = 0;
    // RegistrarOperacion recognises a key parameter by the text P_KEY_FILE, so the name listed at
    // registration must stay exactly that.
    virtual std::unique_ptr<T_SALIDA2> GetFileNameFromGuidW(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
    virtual std::unique_ptr<T_SALIDA2> GetFileNameFromDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual vcl::TByteDynArray GetFileUploadFromDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual std::unique_ptr<T_SALIDA2> DeleteFileOnDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual std::unique_ptr<T_SALIDA2> DropFileOnNativeStorageW(const T_KEY_DETAIL_ATACHMENT2& P_KEY_FILE) = 0;
    virtual vcl::TByteDynArray GetFileFromNativeStorageW(const T_KEY_DETAIL_ATACHMENT2& P_KEY_FILE) = 0;
    virtual vcl::TByteDynArray GetFileFromStorageGUID(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
    virtual std::unique_ptr<T_SALIDA2> ViewListOfAttachmentsW(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
};

}  // namespace SMTOMServiceManager
