#include "framework/forms/IDRELClientLibrary.h"

#include "platform/rtl/Exceptions.h"
#include "tests/framework/forms/TranslationPeers.h"

#include <QHash>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class ClienteTraduccion : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port. Start returns the one it got, so the address can
    // only be built after the server runs.
    void SetUp() override { FURL = Endpoint(FServer.Start(u"127.0.0.1"_s, 0)); }

    TranslationServer FServer{TranslationDictionary::Demo()};
    QString FURL;
};

TEST_F(ClienteTraduccion, Especificacion) {
    FaultService fault;
    // Taken while FServer and the fault service hold their ports, so the freed port cannot be one
    // of theirs.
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
        // Both outputs start with old content, so a failing call that left them untouched would
        // show up below.
        client.SetURL(c.url);
        Variant out = u"old"_s;
        QString error = u"old"_s;
        EXPECT_EQ(client.Especificacion(VarArrayOf({c.language, u"VNmVolan"_s}), out, error), c.result) << c.what;
        ASSERT_TRUE(VarIsArray(out)) << c.what;
        EXPECT_EQ(VarArrayHighBound(out), 0) << c.what;
        // A failed call still returns a one-element array, with that element Empty. The
        // unavailable language is reported by the result alone: its error text is empty.
        if (c.text)
            EXPECT_TRUE(out[0].AsString().contains(QString::fromUtf8(c.text))) << c.what;
        else
            EXPECT_TRUE(VarIsEmpty(out[0])) << c.what;
        // The wording of a transport error is not fixed here, so "*" asks only for some text.
        // QByteArray compares the characters, not the pointers.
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
        // A port held by another process says nothing about the client, so the test is skipped
        // rather than failed.
        GTEST_SKIP() << "the default port is taken";
    }
    // No SetURL call here: the client has to find the server at its own default address.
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
    // The language code leads the input and has no counterpart in the output, so out[0] answers
    // the input's element 1. A text without a translation, such as "Nada", comes back unchanged.
    EXPECT_EQ(client.Traducir(VarArrayOf({short(2), u"Datos"_s, u"Nada"_s}), out, error), 0);
    EXPECT_EQ(out[0].AsString(), u"Data"_s);
    EXPECT_EQ(out[1].AsString(), u"Nada"_s);
    EXPECT_EQ(client.Diccionario(VarArrayOf({9}), out, error), 1);
    EXPECT_EQ(error, u"Idioma no disponible: 9"_s);
    EXPECT_EQ(client.Diccionario(VarArrayOf({2, u"VNmVolan"_s}), out, error), 0);
    EXPECT_TRUE(out[0].AsString().contains(u"\"Errors\""_s));

    client.SetURL(ClosedURL());
    EXPECT_EQ(client.Traducir(VarArrayOf({2}), out, error), 1);
    EXPECT_FALSE(error.isEmpty());
    // Here the output itself is Empty after a transport failure, unlike Especificacion, which
    // returns an array holding one Empty element.
    EXPECT_TRUE(VarIsEmpty(out));
}

// The request's elements in document order with their namespaces, their attributes (a QName
// value with its namespace as well) and their texts: what a peer reads, whatever the prefixes.
QStringList Shape(const std::string& Body) {
    QXmlStreamReader r(QByteArray::fromStdString(Body));
    // Starts with one empty scope; every start element adds one and every end element removes one,
    // so the list is never emptied.
    QList<QHash<QString, QString>> scopes{{}};
    const auto uri = [&](const QString& Prefix) {
        // Searches from the innermost scope outwards, so a prefix declared again on a nested
        // element hides the outer one.
        for (qsizetype i = scopes.size() - 1; i >= 0; --i)
            if (scopes[i].contains(Prefix)) return scopes[i].value(Prefix);
        return u"?"_s;
    };
    QStringList shape;
    while (r.readNext() != QXmlStreamReader::Invalid && !r.atEnd()) {
        if (r.isStartElement()) {
            QHash<QString, QString> scope;
            for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
                scope.insert(d.prefix().toString(), d.namespaceUri().toString());
            // Added before the attributes are read, because a type value may use a prefix declared
            // on the same element.
            scopes.append(scope);
            QString line = u"{"_s + r.namespaceUri().toString() + u"}"_s + r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes()) {
                QString value = a.value().toString();
                if (const qsizetype colon = value.indexOf(u':'); a.name() == u"type"_s && colon > 0)
                    value = u"{"_s + uri(value.left(colon)) + u"}"_s + value.mid(colon + 1);
                line += u" @{"_s + a.namespaceUri().toString() + u"}"_s + a.name().toString() + u"="_s + value;
            }
            shape << line;
        } else if (r.isEndElement()) {
            scopes.removeLast();
            shape << u"end"_s;
        } else if (r.isCharacters() && !r.isWhitespace()) {
            shape << u"text "_s + r.text().toString();
        }
    }
    // Malformed XML also ends the loop, so without this check a cut-off request would just look
    // like a shorter one.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return shape;
}

// The requests as the translation service reads them.
TEST(ClienteTraduccionPedido, ElementsNamespacesAndHeaders) {
    const QString envelope = u"{http://schemas.xmlsoap.org/soap/envelope/}"_s, target = u"{urn:velkor:idrel/}"_s;
    const QString arrays = u"{http://schemas.microsoft.com/2003/10/Serialization/Arrays}"_s;
    const QString xsd = u"{http://www.w3.org/2001/XMLSchema}"_s;
    const QString xsiType = u" @{http://www.w3.org/2001/XMLSchema-instance}type="_s;
    FaultService service;
    TIDRELClientObject client;
    client.SetURL(service.URL());
    Variant out;
    QString error;
    // Especificacion sends one named element per argument, while Traducir sends a list whose items
    // carry their own type: the integer 7 becomes an anyType of xsd int.
    const struct {
        const char* operation;
        std::function<int()> call;
        QStringList body;
    } cases[] = {
        {"GetEspecificactionByLenguage",
         [&] { return client.Especificacion(VarArrayOf({short(2), u"VNmVolan"_s}), out, error); },
         {envelope + u"Envelope"_s, envelope + u"Body"_s, target + u"GetEspecificactionByLenguage"_s,
          target + u"LangId"_s, u"text 2"_s, u"end"_s, target + u"ProgramId"_s, u"text VNmVolan"_s, u"end"_s, u"end"_s,
          u"end"_s, u"end"_s}},
        {"Translate",
         [&] { return client.Traducir(VarArrayOf({7, u"Datos"_s}), out, error); },
         {envelope + u"Envelope"_s, envelope + u"Body"_s, target + u"Translate"_s, target + u"pDataIN"_s,
          arrays + u"anyType"_s + xsiType + xsd + u"int"_s, u"text 7"_s, u"end"_s,
          arrays + u"anyType"_s + xsiType + xsd + u"string"_s, u"text Datos"_s, u"end"_s, u"end"_s, u"end"_s,
          u"end"_s, u"end"_s}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), 1) << c.operation;  // the service answers with a fault
        const TSentRequest sent = service.LastRequest();
        // Joined into one string each, so a mismatch prints as a difference by lines.
        EXPECT_EQ(Shape(sent.Body).join(u'\n').toStdString(), c.body.join(u'\n').toStdString()) << c.operation;
        EXPECT_EQ(sent.SOAPAction, "\"urn:velkor:idrel/IVWsIdrel/" + std::string(c.operation) + "\"") << c.operation;
        EXPECT_EQ(sent.ContentType, "text/xml; charset=\"utf-8\"") << c.operation;
    }
}

}  // namespace
