/*
 * Runs the server's payroll method Procesar with mailing switched on and checks what an SMTP peer
 * started by the test received. The fixture makes the peer's CA known before the server starts,
 * stores the sender's mailbox and points company 1 at the peer; a test then logs in, runs Procesar
 * and reads the peer's message summaries and the server's log lines. Expected works out from the
 * database, independently of the run, which slips should arrive and in which order, so message i +
 * 1 is compared with expected[i]. The tests cover HTML and PDF slips, refused and malformed
 * addresses, a dropped connection, a peer without STARTTLS and the progress shown meanwhile.
 */
#include "tests/platform/mail/SmtpPeer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/AppServerFixture.h"

#include "platform/db/DataPacketReader.h"
#include "platform/report/DisplayFormat.h"
#include "platform/rtl/DateUtils.h"
#include "suite/appserver/server/SlipPdf.h"

#include <QBuffer>
#include <QJsonArray>
#include <QThread>

#include <atomic>
#include <thread>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString Sender = u"nomina@example.com"_s;
// Password and subject hold letters outside ASCII, so the login and the header encoding are tested
// with them too.
const QString SenderPassword = u"clave-nómina"_s;
const QString Subject = u"Desprendible de marzo — nómina"_s;
const QString Greeting = u"Estimado(a):"_s;
// The line ends are CRLF because the received text is compared with this one character for
// character.
const QString Body = u"Adjunto encontrará su desprendible.\r\nCordialmente, Recursos Humanos.\r\n"_s;

// The query Procesar runs for its employees. Its order, employee then contract, must stay the same
// as in Expected, since the tests match messages to slips by position.
const QString CompanyOne =
    u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT FROM NM_CONTR A, BI_EMPLE B "
    "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = 1 ORDER BY A.COD_EMPL, A.NRO_CONT"_s;

// One slip the run should mail, with what the database says of it.
struct TExpected {
    QString Address;
    QString Name;
    QString Contract;
    double Employee;
    // Income less all other concepts, unformatted; Money turns it into the text to look for.
    double Net;
    QStringList Concepts;
};

QString SavePdf(const QByteArray& Pdf, const QTemporaryDir& Folder, const QString& Name = u"slip.pdf"_s) {
    const QString path = Folder.filePath(Name);
    // The file is closed when the function returns, so the PDF is completely on disk before
    // another program opens the path. Writing to the same name again replaces the content.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Pdf);
    return path;
}

// The leading :: picks the global function that takes a path; without it this one would hide that
// name.
QString PdfText(const QByteArray& Pdf, const QTemporaryDir& Folder) { return ::PdfText(SavePdf(Pdf, Folder)); }

// The pages of a PDF rendered at 40 dpi, as PNG files' bytes.
QList<QByteArray> PdfPages(const QByteArray& Pdf, const QTemporaryDir& Folder, const QString& Name) {
    const QString pdf = SavePdf(Pdf, Folder, Name + u".pdf"_s);
    // pdftoppm writes one file per page, named from the prefix and the page number. Give each PDF
    // in a folder its own Name, or pages left by a longer one would be read as part of a shorter
    // one.
    PopplerOutput(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, pdf, Folder.filePath(Name)});
    QList<QByteArray> pages;
    for (int page = 1;; ++page) {
        QFile png(Folder.filePath(u"%1-%2.png"_s.arg(Name).arg(page)));
        // The first number without a file ends the list. If nothing was rendered the list is
        // empty, which callers have to check before they compare two lists.
        if (!png.open(QIODevice::ReadOnly))
            return pages;
        pages << png.readAll();
    }
}

