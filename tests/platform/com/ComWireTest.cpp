#include "platform/com/ComWire.h"

#include "ComTestSupport.h"
#include "platform/com/NetServer.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// A client's view of a table reached without a network: every message goes through the wire format.
class ComWire : public ::testing::Test {
protected:
    QString Create() {
        return ReadCreateInstanceReply(FTable.Handle(CreateInstanceRequest(StringToGUID(TScopedComRegistry::TestClassID)), u"test"_s));
    }
    Variant Invoke(const QString& Object, const QString& Method, TVariantArgs Args) {
        return ReadInvokeReply(FTable.Handle(InvokeRequest(Object, Method, Args), u"test"_s), Args);
    }

    TScopedComRegistry FRegistry;
    TComObjectTable FTable{std::chrono::minutes(1)};
};

template <class E, class F>
QString MessageOf(F&& Call) {
    try {
        Call();
    } catch (const E& e) {
        return e.ClassName() + u": "_s + e.Message();
    }
    return u"(nothing raised)"_s;
}

Variant Nested() {
    Variant inner = VarArrayCreate({1, 2}, varVariant);
    inner[1] = u"uno"_s;
    inner[2] = Null();
    return VarArrayOf({inner, VarArrayOf({}), 3});
}

}  // namespace

TEST_F(ComWire, EveryValueTypeComesBackAsSent) {
    const struct {
        const char* what;
        Variant value;
    } cases[] = {
        {"Empty", Unassigned()},
        {"Null", Null()},
        {"Smallint", VarAsType(Variant(-32768), varSmallint)},
        {"Integer", Variant(2147483647)},
        {"ShortInt", VarAsType(Variant(-5), varShortInt)},
        {"Byte", VarAsType(Variant(255), varByte)},
        {"Word", VarAsType(Variant(65535), varWord)},
        {"LongWord", VarAsType(Variant(4294967295LL), varLongWord)},
        {"Int64", Variant(-9223372036854775807LL)},
        {"UInt64", Variant(18446744073709551615ULL)},
        {"Single", Variant(1.5f)},
        {"Double", Variant(0.1 + 0.2)},
        {"Currency", Variant(Currency::FromScaled(-12345678))},
        {"Date", Variant::FromDate(46082.6875)},
        {"Boolean true", Variant(true)},
        {"Boolean false", Variant(false)},
        {"OleStr with CR LF and accents", Variant(u"Línea uno\r\nSegunda línea\r\n"_s)},
        {"UString beyond the basic plane", Variant::FromString(u"clave \U0001F600 fin"_s, varUString)},
        {"String with a control character", Variant::FromString(u"a\u0001b\u0000c"_s, varString)},
        {"UString of blanks", Variant::FromString(u"   "_s, varUString)},
        {"data packet", Variant(u"<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>"_s)},
        {"markup with the end of a CDATA section", Variant(u"<R v=\"]]>\"/>]]]]>&amp;\r\n]]>"_s)},
        {"nested arrays with their low bounds", Nested()},
    };
    const QString object = Create();
    for (const auto& c : cases) {
        Variant in = c.value, out = u"to be replaced"_s;
        EXPECT_EQ(Invoke(object, u"Echo"_s, {in, out}).AsInteger(), 0) << c.what;
        ASSERT_EQ(out.VarType(), c.value.VarType()) << c.what;
        if (VarIsArray(c.value)) {
            EXPECT_EQ(VarArrayLowBound(out[0]), 1) << c.what;
            EXPECT_EQ(out[0][1].AsString(), u"uno"_s) << c.what;
            EXPECT_TRUE(VarIsNull(out[0][2])) << c.what;
            EXPECT_EQ(VarArrayHighBound(out[1]), -1) << c.what;
            EXPECT_EQ(out[2].AsInteger(), 3) << c.what;
        } else if (!VarIsEmpty(c.value) && !VarIsNull(c.value)) {
            EXPECT_EQ(out, c.value) << c.what;
            EXPECT_EQ(out.AsString(), c.value.AsString()) << c.what;
        }
    }
}

