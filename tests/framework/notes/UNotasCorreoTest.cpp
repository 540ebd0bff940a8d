/*
 * Checks the mail that goes out when a note marked for it is posted, against an SMTP peer on this
 * machine. SetUp points the default company's mail server at the peer and gives the clerk a
 * password; Publicar then opens the window and posts one note, and the tests read the peer, the
 * recorded dialogs and the stored rows. The peer lives for the whole suite and its count keeps
 * growing, so a test takes the count first and looks at mail number antes + 1. Whatever becomes of
 * the mail, the note must stay stored.
 */
#include "NotasFixture.h"

#include "tests/platform/mail/SmtpPeer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/platform/rtl/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// The mailbox is the sender and the login name at once. The ñ in the password takes a character
// outside ASCII through the login.
const QString Buzon = u"nomina@example.com"_s;
const QString Clave = u"clave-ñ"_s;

// The notes window with the default company's mail server on a local peer that wants a login.
class NotasCorreo : public NotasServidor {
protected:
    // Started once before the first test and deleted after the last, so the runs on both engines
    // share it.
    static void SetUpTestSuite() { Peer = new SmtpPeer({u"--user"_s, Buzon, u"--password"_s, Clave}); }
    static void TearDownTestSuite() {
        delete Peer;
        Peer = nullptr;
    }

    void SetUp() override {
        NotasServidor::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for here
        // before the database is used.
        if (IsSkipped()) return;
        // This setting belongs to the class and outlives the window, which is why TearDown empties
        // it again.
        TFrmNotas::RaicesCorreo() = Peer->CaFile();
        Servidor(u"127.0.0.1"_s, Peer->Port());
        FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = :P WHERE COD_USUA = 'NOMINA'"_s, {{u"P"_s, Clave}});
    }
    void TearDown() override {
        TFrmNotas::RaicesCorreo().clear();
        NotasServidor::TearDown();
    }

    // Changes just the default company's row. A test may call it again before opening the window
    // to replace what SetUp wrote.
    void Servidor(const QString& Host, int Port) {
        FSql->Exec(u"UPDATE GN_EMPRE SET SER_CORR = :H, PUE_RTOC = :P, USA_ETLS = 'N' WHERE EMP_DEFA = 'S'"_s,
                   {{u"H"_s, Host}, {u"P"_s, Port}});
    }

    // Posts a new note for Alterno with the mail mark as given.
    void Publicar(const QString& Correo, const std::function<void(TFrmNotas&)>& Llenar = {},
                  const QString& Alterno = u"JEFE"_s) {
        // Llenar runs after the four fields are set and before the last Post, so it can override
        // them. If it posts the note itself it must leave it in edit again, because the Post after
        // it needs a record being edited.
        Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& F) {
            F.QryGnNotas->Append();
            F.QryGnNotas->FieldByName(u"TEM_NOTA"_s)->SetAsString(u"Revisión de nómina"_s);
            F.QryGnNotas->FieldByName(u"USU_ALTE"_s)->SetAsString(Alterno);
            F.QryGnNotas->FieldByName(u"COR_ALER"_s)->SetAsString(Correo);
            if (Llenar) Llenar(F);
            F.QryGnNotas->Post();
        });
    }

    // The body's lines as the server received them.
    static QStringList Lineas(const QJsonObject& Mail) {
        // A body that ends in a line break splits into one empty piece too many, and just that one
        // is dropped: further blank lines at the end stay. An empty body still splits into one
        // piece, so last() has something to return.
        QStringList lineas = Mail[u"body"_s].toString().split(u"\r\n"_s);
        if (lineas.last().isEmpty()) lineas.removeLast();
        return lineas;
    }

    QString Archivo(const QString& Nombre, const QByteArray& Contenido) {
        return WriteAttachment(FArchivos, Nombre, Contenido);
    }

    int Guardadas() { return Columna(u"SELECT TEM_NOTA FROM GN_NOTAS WHERE USU_NOTA = 'NOMINA'"_s).size(); }

    static SmtpPeer* Peer;
    QTemporaryDir FArchivos;
};

SmtpPeer* NotasCorreo::Peer = nullptr;

}  // namespace