// The rows of one slip of the run's packets, in their layouts.
std::pair<TDataPacket, TDataPacket> OneSlip(const TDataPacket& Datos, const TDataPacket& Conceptos, double Employee,
                                            const QString& Contract) {
    // Both packets start empty with the fields of the originals, so the drawer finds the same
    // layout as in the full run. Without a match they stay empty.
    TDataPacket datos(Datos.Fields()), conceptos(Conceptos.Fields());
    for (size_t r = 0; r < Datos.RowCount(); ++r)
        if (Datos.Value(r, Datos.IndexOfField(u"COD_EMPL"_s)).AsDouble() == Employee &&
            Datos.Value(r, Datos.IndexOfField(u"NRO_CONT"_s)).AsString().trimmed() == Contract)
            datos.AppendRow(rsUnmodified, Datos.RowValues(r));
    // The concept rows carry the same key under other field names, EMPLEADO and CONTRATO.
    // Contracts are trimmed because TExpected holds them trimmed.
    for (size_t r = 0; r < Conceptos.RowCount(); ++r)
        if (Conceptos.Value(r, Conceptos.IndexOfField(u"EMPLEADO"_s)).AsDouble() == Employee &&
            Conceptos.Value(r, Conceptos.IndexOfField(u"CONTRATO"_s)).AsString().trimmed() == Contract)
            conceptos.AppendRow(rsUnmodified, Conceptos.RowValues(r));
    return {datos, conceptos};
}

}  // namespace

// Gives each test a mailbox for the user NOMINA and helpers to run the payroll and read its
// traces. PointAt has to come before Procesar, and Procesar needs the session number LoginClerk
// gives.
class AppServerMail : public AppServer {
protected:
    void SetUp() override {
        // Before the server starts, which may be a process of its own: each test's peer puts its
        // CA there.
        FCa.emplace("VELKOR_APPSERVER_MAIL_CA", FCaFolder.filePath(u"ca.pem"_s).toUtf8());
        AppServer::SetUp();
        // A skip in the base class's SetUp returns from that function alone, so this one has to
        // ask before it uses FSql.
        if (IsSkipped()) return;
        FSql->Exec(u"UPDATE GN_USUAR SET USU_MBOX = :M, PAS_MBOX = :P WHERE COD_USUA = 'NOMINA'"_s,
                   {{u"M"_s, Sender}, {u"P"_s, SenderPassword}});
    }

    // The SMTP peer for company 1's mail settings, its CA trusted by the server. Sasl "S" logs
    // in by SASL, and NoLogin "S" with it not at all.
    void PointAt(const SmtpPeer& Peer, const QString& Sasl = u"N"_s, const QString& NoLogin = u"N"_s) {
        // USA_ETLS takes the Sasl letter and USA_GMAI the NoLogin letter. The port is the peer's
        // own, so the settings hold for that one peer.
        FSql->Exec(u"UPDATE GN_EMPRE SET SER_CORR = '127.0.0.1', PUE_RTOC = :PORT, USA_ETLS = :SASL, USA_GMAI = :NONE, "
                   "VER_TLSS = 0 WHERE COD_EMPR = 1"_s,
                   {{u"PORT"_s, Peer.Port()}, {u"SASL"_s, Sasl}, {u"NONE"_s, NoLogin}});
        if (QFile::exists(Peer.CaFile())) {  // a peer without STARTTLS has none
            // QFile::copy does not overwrite: a second call in the same test with a peer that has
            // a CA would fail here.
            ASSERT_TRUE(QFile::copy(Peer.CaFile(), FCaFolder.filePath(u"ca.pem"_s)));
        }
    }

    SmtpPeer Peer(const QStringList& More = {}) {
        // More comes after the login options and sets the peer's misbehaviour, such as refusing an
        // address or dropping the connection.
        return SmtpPeer(QStringList{u"--user"_s, Sender, u"--password"_s, SenderPassword} + More);
    }

    // Format 0 mails HTML and 1 a PDF attachment. The connection is a parameter so that a worker
    // thread can run the payroll on its own.
    int Procesar(TDCOMConnection& Connection, int Session, int Format, QString& Message, bool NoSalary = false) {
        // The server reads these values by position, so their order is the interface. The second
        // one, true, asks for mailing; the same call with false returns the data packets instead.
        Variant in = VarArrayOf({CompanyOne, true, Date(QDate(2026, 3, 1)), Date(QDate(2026, 3, 31)), false,
                                 u"NM_PRENO"_s, u"'N', 'E'"_s, short(0), false, NoSalary, false, Body, Subject, Greeting,
                                 Format, Session, (unsigned char)1}),
                out, msg;
        const int answer = Connection.AppServer().Invoke(u"Procesar"_s, {in, out, msg}).AsInteger();
        Message = msg.AsString();
        return answer;
    }