TEST_F(ComWire, ServerErrorsReachTheClientAsTheyWere) {
    const QString object = Create();
    EXPECT_EQ(MessageOf<EOleException>([&] { Invoke(object, u"Fail"_s, {}); }), u"EOleException: Falla del servidor"_s);
    try {
        Invoke(object, u"Fail"_s, {});
    } catch (const EOleException& E) {
        EXPECT_EQ(E.Source(), TScopedComRegistry::TestProgID);
    }
    EXPECT_EQ(MessageOf<EOleError>([&] { Invoke(object, u"Nada"_s, {}); }),
              u"EOleError: Method 'Nada' not supported by automation object"_s);
    Variant one = 1;
    EXPECT_EQ(MessageOf<EOleSysError>([&] { Invoke(object, u"Echo"_s, {one}); }).section(u':', 0, 0), u"EOleSysError"_s)
        << "a wrong argument count keeps its HRESULT";
    EXPECT_EQ(MessageOf<EOleSysError>([&] { Invoke(u"0123456789abcdef"_s, u"Echo"_s, {}); }),
              u"EOleSysError: The RPC server is unavailable. The server object is gone."_s);
    EXPECT_EQ(MessageOf<EOleSysError>([&] {
                  ReadCreateInstanceReply(FTable.Handle(CreateInstanceRequest(CreateGUID()), u"test"_s));
              }),
              u"EOleSysError: Class not registered"_s);
}

TEST_F(ComWire, ObjectsAreApartAndReleased) {
    const QString first = Create(), second = Create();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 32) << "128 random bits";
    EXPECT_NE(Invoke(first, u"Instance"_s, {}).AsInteger(), Invoke(second, u"Instance"_s, {}).AsInteger());
    EXPECT_EQ(FTable.Count(), 2);
    ReadEmptyReply(FTable.Handle(ReleaseRequest(first), u"test"_s));
    EXPECT_EQ(FTable.Count(), 1);
    EXPECT_TRUE(MessageOf<EOleSysError>([&] { Invoke(first, u"Instance"_s, {}); }).endsWith(u"The server object is gone."_s));
}

TEST_F(ComWire, IdleObjectsGoUnlessPinged) {
    TComObjectTable table{std::chrono::milliseconds(200)};
    const auto create = [&] {
        return ReadCreateInstanceReply(table.Handle(CreateInstanceRequest(StringToGUID(TScopedComRegistry::TestClassID)), {}));
    };
    const QString pinged = create(), forgotten = create();
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ReadEmptyReply(table.Handle(PingRequest({pinged}), {}));
        table.ReleaseIdle();
    }
    EXPECT_EQ(table.Count(), 1);
    Variant in = 7, out;
    TVariantArgs args{in, out};
    ReadInvokeReply(table.Handle(InvokeRequest(pinged, u"Echo"_s, args), {}), args);
    EXPECT_EQ(out.AsInteger(), 7);
    (void)forgotten;
}

TEST_F(ComWire, MalformedRequestsAreRefused) {
    const char* requests[] = {
        "not xml",
        R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"><Body><Format xmlns="urn:velkor:com"/></Body></Envelope>)",
        R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"><Body><Invoke xmlns="urn:velkor:com"><Object>x</Object><Method>Echo</Method><Args><V t="zz"/></Args></Invoke></Body></Envelope>)",
        R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"><Body><Invoke xmlns="urn:velkor:com"><Object>x</Object><Method>Echo</Method><Args><V t="3">doce</V></Args></Invoke></Body></Envelope>)",
        R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"><Body><Invoke xmlns="urn:velkor:com"><Object>x</Object><Method>Echo</Method><Args><V t="9"/></Args></Invoke></Body></Envelope>)",
    };
    for (const char* request : requests)
        EXPECT_TRUE(MessageOf<EOleError>([&] { ReadEmptyReply(FTable.Handle(request, u"test"_s)); })
                        .startsWith(u"EOleError: Invalid network message"_s))
            << request;
    QByteArray deep = QByteArray(R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"><Body><Invoke xmlns="urn:velkor:com"><Object>x</Object><Method>Echo</Method><Args>)");
    for (int i = 0; i < 1000; ++i) deep += R"(<V t="200c" lo="0">)";
    for (int i = 0; i < 1000; ++i) deep += "</V>";
    deep += "</Args></Invoke></Body></Envelope>";
    EXPECT_TRUE(MessageOf<EOleError>([&] { ReadEmptyReply(FTable.Handle(deep, u"test"_s)); }).contains(u"nested too deeply"_s));
}
