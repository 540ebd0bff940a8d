/*
 * Runs a translation server with the demo dictionary on a loopback port and compares what a SOAP
 * client gets back, faults included, with exact expected texts. Malformed requests skip the client
 * and go straight to the server's Dispatch. The remaining tests load dictionaries from temporary
 * files and start the service as a separate process.
 */
#include "framework/forms/SVWsIdrel.h"
#include "platform/rtl/JSON.h"
#include "platform/soap/SOAPEnvelope.h"
#include "platform/soap/SOAPExceptions.h"
#include "suite/translation/TranslationServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

// googletest finds PrintTo through the namespace of the argument's type, so this overload sits in
// the global namespace with QString and the next one in vcl. Moved into the unnamed namespace
// below, they would no longer be found that way.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace vcl {
inline void PrintTo(const Variant& v, std::ostream* os) { *os << VarToStr(v).toStdString(); }
}  // namespace vcl

namespace {

// The plain-text translations of a JSON text of translations, original -> translated.
QHash<QString, QString> PlainTexts(const QString& Json) {
    QHash<QString, QString> texts;
    const auto document = ParseJSONValue(Json);
    // A missing texto or traducciones gives an empty array rather than an error, so an empty
    // result can also mean that the JSON has another layout. If an original occurs twice, the
    // later entry replaces the earlier.
    for (const QJsonValue entry : document->object()[u"texto"_s][u"traducciones"_s].toArray())
        texts.insert(entry[u"original"_s].toString(), entry[u"traducido"_s].toString());
    return texts;
}

class TranslationService : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; Start returns
        // the port that Base then puts in the address.
        FPort = FServer.Start(u"127.0.0.1"_s, 0);
    }
    QString Base() const { return u"http://127.0.0.1:"_s + QString::number(FPort) + u"/SVWsIdrel.svc"_s; }
    std::unique_ptr<IVWsIdrel> Client() const {
        auto rio = std::make_unique<THTTPRIO>();
        // In milliseconds: a server that never answers fails the test after five seconds instead
        // of blocking the run.
        rio->HTTPWebNode().SetReceiveTimeout(5000);
        // With false the address is the service endpoint itself; with true, as in
        // EndpointFromServiceDescription, it is that of the service description.
        return GetIVWsIdrel(false, Base() + u"/soap"_s, std::move(rio));
    }
    static std::unique_ptr<GetEspecificactionByLenguageResponse> Especification(IVWsIdrel& Service, const QString& Lang) {
        GetEspecificactionByLenguage request;
        // The flag has to be set along with the value. A request without it is answered as if
        // LangId were missing, which BadRequestsAreFaults relies on.
        request.LangId = Lang, request.LangId_Specified = true;
        request.ProgramId = u"VNmVolan"_s, request.ProgramId_Specified = true;
        return Service.GetEspecificactionByLenguage(request);
    }

    TranslationServer FServer{TranslationDictionary::Demo()};
    int FPort = 0;
};

TEST_F(TranslationService, EspecificationByLanguage) {
    const auto client = Client();
    const auto english = Especification(*client, u"2"_s);
    ASSERT_TRUE(english->Result);
    EXPECT_EQ(english->Result->ExitCode, 0);
    const QHash<QString, QString> texts = PlainTexts(english->Result->Especification);
    EXPECT_EQ(texts.value(u"Datos"_s), u"Data"_s);
    EXPECT_EQ(texts.value(u"Actualizar"_s), u"Refresh"_s);
    EXPECT_EQ(texts.value(u"Tipos de Nómina"_s), u"Payroll types"_s);

    const auto spanish = Especification(*client, u"1"_s);
    EXPECT_EQ(spanish->Result->ExitCode, 0);
    // Language 1 is known, hence exit code 0, yet it brings no translations.
    EXPECT_TRUE(PlainTexts(spanish->Result->Especification).isEmpty());

    const auto unknown = Especification(*client, u"9"_s);
    ASSERT_TRUE(unknown->Result);
    // A well-formed code without a dictionary is an ordinary answer with exit code 1 and no text.
    // A code that is not a number, such as "x", raises a fault instead.
    EXPECT_EQ(unknown->Result->ExitCode, 1);
    EXPECT_FALSE(unknown->Result->Especification_Specified);
}