TEST_P(NotasCorreo, MarkedNoteSendsOneMailToTheAlternateUser) {
    const int antes = Peer->Received();
    Publicar(u"S"_s, [](TFrmNotas& F) {
        F.QryGnNotas->FieldByName(u"DES_NOT1"_s)->SetAsString(u"Primera línea"_s);
        F.QryGnNotas->FieldByName(u"LIT_NOTA"_s)->SetAsString(u"Libre\r\notra"_s);
    });
    // An ASSERT, because the summary of mail antes + 1 exists only if that mail came in.
    ASSERT_EQ(Peer->Received(), antes + 1);
    const QJsonObject mail = Peer->Summary(antes + 1);
    EXPECT_EQ(mail[u"mail_from"_s].toString(), Buzon);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray({u"jefe@example.com"_s}));
    EXPECT_EQ(mail[u"login"_s].toString(), Buzon);
    const QJsonObject headers = mail[u"headers"_s].toObject();
    EXPECT_EQ(headers[u"Subject"_s].toString(), u"Revisión de nómina"_s);
    EXPECT_TRUE(headers[u"From"_s].toString().contains(Buzon));
    // The field DES_NOT1 appears behind its number and the free text behind "Texto: ", with its
    // own line break kept. The blank line at the end remains after Lineas has dropped one, so the
    // body ends in two line breaks.
    EXPECT_EQ(Lineas(mail),
              QStringList({u""_s, u""_s, u"1: Primera línea"_s, u"Texto: "_s, u"Libre"_s, u"otra"_s, u""_s}));
    EXPECT_EQ(Guardadas(), 1);
}

TEST_P(NotasCorreo, UnmarkedNoteSendsNothing) {
    const int antes = Peer->Received();
    // The alternate user is the same as in the marked note, so the mark alone decides.
    Publicar(u"N"_s);
    EXPECT_EQ(Peer->Received(), antes);
    EXPECT_EQ(Guardadas(), 1);
}

// The message is shown while the mail is sent: the notes' controls are off until it ends.
TEST_P(NotasCorreo, UnreachableServerIsReportedAndTheNoteKept) {
    Servidor(u"127.0.0.1"_s, ClosedPort());
    int durante = -1, despues = -1;
    Publicar(u"S"_s, [&](TFrmNotas& F) {
        // Queued from inside the window, whose own answer is already used up, so this one goes to
        // the error message.
        FDialogs->Answer([&, f = &F](const TDialogCall&) {
            durante = f->QryGnNotas->ControlsDisabled();
            return int(mrOk);
        });
        F.QryGnNotas->Post();
        despues = F.QryGnNotas->ControlsDisabled();
        // Puts the note back in edit for Publicar's Post, with the mark off so that it does not
        // try to send a second time.
        F.QryGnNotas->Edit();
        F.QryGnNotas->FieldByName(u"COR_ALER"_s)->SetAsString(u"N"_s);
    });
    EXPECT_EQ(durante, 1);
    EXPECT_EQ(despues, 0);
    ASSERT_FALSE(FDialogs->Calls().isEmpty());
    EXPECT_TRUE(
        FDialogs->Calls().back().Text.startsWith(u"Imposible conectar con el servidor \"127.0.0.1\"\r"_s))
        << FDialogs->Calls().back().Text.toStdString();
    EXPECT_EQ(Guardadas(), 1);
}
// The files are attached after the note is stored, as the window does: the alert goes out with
// the next post of the note.
TEST_P(NotasCorreo, AttachedFilesAreSentAndListed) {
    // The length is given because the zero byte would end the text at once. The literal is split
    // because "a" and "c" are hex digits and would be read as part of the \x01 escape. Two bytes
    // and four letters make 6.
    const QString acta = Archivo(u"acta.bin"_s, QByteArray("\x00\x01"
                                                           "acta",
                                                           6));
    const QString tabla = Archivo(u"tabla.bin"_s, QByteArray("\xff\x00"
                                                             "tabla",
                                                             7));
    const int antes = Peer->Received();
    Publicar(u"N"_s, [&](TFrmNotas& F) {
        F.QryGnNotas->Post();
        for (const auto& [ruta, descripcion] :
             {std::pair{acta, u"Acta"_s}, std::pair{tabla, u"Tabla de datos"_s}}) {
            F.QryGnNfile->Append();
            F.QryGnNfile->FieldByName(u"RUT_FILE"_s)->SetAsString(ruta);
            F.QryGnNfile->FieldByName(u"DES_FILE"_s)->SetAsString(descripcion);
            F.QryGnNfile->Post();
        }
        // Publicar's last Post is the first one with the mark set, hence exactly one mail.
        F.QryGnNotas->Edit();
        F.QryGnNotas->FieldByName(u"COR_ALER"_s)->SetAsString(u"S"_s);
    });
    ASSERT_EQ(Peer->Received(), antes + 1);
    const QJsonObject mail = Peer->Summary(antes + 1);
    // With no text in the note the body has three blank lines and then two lines per file, the
    // bare file name and its description.
    EXPECT_EQ(Lineas(mail), QStringList({u""_s, u""_s, u""_s, u"Archivo: acta.bin"_s, u"Acta"_s,
                                         u"Archivo: tabla.bin"_s, u"Tabla de datos"_s}));
    const QJsonArray adjuntos = mail[u"attachments"_s].toArray();
    ASSERT_EQ(adjuntos.size(), 2);
    EXPECT_EQ(adjuntos[0][u"filename"_s].toString(), u"acta.bin"_s);
    EXPECT_EQ(QByteArray::fromBase64(adjuntos[0][u"data"_s].toString().toLatin1()), QByteArray("\x00\x01"
                                                                                               "acta",
                                                                                               6));
    EXPECT_EQ(adjuntos[1][u"filename"_s].toString(), u"tabla.bin"_s);
}

