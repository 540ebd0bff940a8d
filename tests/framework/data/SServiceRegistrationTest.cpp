/*
 * Checks what the SOAP registries already hold when the tests start, since no test here calls a
 * registration function, and then how messages are written and read. The first three tests compare
 * InvRegistry and RemClassRegistry with tables of expected interfaces, operations, parts and
 * types. The last one fills message objects, has TSOAPEnvelopeWriter turn them into XML and
 * searches the text, then reads one of them back.
 */
#include "framework/data/SServiceRegistration.h"

#include "framework/data/SHTTPRIOServiceManager.h"
#include "framework/data/SMTOMServiceManager.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/RemotableRegistry.h"
#include "platform/soap/SOAPEnvelope.h"

#include <gtest/gtest.h>
#include <typeindex>

using namespace vcl;
using namespace Qt::StringLiterals;
using SServiceRegistration::DataContractNS;

namespace {

// Expected as the namespace of the interface and as the start of its action URIs, which append the
// interface and operation names with slashes.
const QString MtomNS = u"Ardentsoft.MTOM.Documentation"_s;
const QString HttpNS = u"Ardentsoft.HTTPRIO.Documentation"_s;

// Keeps the order of Info.Operations, so the first and last names in the table below pin the ends
// of that list and not just its contents.
QStringList OperationNames(const TInterfaceInfo& Info) {
    QStringList names;
    for (const TOperationInfo& op : Info.Operations) names.append(op.Name);
    return names;
}

TEST(FileStorageServices, InterfacesAreRegisteredOnLoad) {
    const struct {
        const char* name;
        QString ns;
        int operations;
        const char* first;
        const char* last;
    } cases[] = {
        {"IHTTPRIOServiceManager", HttpNS, 6, "DeleteFileByKey", "GetURLDocumentViewerOnServer"},
        {"IMTOMServiceManager", MtomNS, 24, "LoadFileOnNativeStorage", "ViewListOfAttachmentsW"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Has to pass before the registry is asked for the details. An ASSERT leaves the whole
        // test, so a failure here also leaves the later rows unchecked.
        ASSERT_TRUE(InvRegistry().HasInterface(name)) << c.name;
        const TInterfaceInfo& info = InvRegistry().GetInterfaceInfo(name);
        EXPECT_EQ(info.Namespace, c.ns) << c.name;
        EXPECT_EQ(info.WSDLEncoding, u"utf-8"_s) << c.name;
        // The whole option set is compared, so a further bit beside ioDocument fails the row.
        EXPECT_EQ(info.Options, unsigned(ioDocument)) << c.name;
        const QStringList ops = OperationNames(info);
        // Also makes sure that first() and last() have an element to return, as neither may be
        // called on an empty list.
        ASSERT_EQ(ops.size(), c.operations) << c.name;
        EXPECT_EQ(ops.first(), QString::fromLatin1(c.first)) << c.name;
        EXPECT_EQ(ops.last(), QString::fromLatin1(c.last)) << c.name;
    }
    EXPECT_EQ(InvRegistry().GetActionURI(u"IMTOMServiceManager"_s, u"IsServiceOnline"_s),
              u"Ardentsoft.MTOM.Documentation/IMTOMServiceManager/IsServiceOnline"_s);
    EXPECT_EQ(InvRegistry().GetActionURI(u"IHTTPRIOServiceManager"_s, u"GetFileUploadByKey"_s),
              u"Ardentsoft.HTTPRIO.Documentation/IHTTPRIOServiceManager/GetFileUploadByKey"_s);
}

TEST(FileStorageServices, AnswerAndParameterNames) {
    // One expected element of a message, with its exact flags; a namespace of {} expects an empty
    // one.
    struct Part {
        const char* name;
        unsigned flags;
        QString ns;
    };
    const struct {
        const char* interface;
        const char* operation;
        const char* answer;  // empty: none registered
        std::vector<Part> parts;
    } cases[] = {  // the answer element is the first part
        {"IHTTPRIOServiceManager", "DeleteFileByKey", "DeleteFileByKeyResult",
         {{"DeleteFileByKeyResult", pfOptional, DataContractNS}}},
        {"IHTTPRIOServiceManager", "GetInterfaceInstalledOnServer", "GetInterfaceInstalledOnServerResult",
         {{"GetInterfaceInstalledOnServerResult", pfOptional, {}}}},
        {"IHTTPRIOServiceManager", "LoadInIntegrationServer", "LoadInIntegrationServerResult",
         {{"LoadInIntegrationServerResult", pfOptional, DataContractNS}, {"P_ObjectFileSOAP", pfNillable, {}}}},
        {"IMTOMServiceManager", "LoadFileOnNativeStorage", "", {}},
        {"IMTOMServiceManager", "LoadFileInServer", "", {}},
        {"IMTOMServiceManager", "LoadFileOnNativeStorageMarisel", "LoadFileOnNativeStorageMariselResult",
         {{"LoadFileOnNativeStorageMariselResult", pfOptional, DataContractNS}, {"P_ObjectFileSOAP", pfNillable, {}}}},
        {"IMTOMServiceManager", "SetImpersonationAppSettings", "SetImpersonationAppSettingsResult",
         {{"SetImpersonationAppSettingsResult", pfOptional, DataContractNS},
          {"USER", pfNillable, {}}, {"PASSWORD", pfNillable, {}}, {"DOMAIN", pfNillable, {}}}},
        {"IMTOMServiceManager", "GetFileUploadFromDataBaseW", "GetFileUploadFromDataBaseWResult",
         {{"GetFileUploadFromDataBaseWResult", pfOptional | pfNillable, {}}, {"P_KEY_FILE", pfNillable, DataContractNS}}},
    };
    for (const auto& c : cases) {
        const TOperationInfo& op =
            InvRegistry().GetOperationInfo(QString::fromLatin1(c.interface), QString::fromLatin1(c.operation));
        EXPECT_EQ(op.ReturnName, QString::fromLatin1(c.answer)) << c.operation;
        // Stops before the loop when the counts differ, since indexing op.Parts by the table's
        // size could otherwise run past its end. For rows without parts the loop does nothing and
        // the count of 0 is the check.
        ASSERT_EQ(op.Parts.size(), qsizetype(c.parts.size())) << c.operation;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(op.Parts[i].Name, QString::fromLatin1(c.parts[i].name)) << c.operation;
            // Flags are compared as a whole: the answer of GetFileUploadFromDataBaseW must carry
            // pfOptional and pfNillable together, and one alone fails.
            EXPECT_EQ(op.Parts[i].Flags, c.parts[i].flags) << c.operation << " " << c.parts[i].name;
            EXPECT_EQ(op.Parts[i].Namespace, c.parts[i].ns) << c.operation << " " << c.parts[i].name;
        }
    }
}

TEST(FileStorageServices, RemotableTypesAreRegisteredOnLoad) {
    namespace M = SMTOMServiceManager;
    const struct {
        // The key is the C++ type, as names would be ambiguous: a class T_SALIDA2 exists in both
        // service namespaces, and T_SALIDA and T_SALIDA2 share the XML name T_SALIDA.
        std::type_index type;
        const char* className;
        const char* xmlName;
        QString ns;
    } cases[] = {
        {typeid(M::ObjectFileMTOM), "ObjectFileMTOM", "ObjectFileMTOM", MtomNS},
        {typeid(M::ObjectFileSOAP), "ObjectFileSOAP", "ObjectFileSOAP", MtomNS},
        {typeid(M::T_SALIDA2), "T_SALIDA2", "T_SALIDA", DataContractNS},
        {typeid(M::T_SALIDA), "T_SALIDA", "T_SALIDA", DataContractNS},
        {typeid(M::T_KEY_HEADER_ATACHMENT2), "T_KEY_HEADER_ATACHMENT2", "T_KEY_HEADER_ATACHMENT", DataContractNS},
        {typeid(M::T_KEY_HEADER_ATACHMENT), "T_KEY_HEADER_ATACHMENT", "T_KEY_HEADER_ATACHMENT", DataContractNS},
        {typeid(M::T_KEY_FILE2), "T_KEY_FILE2", "T_KEY_FILE", DataContractNS},
        {typeid(M::T_FILE_DATABASE), "T_FILE_DATABASE", "T_FILE_DATABASE", DataContractNS},
        {typeid(M::T_KEY_DETAIL_ATACHMENT2), "T_KEY_DETAIL_ATACHMENT2", "T_KEY_DETAIL_ATACHMENT", DataContractNS},
        {typeid(M::T_INFO_FILE2), "T_INFO_FILE2", "T_INFO_FILE", DataContractNS},
        {typeid(M::T_INFO_FILE), "T_INFO_FILE", "T_INFO_FILE", DataContractNS},
        {typeid(SHTTPRIOServiceManager::T_SALIDA2), "T_SALIDA2", "T_SALIDA", DataContractNS},
        {typeid(SHTTPRIOServiceManager::T_SALIDA), "T_SALIDA", "T_SALIDA", DataContractNS},
    };
    for (const auto& c : cases) {
        const TRemotableTypeInfo* info = RemClassRegistry().Find(c.type);
        ASSERT_NE(info, nullptr) << c.className;
        EXPECT_EQ(info->ClassName, QString::fromLatin1(c.className));
        EXPECT_EQ(info->XMLName, QString::fromLatin1(c.xmlName)) << c.className;
        EXPECT_EQ(info->URI, c.ns) << c.className;
    }
    // The property FILE_ travels as the element FILE; the next test sees this mapping at work in
    // the XML.
    EXPECT_EQ(RemClassRegistry().Find(typeid(M::T_FILE_DATABASE2))->ExternalPropName(u"FILE_"_s), u"FILE"_s);
    // T_OPTIONS is looked up by name here, not by a C++ type as in the table above.
    const TRemotableTypeInfo* options = RemClassRegistry().FindXSInfo(u"T_OPTIONS"_s);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->URI, DataContractNS);
}