    // Company 1's contracts with March figures and an address, in the run's order.
    std::vector<TExpected> Expected() {
        // Inner joins drop contracts without figures in March, and the LIKE drops employees
        // without an address. The period ends before 1 April, so a time of day on the 31st is
        // still inside. Net example: income of 1000 and a deduction of 80 give 1000 - 80 = 920.
        const TSqlResult slips = FSql->Query(
            u"SELECT B.BOX_MAIL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT, A.COD_EMPL, "
            "SUM(CASE WHEN C.TIP_CONC = 'I' THEN F.VAL_CONC ELSE -F.VAL_CONC END) "
            "FROM NM_CONTR A JOIN BI_EMPLE B ON B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL "
            "JOIN NM_PRENO F ON F.COD_EMPR = A.COD_EMPR AND F.COD_EMPL = A.COD_EMPL AND F.NRO_CONT = A.NRO_CONT "
            "JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR AND C.COD_CONC = F.COD_CONC "
            "WHERE A.COD_EMPR = 1 AND F.TIP_NOMI IN ('N', 'E') AND F.FEC_LIQU >= :D1 AND F.FEC_LIQU < :D2 "
            "AND B.BOX_MAIL LIKE '%@%' GROUP BY B.BOX_MAIL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT, A.COD_EMPL "
            "ORDER BY A.COD_EMPL, A.NRO_CONT"_s,
            {{u"D1"_s, Date(QDate(2026, 3, 1))}, {u"D2"_s, Date(QDate(2026, 4, 1))}});
        std::vector<TExpected> out;
        for (const auto& r : slips.Rows) {
            // Names and contracts are trimmed so that padding from the columns does not reach the
            // comparisons; first name and surname are joined with one blank, as the greeting shows
            // them.
            TExpected e{r[0].AsString().trimmed(), r[1].AsString().trimmed() + u" "_s + r[2].AsString().trimmed(),
                        r[3].AsString().trimmed(), r[4].AsDouble(), r[5].AsDouble(), {}};
            // The concepts of this one contract, each name once however many figures it has. The
            // key values go in as read, untrimmed.
            const TSqlResult names = FSql->Query(
                u"SELECT DISTINCT C.NOM_CONC FROM NM_PRENO F JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR AND "
                "C.COD_CONC = F.COD_CONC WHERE F.COD_EMPR = 1 AND F.COD_EMPL = :E AND F.NRO_CONT = :K AND "
                "F.TIP_NOMI IN ('N', 'E') AND F.FEC_LIQU >= :D1 AND F.FEC_LIQU < :D2"_s,
                {{u"E"_s, r[4]}, {u"K"_s, r[3]}, {u"D1"_s, Date(QDate(2026, 3, 1))}, {u"D2"_s, Date(QDate(2026, 4, 1))}});
            for (const auto& n : names.Rows) e.Concepts << n[0].AsString().trimmed();
            out.push_back(e);
        }
        return out;
    }

    QStringList LogLines(int Session) {
        QStringList lines;
        // RMT_ERRO gives the lines a fixed order, which the test of refused addresses needs when
        // it reads them by index.
        for (const auto& r : FSql->Query(u"SELECT TXT_ERRO FROM GN_DLOGE WHERE COD_EMPR = 1 AND RMT_LOGP = :S "
                                         "ORDER BY RMT_ERRO"_s,
                                         {{u"S"_s, Session}})
                                 .Rows)
            lines << r[0].AsString();
        return lines;
    }

    static QString Money(double Value) { return FormatNumber(MoneyFormat, Value); }