// AUDITOR has no mailbox: the send fails before a message leaves, and the box says why.
TEST_P(NotasCorreo, RecipientWithoutMailboxShowsTheSendError) {
    const int antes = Peer->Received();
    Publicar(u"S"_s, {}, u"AUDITOR"_s);
    EXPECT_EQ(Peer->Received(), antes);
    ASSERT_FALSE(FDialogs->Calls().isEmpty());
    const TDialogCall& caja = FDialogs->Calls().back();
    EXPECT_TRUE(caja.Text.startsWith(u"Error enviando correo electrónico. \r\nEIdMessageException: "_s))
        << caja.Text.toStdString();
    EXPECT_EQ(caja.Caption, u"Volantes"_s);
    EXPECT_EQ(Guardadas(), 1);
}

TEST_P(NotasCorreo, KeptPasswordWithoutTheFunctionsLibrarySendsNothing) {
    // The kept passwords in these tests begin with a backtick, unlike the clear one SetUp writes.
    // This one must not be tried as it stands.
    FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = '`x1y2' WHERE COD_USUA = 'NOMINA'"_s);
    const int antes = Peer->Received();
    Publicar(u"S"_s);
    EXPECT_EQ(Peer->Received(), antes);
    ASSERT_FALSE(FDialogs->Calls().isEmpty());
    EXPECT_EQ(FDialogs->Calls().back().Text,
              u"No fue posible encontrar la librería de funciones generales de Velkor ZUZ."_s);
    EXPECT_EQ(Guardadas(), 1);
}

// The suite's functions library turns the kept password into the clear one the server wants.
TEST_P(NotasCorreo, KeptPasswordIsDecodedByTheFunctionsLibrary) {
    ScopedEnv biblioteca("VELKOR_LIB_PATH", VELKOR_FUNCIONES_DIR);
    FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = '`NzA3YTcwODY3NjNmMDQ=' WHERE COD_USUA = 'NOMINA'"_s);
    const int antes = Peer->Received();
    Publicar(u"S"_s);
    // The peer was started with the clear password, so a mail that arrives shows that the decoding
    // gave the right one.
    ASSERT_EQ(Peer->Received(), antes + 1) << (FDialogs->Calls().isEmpty() ? std::string() : FDialogs->Calls().back().Text.toStdString());
    EXPECT_EQ(Peer->Summary(antes + 1)[u"login"_s].toString(), Buzon);
}

TEST_P(NotasCorreo, MissingServerSettingIsRaised) {
    // A host made of blanks counts as missing.
    Servidor(u"  "_s, 25);
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& F) {
        F.QryGnNotas->Append();
        F.QryGnNotas->FieldByName(u"TEM_NOTA"_s)->SetAsString(u"Sin servidor"_s);
        F.QryGnNotas->FieldByName(u"COR_ALER"_s)->SetAsString(u"S"_s);
        EXPECT_EQ(ErrorText([&] { F.QryGnNotas->Post(); }),
                  u"Exception: No se encontró el Servidor de Correos, Verificar Maestro Empresas"_s);
    });
    // The note is stored before the mail is attempted, so the exception does not take it back.
    EXPECT_EQ(Guardadas(), 1);
}

TEST_P(NotasCorreo, PrintButtonWritesTheWindowsNotesToPdf) {
    QTemporaryDir salida;
    ScopedEnv carpeta("VELKOR_PRINT_DIR", salida.path().toUtf8());
    Publicar(u"N"_s, [](TFrmNotas& F) {
        F.QryGnNotas->FieldByName(u"DES_NOT1"_s)->SetAsString(u"Revisar horas extra"_s);
        F.QryGnNotas->Post();
        F.SpeedButton1->Click();
        // The note was posted before printing, so it goes back to edit for Publicar's own Post.
        F.QryGnNotas->Edit();
    });
    const QStringList pdfs = QDir(salida.path()).entryList({u"*.pdf"_s});
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfs[0].startsWith(u"Notas-FrmNmVolan-"_s));
    const QStringList lineas = PdfLines(QDir(salida.path()).filePath(pdfs[0]));
    // Just the topic and the one filled line are printed; empty fields leave no line.
    EXPECT_EQ(lineas, QStringList({u"Notas de FrmNmVolan"_s, u"Tema: Revisión de nómina"_s,
                                   u"1: Revisar horas extra"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, NotasCorreo, ::testing::Values("SQLite", "PG"));