TEST(FileStorageServices, OnlyAssignedPropertiesTravel) {
    namespace M = SMTOMServiceManager;
    M::ObjectFileSOAP message;
    auto info = std::make_unique<M::T_INFO_FILE2>();
    // Too large for 32 bits: cut to that size it would come out as 1286608618, and the search for
    // the full number below would fail.
    info->SetIDENTIFICACION_EMPLEADO(9876543210LL);
    info->SetNOMBRE_ARCHIVO(u"contrato.pdf"_s);
    // Ownership goes to the message, so the members are set before this and info must not be used
    // after it.
    message.SetInfoFile(std::move(info));
    message.SetOptionsFile(M::SaveToFileService);
    // Setting a property is what marks it as specified. ObjectFile is never set, so WriteMembers
    // is expected to leave it out.
    EXPECT_TRUE(message.OptionsFile_Specified());
    EXPECT_FALSE(message.ObjectFile_Specified());

    TSOAPEnvelopeWriter writer;
    // WriteMembers fills an element that already exists, so the wrapper is added to the body
    // first.
    pugi::xml_node element = writer.AddElement(writer.Body(), MtomNS, u"ObjectFileSOAP"_s);
    writer.WriteMembers(element, message, MtomNS);
    const QString xml = QString::fromUtf8(writer.ToXml());
    // The brackets around a value tie it to the full text of its element, while a namespace prefix
    // before the element name does no harm.
    for (const char* present : {"IDENTIFICACION_EMPLEADO>9876543210<", "NOMBRE_ARCHIVO>contrato.pdf<", "SaveToFileService"})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(present))) << present << "\n" << xml.toStdString();
    // The bracket in ObjectFile> is needed: the wrapper ObjectFileSOAP contains the bare name,
    // which would be found in this XML.
    for (const char* absent : {"InfoMessage", "ObjectFile>", "USUARIO", "REGISTRO"})
        EXPECT_FALSE(xml.contains(QString::fromLatin1(absent))) << absent << "\n" << xml.toStdString();

    M::ObjectFileMTOM stored;
    auto file = std::make_unique<M::T_FILE_DATABASE2>();
    file->SetFILE_(u"c29wb3J0ZQ=="_s);
    stored.SetInfoFile(std::move(file));
    TSOAPEnvelopeWriter second;
    pugi::xml_node mtom = second.AddElement(second.Body(), MtomNS, u"ObjectFileMTOM"_s);
    second.WriteMembers(mtom, stored, MtomNS);
    const QString text = QString::fromUtf8(second.ToXml());
    EXPECT_TRUE(text.contains(u"FILE>c29wb3J0ZQ==<"_s)) << text.toStdString();
    // Fails if the C++ property name reaches the XML, and equally if a type name such as
    // T_FILE_DATABASE does, since both contain FILE_.
    EXPECT_FALSE(text.contains(u"FILE_"_s)) << text.toStdString();

    // The way back: the element FILE must land in FILE_ again, inside an InfoFile object that
    // nothing here sets by hand.
    M::ObjectFileMTOM read;
    TSOAPEnvelopeReader reader(second.ToXml());
    TSOAPEnvelopeReader::ReadMembers(reader.BodyElement(), read);
    ASSERT_NE(read.InfoFile(), nullptr);
    EXPECT_EQ(read.InfoFile()->FILE_(), u"c29wb3J0ZQ=="_s);
    // GUID was not assigned before writing, so reading must not mark it as specified either.
    EXPECT_FALSE(read.InfoFile()->GUID_Specified());
}

}  // namespace