    // Declared before FCa and so destroyed after it: the folder outlives the variable that names a
    // file in it.
    QTemporaryDir FCaFolder;
    // Optional because it is filled in SetUp, just before the server starts, and not when the
    // fixture is constructed.
    std::optional<ScopedEnv> FCa;
};

TEST_P(AppServerMail, HtmlSlipsReachEachEmployeeOnOneSession) {
    SmtpPeer peer = Peer();
    PointAt(peer);
    const int session = LoginClerk(FConnection);
    const std::vector<TExpected> expected = Expected();
    ASSERT_GE(expected.size(), 3u) << "the demo's company 1 has employees with addresses";
    QString message;
    Procesar(FConnection, session, 0, message);

    // An assertion, because the summaries are read by number below and must exist. On a mismatch
    // the server's log lines are printed, with carriage returns made visible as ~.
    ASSERT_EQ(peer.Received(), int(expected.size())) << LogLines(session).join(u"#"_s).replace(u"\r"_s, u"~"_s).toStdString();
    QSet<int> sessions;
    for (int i = 0; i < int(expected.size()); ++i) {
        const TExpected& e = expected[i];
        const QJsonObject mail = peer.Summary(i + 1);
        SCOPED_TRACE(e.Address.toStdString());
        EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray({e.Address}));
        EXPECT_EQ(mail[u"mail_from"_s].toString(), Sender);
        EXPECT_EQ(mail[u"login"_s].toString(), Sender);
        EXPECT_EQ(mail[u"headers"_s][u"Subject"_s].toString(), Subject);
        const QJsonObject texts = mail[u"texts"_s].toObject();
        const QString plain = texts[u"text/plain"_s].toString();
        // Compared from the start, with room for more text after the body.
        EXPECT_TRUE(plain.startsWith(Greeting + u" "_s + e.Name + u"\r\n\r\n"_s + Body)) << plain.toStdString();
        const QString html = texts[u"text/html"_s].toString();
        EXPECT_TRUE(html.contains(u"<p>"_s + Greeting + u" "_s + e.Name + u"</p>"_s)) << html.toStdString();
        for (const QString& line : e.Concepts) EXPECT_TRUE(html.contains(line)) << line.toStdString();
        EXPECT_TRUE(html.contains(u"<td>Neto</td><td>%1</td>"_s.arg(Money(e.Net)))) << html.toStdString();
        // The salary shows because NoSalary is left false; the PDF test passes true and expects
        // the word to be missing.
        EXPECT_TRUE(html.contains(u"Salario"_s));
        EXPECT_TRUE(mail[u"attachments"_s].toArray().isEmpty());
        // The peer numbers its sessions. Collecting the numbers in a set leaves one entry if all
        // the messages came over the same connection.
        sessions.insert(mail[u"session"_s].toInt());
    }
    EXPECT_EQ(sessions.size(), 1) << "one SMTP session for the whole run";
    // Nothing was logged about the mail.
    for (const QString& line : LogLines(session)) EXPECT_FALSE(line.contains(u"desprendible de"_s)) << line.toStdString();
}