TEST_F(TranslationService, ArraysInAndOut) {
    const auto client = Client();
    Translate translate;
    // The first item is the language code and the rest are texts, so four items in give three out,
    // in the same order. " aceptar " is found despite its blanks, and "Nada", which has no
    // translation, comes back unchanged.
    translate.pDataIN = {Variant(short(2)), u"Datos"_s, u" aceptar "_s, u"Nada"_s};
    translate.pDataIN_Specified = true;
    const auto translated = client->Translate(translate);
    EXPECT_EQ(translated->Result, 0);
    EXPECT_EQ(translated->pDataOUT, (TVariantDynArray{u"Data"_s, u"OK"_s, u"Nada"_s}));
    EXPECT_EQ(translated->pStError, QString());

    Diccionario dictionary;
    dictionary.pDataIN = {9};
    dictionary.pDataIN_Specified = true;
    const auto missing = client->Diccionario(dictionary);
    EXPECT_EQ(missing->Result, 1);
    EXPECT_EQ(missing->pStError, u"Idioma no disponible: 9"_s);
    // The request object is reused and its Specified flag is still true. Language and program
    // together return a single item, the JSON text of the dictionary.
    dictionary.pDataIN = {2, u"VNmVolan"_s};
    const auto found = client->Diccionario(dictionary);
    EXPECT_EQ(found->Result, 0);
    ASSERT_EQ(found->pDataOUT.size(), 1);
    EXPECT_EQ(PlainTexts(found->pDataOUT[0]).value(u"Errores"_s), u"Errors"_s);

    TranslateByAPI api;
    // Source is left unspecified, and the service answers without it.
    api.Text = u"Errores"_s, api.Text_Specified = true;
    api.Target = u"2"_s, api.Target_Specified = true;
    const auto answer = client->TranslateByAPI(api);
    EXPECT_EQ(answer->Result->ExitCode, 0);
    EXPECT_EQ(answer->Result->Especification, u"Errors"_s);
}

TEST_F(TranslationService, BadRequestsAreFaults) {
    const auto client = Client();
    GetEspecificactionByLenguage noLanguage;
    EXPECT_EQ(ErrorText([&] { client->GetEspecificactionByLenguage(noLanguage); }),
              u"ERemotableException: Falta el parámetro LangId"_s);
    EXPECT_EQ(ErrorText([&] { Especification(*client, u"x"_s); }),
              u"ERemotableException: Código de idioma inválido: \"x\""_s);

    // Builds the envelope by hand, because the typed client cannot send an unknown operation or an
    // action that contradicts the body.
    const auto envelope = [](const QString& Body) {
        return (u"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"_s + Body
                + u"</s:Body></s:Envelope>"_s).toUtf8();
    };
    // An empty action is not compared with the body, so the other cases get as far as their own
    // error. In the third the action names Diccionario while the body holds Translate, and that
    // mismatch is what is reported.
    const struct {
        QByteArray request;
        const char16_t* action;
        const char16_t* fault;
    } cases[] = {
        {envelope(u"<Borrar/>"_s), u"", u"Operación desconocida: Borrar"},
        {envelope(u"<Translate><pDataIN/></Translate>"_s), u"", u"pDataIN no trae el código de idioma"},
        {envelope(u"<Translate/>"_s), u"\"urn:velkor:idrel/IVWsIdrel/Diccionario\"",
         u"La acción SOAP \"urn:velkor:idrel/IVWsIdrel/Diccionario\" no corresponde a la operación Translate"},
        {"<a>", u"", u"Solicitud inválida: The message is not XML: Start-end tags mismatch"},
    };
    for (const auto& c : cases) {
        // Starts at 0 so that the 500 expected below can have come from nowhere but Dispatch; SOAP
        // 1.1 over HTTP sends faults with that status.
        int status = 0;
        const QByteArray answer = FServer.Dispatch(c.request, QString::fromUtf16(c.action), status);
        EXPECT_EQ(status, 500);
        // Reads the answer as a client would and turns the fault back into an exception, whose
        // class and message can then be compared.
        EXPECT_EQ(ErrorText([&] { TSOAPEnvelopeReader(answer).RaiseFault(); }),
                  u"ERemotableException: "_s + QString::fromUtf16(c.fault))
            << c.request.constData();
    }
}

