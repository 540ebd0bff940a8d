#include "framework/forms/IDRELClientLibrary.h"

#include "platform/rtl/Exceptions.h"
#include "tests/framework/forms/TranslationPeers.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class ClienteTraduccion : public ::testing::Test {
protected:
    void SetUp() override { FURL = Endpoint(FServer.Start(u"127.0.0.1"_s, 0)); }

    TranslationServer FServer{TranslationDictionary::Demo()};
    QString FURL;
};

TEST_F(ClienteTraduccion, Especificacion) {
    FaultService fault;
    const QString closed = ClosedURL();
    const struct {
        const char* what;
        QString url;
        Variant language;
        int result;
        const char* text;   // what the output's element holds
        const char* error;  // the error text, or its start for the transport
    } cases[] = {
        {"english", FURL, short(2), 0, "\"Payroll types\"", ""},
        {"no such language", FURL, short(9), 1, nullptr, ""},
        {"not a language code", FURL, u"x"_s, 1, nullptr, "Código de idioma inválido: \"x\""},
        {"fault", fault.URL(), short(2), 1, nullptr, "Servicio en mantenimiento"},
        {"unreachable", closed, short(2), 1, nullptr, "*"},
    };
    for (const auto& c : cases) {
        TIDRELClientObject client;
        client.SetURL(c.url);
        // Both outputs start with stale values, so a call that leaves one untouched fails the
        // checks below.
        Variant out = u"old"_s;
        QString error = u"old"_s;
        EXPECT_EQ(client.Especificacion(VarArrayOf({c.language, u"VNmVolan"_s}), out, error), c.result) << c.what;
        ASSERT_TRUE(VarIsArray(out)) << c.what;
        // The output is a one-element array even on failure; then its element is Empty.
        EXPECT_EQ(VarArrayHighBound(out), 0) << c.what;
        if (c.text)
            EXPECT_TRUE(out[0].AsString().contains(QString::fromUtf8(c.text))) << c.what;
        else
            EXPECT_TRUE(VarIsEmpty(out[0])) << c.what;
        // The transport's own text is not fixed here, so "*" asks only that there is one.
        if (QByteArray(c.error) == "*")
            EXPECT_FALSE(error.isEmpty()) << c.what;
        else
            EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.what;
    }
}

TEST_F(ClienteTraduccion, EmptyAddressCallsTheLocalDefault) {
    TranslationServer local(TranslationDictionary::Demo());
    try {
        local.Start(u"127.0.0.1"_s, TranslationServer::DefaultPort);
    } catch (const Exception&) {
        GTEST_SKIP() << "the default port is taken";
    }
    TIDRELClientObject client;
    Variant out;
    QString error;
    EXPECT_EQ(client.Especificacion(VarArrayOf({short(2), u"VNmVolan"_s}), out, error), 0) << error.toStdString();
}

TEST_F(ClienteTraduccion, ArraysInAndOut) {
    TIDRELClientObject client;
    client.SetURL(FURL);
    Variant out;
    QString error;
    EXPECT_EQ(client.Traducir(VarArrayOf({short(2), u"Datos"_s, u"Nada"_s}), out, error), 0);
    EXPECT_EQ(out[0].AsString(), u"Data"_s);
    // Texts follow the language code, so input 1 answers at output 0; a text without a translation
    // comes back unchanged.
    EXPECT_EQ(out[1].AsString(), u"Nada"_s);
    EXPECT_EQ(client.Diccionario(VarArrayOf({9}), out, error), 1);
    EXPECT_EQ(error, u"Idioma no disponible: 9"_s);
    EXPECT_EQ(client.Diccionario(VarArrayOf({2, u"VNmVolan"_s}), out, error), 0);
    EXPECT_TRUE(out[0].AsString().contains(u"\"Errors\""_s));

    client.SetURL(ClosedURL());
    EXPECT_EQ(client.Traducir(VarArrayOf({2}), out, error), 1);
    EXPECT_FALSE(error.isEmpty());
    // When the transport fails, Traducir leaves the whole output Empty, where Especificacion still
    // gives an array.
    EXPECT_TRUE(VarIsEmpty(out));
}

}  // namespace