TEST_P(AppServerMail, PdfSlipsHoldTheNameAndTheNet) {
    SmtpPeer peer = Peer();
    PointAt(peer, u"S"_s);  // SASL login
    const int session = LoginClerk(FConnection);
    const std::vector<TExpected> expected = Expected();
    QString message;
    // Format 1 attaches PDFs, and the last argument hides the salary.
    Procesar(FConnection, session, 1, message, true);

    ASSERT_EQ(peer.Received(), int(expected.size())) << LogLines(session).join(u"#"_s).replace(u"\r"_s, u"~"_s).toStdString();
    QTemporaryDir folder;
    for (int i = 0; i < int(expected.size()); ++i) {
        const TExpected& e = expected[i];
        const QJsonObject mail = peer.Summary(i + 1);
        SCOPED_TRACE(e.Address.toStdString());
        EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray({e.Address}));
        // The whole body is compared, not just its beginning: with the slip attached, the greeting
        // and the body are all the text there is.
        EXPECT_EQ(mail[u"body"_s].toString(), Greeting + u" "_s + e.Name + u"\r\n\r\n"_s + Body);
        const QJsonArray attachments = mail[u"attachments"_s].toArray();
        ASSERT_EQ(attachments.size(), 1);
        EXPECT_EQ(attachments[0][u"type"_s].toString(), u"application/pdf"_s);
        EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"Desprendible %1 2026-03-01 a 2026-03-31.pdf"_s.arg(e.Name));
        const QString text = PdfText(QByteArray::fromBase64(attachments[0][u"data"_s].toString().toLatin1()), folder);
        EXPECT_TRUE(text.contains(e.Name)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Neto"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(Money(e.Net))) << text.toStdString();
        EXPECT_FALSE(text.contains(u"Salario"_s)) << "the salary is hidden";
        for (const TExpected& other : expected) {
            // Names contained in this employee's own are passed over. That covers the slip itself,
            // and also an employee with two contracts, whose name rightly appears in both slips.
            if (!e.Name.contains(other.Name)) {
                EXPECT_FALSE(text.contains(other.Name)) << "another employee's slip in the attachment";
            }
        }
    }
}

TEST_P(AppServerMail, APdfSlipLooksAsTheSlipDrawnAlone) {
    SmtpPeer peer = Peer();
    PointAt(peer, u"S"_s);
    const int session = LoginClerk(FConnection);
    const std::vector<TExpected> expected = Expected();
    QString message;
    Procesar(FConnection, session, 1, message, true);
    ASSERT_EQ(peer.Received(), int(expected.size()));
    // The same run without mail answers its packets.
    Variant in = VarArrayOf({CompanyOne, false, Date(QDate(2026, 3, 1)), Date(QDate(2026, 3, 31)), false, u"NM_PRENO"_s,
                             u"'N', 'E'"_s, short(0), false, true, false, u""_s, u""_s, u""_s, 0, session, (unsigned char)1}),
            out, msg;
    // With mailing off the answer brings the packets: out[0] with a row per slip and out[1] with
    // the concept rows. NoSalary stays true, so both runs work on the same data.
    FConnection.AppServer().Invoke(u"Procesar"_s, {in, out, msg});
    ASSERT_TRUE(VarIsArray(out));
    const TDataPacket datos = ReadDataPacket(out[0].AsString().toUtf8());
    const TDataPacket conceptos = ReadDataPacket(out[1].AsString().toUtf8());

    // One drawer makes all the slips below, so anything it carried over from one slip to the next
    // would show. The period text has to match the one on the mailed slips, or the pages differ.
    TSlipPdf alone(true, u"De 01/mar/2026 al 31/mar/2026"_s);
    QTemporaryDir folder;
    for (int i = 0; i < int(expected.size()); ++i) {
        SCOPED_TRACE(expected[i].Name.toStdString());
        const auto [one, lines] = OneSlip(datos, conceptos, expected[i].Employee, expected[i].Contract);
        // Employee and contract together must pick a single slip; otherwise the page comparison
        // would be between different things.
        ASSERT_EQ(one.RowCount(), 1u);
        QBuffer drawn;
        drawn.open(QIODevice::WriteOnly);
        alone.Write(one, lines, drawn);
        // The rendered pages are compared and not the files, so differences inside the PDFs that
        // cannot be seen do not matter.
        const QList<QByteArray> mailed = PdfPages(
            QByteArray::fromBase64(peer.Summary(i + 1)[u"attachments"_s].toArray()[0][u"data"_s].toString().toLatin1()),
            folder, u"mailed%1"_s.arg(i));
        // Two empty lists are equal, so without this check a failed rendering would pass as a
        // match.
        ASSERT_FALSE(mailed.isEmpty());
        EXPECT_TRUE(mailed == PdfPages(drawn.data(), folder, u"alone%1"_s.arg(i))) << "the pages differ";
    }

    // A shorter pass after a longer one, with the same drawer, answers its own slip alone.
    ASSERT_EQ(alone.WriteEach(datos, conceptos).size(), datos.RowCount());
    const auto [one, lines] = OneSlip(datos, conceptos, expected.back().Employee, expected.back().Contract);
    const std::vector<QByteArray> again = alone.WriteEach(one, lines);
    ASSERT_EQ(again.size(), 1u);
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    alone.Write(one, lines, drawn);
    const QList<QByteArray> pages = PdfPages(again[0], folder, u"again"_s);
    EXPECT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages == PdfPages(drawn.data(), folder, u"again-alone"_s)) << "the pages differ";
}

