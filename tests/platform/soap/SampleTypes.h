#pragma once
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/RemotableRegistry.h"

#include <QStringList>

// Test types with every kind of member, registered with an interface "ISample".
inline const QString SampleNS = QStringLiteral("urn:sample");
inline const QString SampleTypesNS = QStringLiteral("urn:sample:types");
inline const QString SampleArraysNS = QStringLiteral("urn:sample:arrays");

struct TInner : vcl::TRemotable {
    QString Code;
    bool Code_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override { F.Member({QStringLiteral("Code")}, Code, Code_Specified); }
};

struct TInnerElement : TInner {};  // the element subclass of a record type, with no fields of its own

struct TSample : vcl::TRemotable {
    QString Name;
    qint32 Count = 0;
    qint64 Big = 0;
    vcl::TByteDynArray Data;
    vcl::TVariantDynArray Items;
    int Option = 0;
    std::unique_ptr<TInner> Inner;
    QString FILE_;
    bool Name_Specified = false, Count_Specified = false, Big_Specified = false, Data_Specified = false,
         Items_Specified = false, Option_Specified = false, Inner_Specified = false, FILE_Specified = false;

    void DefineMembers(vcl::TMemberFiler& F) override {
        F.Member({QStringLiteral("Name"), vcl::mfNillable}, Name, Name_Specified);
        F.Member({QStringLiteral("Count")}, Count, Count_Specified);
        F.Member({QStringLiteral("Big")}, Big, Big_Specified);
        F.Member({QStringLiteral("Data"), vcl::mfNillable}, Data, Data_Specified);
        F.Member({QStringLiteral("Items"), vcl::mfNillable, QStringLiteral("ArrayOfanyType")}, Items, Items_Specified);
        F.Enum({QStringLiteral("Option"), vcl::mfNone, QStringLiteral("T_OPTIONS")}, Option, Option_Specified,
               {QStringLiteral("SaveAll"), QStringLiteral("SaveToData"), QStringLiteral("SaveToFile")});
        F.Member({QStringLiteral("Inner"), vcl::mfNillable}, Inner, Inner_Specified);
        F.Member({QStringLiteral("FILE_"), vcl::mfNillable}, FILE_, FILE_Specified);
    }
};

// The response of "Echo": the answer element "EchoResult" holds a TSample.
struct TEchoResponse : vcl::TRemotable {
    std::unique_ptr<TSample> EchoResult;
    bool EchoResult_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override {
        F.Member({QStringLiteral("EchoResult")}, EchoResult, EchoResult_Specified);
    }
};

// The request of "Store": not registered as a type, so it travels as the operation's element.
struct TStoreRequest : vcl::TRemotable {
    std::unique_ptr<TInner> Inner;
    bool Inner_Specified = false;
    void DefineMembers(vcl::TMemberFiler& F) override { F.Member({QStringLiteral("Inner")}, Inner, Inner_Specified); }
};

inline void RegisterSample() {
    static const bool registered = [] {
        using namespace vcl;
        InvRegistry().RegisterInterface(QStringLiteral("ISample"), QStringLiteral("{8F1C2B7A-0000-4000-8000-000000000001}"),
                                        SampleNS, QStringLiteral("utf-8"),
                                        {QStringLiteral("Echo"), QStringLiteral("Store")});
        InvRegistry().RegisterDefaultSOAPAction(QStringLiteral("ISample"), SampleNS + QStringLiteral("/ISample/%operationName%"));
        InvRegistry().RegisterInvokeOptions(QStringLiteral("ISample"), ioDocument | ioLiteral);
        InvRegistry().RegisterReturnInfo(QStringLiteral("ISample"), QStringLiteral("Echo"), QStringLiteral("EchoResult"), pfOptional);
        InvRegistry().RegisterParamInfo(QStringLiteral("ISample"), QStringLiteral("Echo"), QStringLiteral("EchoResult"), {},
                                        pfNone, SampleTypesNS);
        InvRegistry().RegisterParamInfo(QStringLiteral("ISample"), QStringLiteral("Store"), QStringLiteral("Inner"),
                                        QStringLiteral("P_KEY_FILE"), pfNillable, SampleTypesNS);
        RemClassRegistry().RegisterXSClass<TSample>(QStringLiteral("TSample"), SampleNS, QStringLiteral("Echo"));
        RemClassRegistry().RegisterSerializeOptions<TSample>(xoLiteralParam);
        RemClassRegistry().RegisterExternalPropName<TSample>(QStringLiteral("FILE_"), QStringLiteral("FILE"));
        RemClassRegistry().RegisterArrayItemName<TSample>(QStringLiteral("Items"), QStringLiteral("anyType"));
        RemClassRegistry().RegisterXSClass<TInner>(QStringLiteral("TInner2"), SampleTypesNS, QStringLiteral("TInner"));
        RemClassRegistry().RegisterXSClass<TInnerElement>(QStringLiteral("TInner"), SampleTypesNS);
        RemClassRegistry().RegisterXSClass<TEchoResponse>(QStringLiteral("EchoResponse"), SampleNS);
        RemClassRegistry().RegisterSerializeOptions<TEchoResponse>(xoLiteralParam);
        RemClassRegistry().RegisterXSInfo(QStringLiteral("ArrayOfanyType"), SampleArraysNS);
        RemClassRegistry().RegisterXSInfo(QStringLiteral("T_OPTIONS"), SampleTypesNS);
        return true;
    }();
    (void)registered;
}

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
