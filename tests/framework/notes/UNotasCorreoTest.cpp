#include "NotasFixture.h"

#include "tests/platform/mail/SmtpPeer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

const QString Buzon = u"nomina@example.com"_s;
const QString Clave = u"clave-ñ"_s;

// The notes window with the default company's mail server on a local peer that wants a login.
class NotasCorreo : public NotasServidor {
protected:
    static void SetUpTestSuite() { Peer = new SmtpPeer({u"--user"_s, Buzon, u"--password"_s, Clave}); }
    static void TearDownTestSuite() {
        delete Peer;
        Peer = nullptr;
    }

    void SetUp() override {
        NotasServidor::SetUp();
        if (IsSkipped()) return;
        TFrmNotas::RaicesCorreo() = Peer->CaFile();
        Servidor(u"127.0.0.1"_s, Peer->Port());
        FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = :P WHERE COD_USUA = 'NOMINA'"_s, {{u"P"_s, Clave}});
    }
    void TearDown() override { TFrmNotas::RaicesCorreo().clear(); NotasServidor::TearDown(); }

    void Servidor(const QString& Host, int Port) {
        FSql->Exec(u"UPDATE GN_EMPRE SET SER_CORR = :H, PUE_RTOC = :P, USA_ETLS = 'N' WHERE EMP_DEFA = 'S'"_s,
                   {{u"H"_s, Host}, {u"P"_s, Port}});
    }

    // Posts a new note for JEFE with the mail mark as given.
    void Publicar(const QString& Correo, const std::function<void(TFrmNotas&)>& Llenar = {}) {
        Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& F) {
            F.QryGnNotas->Append();
            F.QryGnNotas->FieldByName(u"TEM_NOTA"_s)->SetAsString(u"Revisión de nómina"_s);
            F.QryGnNotas->FieldByName(u"USU_ALTE"_s)->SetAsString(u"JEFE"_s);
            F.QryGnNotas->FieldByName(u"COR_ALER"_s)->SetAsString(Correo);
            if (Llenar) Llenar(F);
            F.QryGnNotas->Post();
        });
    }

    // The body's lines as the server received them.
    static QStringList Lineas(const QJsonObject& Mail) {
        QStringList lineas = Mail[u"body"_s].toString().split(u"\r\n"_s);
        if (lineas.last().isEmpty()) lineas.removeLast();
        return lineas;
    }

    int Guardadas() { return Columna(u"SELECT TEM_NOTA FROM GN_NOTAS WHERE USU_NOTA = 'NOMINA'"_s).size(); }

    static SmtpPeer* Peer;
};

SmtpPeer* NotasCorreo::Peer = nullptr;

}  // namespace

TEST_P(NotasCorreo, MarkedNoteSendsOneMailToTheAlternateUser) {
    const int antes = Peer->Received();
    Publicar(u"S"_s, [](TFrmNotas& F) {
        F.QryGnNotas->FieldByName(u"DES_NOT1"_s)->SetAsString(u"Primera línea"_s);
        F.QryGnNotas->FieldByName(u"LIT_NOTA"_s)->SetAsString(u"Libre\r\notra"_s);
    });
    ASSERT_EQ(Peer->Received(), antes + 1);
    const QJsonObject mail = Peer->Summary(antes + 1);
    EXPECT_EQ(mail[u"mail_from"_s].toString(), Buzon);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray({u"jefe@example.com"_s}));
    EXPECT_EQ(mail[u"login"_s].toString(), Buzon);
    const QJsonObject headers = mail[u"headers"_s].toObject();
    EXPECT_EQ(headers[u"Subject"_s].toString(), u"Revisión de nómina"_s);
    EXPECT_TRUE(headers[u"From"_s].toString().contains(Buzon));
    EXPECT_EQ(Lineas(mail), QStringList({u""_s, u""_s, u"1: Primera línea"_s, u"Texto: "_s, u"Libre"_s, u"otra"_s,
                                         u""_s}));
    EXPECT_EQ(Guardadas(), 1);
}

TEST_P(NotasCorreo, UnmarkedNoteSendsNothing) {
    const int antes = Peer->Received();
    Publicar(u"N"_s);
    EXPECT_EQ(Peer->Received(), antes);
    EXPECT_EQ(Guardadas(), 1);
}

TEST_P(NotasCorreo, UnreachableServerIsReportedAndTheNoteKept) {
    Servidor(u"127.0.0.1"_s, ClosedPort());
    Publicar(u"S"_s);
    ASSERT_FALSE(FDialogs->Calls().isEmpty());
    EXPECT_TRUE(FDialogs->Calls().back().Text.startsWith(u"Imposible conectar con el servidor \"127.0.0.1\"\r"_s))
        << FDialogs->Calls().back().Text.toStdString();
    EXPECT_EQ(Guardadas(), 1);
}
INSTANTIATE_TEST_SUITE_P(Engines, NotasCorreo, ::testing::Values("SQLite", "PG"));