TEST_P(AppServerMail, RefusedAndBadAddressesAreLoggedAndTheOthersStillArrive) {
    // Read before the address is spoiled, so the list still holds the address and the order the
    // run would have had.
    const std::vector<TExpected> expected = Expected();
    ASSERT_GE(expected.size(), 3u);
    const TExpected refused = expected[0], bad = expected[1];
    // The spoiled address still contains an @, so it resembles an address but has no domain.
    FSql->Exec(u"UPDATE BI_EMPLE SET BOX_MAIL = 'sin dominio@' WHERE COD_EMPR = 1 AND COD_EMPL = :E"_s,
               {{u"E"_s, bad.Employee}});
    SmtpPeer peer = Peer({u"--refuse"_s, refused.Address});
    PointAt(peer);
    const int session = LoginClerk(FConnection);
    QString message;
    // The answer is 1 as soon as slips could not be sent, even though the others went out.
    EXPECT_EQ(Procesar(FConnection, session, 0, message), 1);

    QStringList arrived;
    for (int i = 1; i <= peer.Received(); ++i) arrived << peer.Summary(i)[u"rcpt_tos"_s][0].toString();
    QStringList others;
    // Starts at 2 because the first two slips are the refused and the malformed one.
    for (size_t i = 2; i < expected.size(); ++i) others << expected[i].Address;
    EXPECT_EQ(arrived.join(u", "_s).toStdString(), others.join(u", "_s).toStdString());

    // Filtered because the run may log lines about other things than the mail.
    const QStringList lines = LogLines(session).filter(u"No se pudo enviar el desprendible"_s);
    ASSERT_EQ(lines.size(), 2) << lines.join(u"\n"_s).toStdString();
    const QString code = u"<b>%1:</b>  "_s;
    // Format 'f' with no decimals prints the employee code as a whole number; the default format
    // could give a long code an exponent.
    EXPECT_TRUE(lines[0].startsWith(code.arg(refused.Employee, 0, 'f', 0))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(refused.Name + u" a "_s + refused.Address)) << lines[0].toStdString();
    // The peer's own reply reaches the log, so the reason for the refusal can be read there. The
    // malformed address has a different text, which tells the two cases apart.
    EXPECT_TRUE(lines[0].contains(u"550 5.1.1 Mailbox unavailable"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(code.arg(bad.Employee, 0, 'f', 0))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u"Invalid recipient address"_s)) << lines[1].toStdString();
}

TEST_P(AppServerMail, ABrokenConnectionIsOpenedAgain) {
    SmtpPeer peer = Peer({u"--drop"_s, u"2"_s});
    PointAt(peer);
    const int session = LoginClerk(FConnection);
    const std::vector<TExpected> expected = Expected();
    QString message;
    Procesar(FConnection, session, 0, message);

    QStringList arrived;
    QSet<int> sessions;
    for (int i = 1; i <= peer.Received(); ++i) {
        arrived << peer.Summary(i)[u"rcpt_tos"_s][0].toString();
        sessions.insert(peer.Summary(i)[u"session"_s].toInt());
    }
    QStringList all;
    for (const TExpected& e : expected) all << e.Address;
    // The full list in its order means that nothing was lost and nothing arrived twice: a lost
    // message would shorten it and a repeated one lengthen it.
    EXPECT_EQ(arrived.join(u", "_s).toStdString(), all.join(u", "_s).toStdString()) << "the message on the broken connection went again";
    // The first connection and one replacement; the messages after the break share the new one.
    EXPECT_EQ(sessions.size(), 2);
    EXPECT_TRUE(LogLines(session).filter(u"No se pudo enviar el desprendible"_s).isEmpty());
}