TEST_F(TranslationService, EndpointFromServiceDescription) {
    EXPECT_EQ(Especification(*GetIVWsIdrel(true, Base() + u"?wsdl"_s), u"2"_s)->Result->ExitCode, 0);
}

TEST(TranslationDictionary, DataFile) {
    QTemporaryDir dir;
    // The file is closed when the lambda returns, which flushes the text before the caller loads
    // it by the returned name.
    const auto write = [&dir](const char* Name, const QByteArray& Text) {
        QFile file(dir.filePath(QString::fromUtf8(Name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return file.fileName();
    };
    // A key is a language code, optionally followed by a slash and a program. The comma after the
    // last entry is accepted by the loader.
    const QString good = write("good.json", R"({
        "3": {"texto": {"traducciones": [{"original": "Datos", "traducido": "Données"}]}},
        "3/VNmVolan": {"texto": {"traducciones": [{"original": "Datos", "traducido": "Fiche"}]}},
    })");
    const TranslationDictionary dictionary = TranslationDictionary::FromFile(good);
    // The entry for language and program wins over the one for the language: "3/VNmVolan" gives
    // Fiche. Program Otro has no entry of its own and falls back to "3", which gives Données.
    // Language 2 has neither, so the result is empty.
    EXPECT_EQ(PlainTexts(*dictionary.Especification(3, u"VNmVolan"_s)).value(u"Datos"_s), u"Fiche"_s);
    EXPECT_EQ(PlainTexts(*dictionary.Especification(3, u"Otro"_s)).value(u"Datos"_s), u"Données"_s);
    EXPECT_FALSE(dictionary.Especification(2, {}));

    // The first text is broken JSON; the second parses, but its key "es" is not a numeric language
    // code. Both errors name the file.
    const QString notJson = write("bad.json", "[1,"), badKey = write("key.json", R"({"es": {}})");
    EXPECT_EQ(ErrorText([&] { TranslationDictionary::FromFile(notJson); }),
              u"EConvertError: El archivo de traducciones "_s + notJson + u" no es un objeto JSON válido"_s);
    EXPECT_EQ(ErrorText([&] { TranslationDictionary::FromFile(badKey); }),
              u"EConvertError: El archivo de traducciones "_s + badKey + u" tiene una entrada inválida: \"es\""_s);
    EXPECT_TRUE(ErrorText([&] { TranslationDictionary::FromFile(dir.filePath(u"none.json"_s)); })
                    .startsWith(u"EInOutError: No se puede leer el archivo de traducciones "_s));
}

TEST(TranslationServiceCommand, PrintsItsAddressAndServes) {
    QProcess service;
    service.start(QStringLiteral(VELKOR_TRANSLATION_SERVICE), {u"--port"_s, u"0"_s});
    ASSERT_TRUE(service.waitForStarted(5000));
    ASSERT_TRUE(service.waitForReadyRead(5000)) << service.readAllStandardError().constData();
    // The service was started on port 0, so the address it prints on its first line is how the
    // test learns where to connect.
    const QString url = QString::fromUtf8(service.readLine()).trimmed();
    EXPECT_TRUE(url.startsWith(u"http://127.0.0.1:"_s)) << url.toStdString();
    auto rio = std::make_unique<THTTPRIO>();
    rio->HTTPWebNode().SetReceiveTimeout(5000);
    GetEspecificactionByLenguage request;
    request.LangId = u"2"_s, request.LangId_Specified = true;
    request.ProgramId_Specified = true;
    EXPECT_EQ(GetIVWsIdrel(false, url, std::move(rio))->GetEspecificactionByLenguage(request)->Result->ExitCode, 0);
    // On Unix this sends SIGTERM. An exit code of 0 shows that the service handles the signal and
    // ends normally rather than being killed by it.
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(5000));
    EXPECT_EQ(service.exitCode(), 0);
}

}  // namespace