TEST_P(AppServerMail, AServerWithoutStartTlsGetsNothing) {
    SmtpPeer peer = Peer({u"--no-starttls"_s});
    PointAt(peer);
    const int session = LoginClerk(FConnection);
    const std::vector<TExpected> expected = Expected();
    QString message;
    EXPECT_EQ(Procesar(FConnection, session, 1, message), 1);
    EXPECT_EQ(peer.Received(), 0);
    const QStringList lines = LogLines(session).filter(u"No se pudo enviar el desprendible"_s);
    // Each slip gets its own line although the cause is the same for all, so the log names every
    // employee left without mail.
    ASSERT_EQ(lines.size(), int(expected.size()));
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(u"Imposible conectar con el servidor \"127.0.0.1\""_s)) << line.toStdString();
        EXPECT_TRUE(line.contains(u"TLS"_s)) << line.toStdString();
        // The error text is built from the connection settings' failure, and the password must not
        // find its way into it.
        EXPECT_FALSE(line.contains(SenderPassword)) << line.toStdString();
    }
}

TEST_P(AppServerMail, ProgressCountsTheMailedSlips) {
    // The delay stretches the mailing so that the poll further down can catch more than one count.
    SmtpPeer peer({u"--delay"_s, u"0.15"_s});  // no login, as the demo's mail settings
    PointAt(peer, u"S"_s, u"S"_s);
    const int session = LoginClerk(FConnection);
    const int slips = int(Expected().size());
    std::atomic<bool> done{false};
    QString failure;
    std::thread worker = StartWorker(
        [&](TDCOMConnection& connection) {
            // Uses the connection handed to the worker, leaving FConnection to the test's own
            // thread.
            QString message;
            Procesar(connection, session, 1, message);  // the PDFs drawn off the GUI thread, as in the host
        },
        done, failure);
    // The statistics page polls the registry meanwhile.
    QSet<int> mailedCounts;
    const TSqlParams keys{{u"S"_s, session}};
    while (!done) {
        const TSqlResult r = FSql->Query(
            u"SELECT NRO_REGI, NUM_RGPR, DES_RGPR FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = :S"_s, keys);
        // The same row reports other stages of the run too; the description picks out the mailing,
        // where the count and the total refer to slips.
        if (!r.Rows.empty() && r.Rows[0][2].AsString() == u"Enviando desprendibles por correo electrónico"_s) {
            EXPECT_EQ(r.Rows[0][1].AsInteger(), slips);
            mailedCounts.insert(r.Rows[0][0].AsInteger());
        }
        QThread::msleep(20);
    }
    // The worker has to be finished before failure is read, since it is written from that thread.
    worker.join();
    EXPECT_EQ(failure, u""_s);
    EXPECT_EQ(peer.Received(), slips);
    EXPECT_FALSE(peer.Summary(slips)[u"attachments"_s].toArray().isEmpty());
    // Two different counts prove that the row moved during the mailing and was not just written at
    // its end.
    EXPECT_GE(mailedCounts.size(), 2) << "the mailing showed its progress";
    for (int count : mailedCounts) EXPECT_TRUE(count >= 1 && count <= slips) << count;
    // At the end the row counts the employees again, as the closing message reads it.
    Variant in = VarArrayOf({1, session}), out, msg;
    Call(u"Progreso"_s, {in, out, msg});
    // The final count covers all of the company's contracts, including those without an address,
    // so it can be higher than the number of slips mailed.
    EXPECT_EQ(out[2].AsInteger(), FSql->Query(u"SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1"_s).Rows[0][0].AsInteger());
}

// A derived fixture is a suite of its own and needs its own list of engines; each test above runs
// once per name.
INSTANTIATE_TEST_SUITE_P(Engines, AppServerMail, ::testing::Values("SQLite", "PG"));
