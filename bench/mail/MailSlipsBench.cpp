// Mails slips as PDFs through the application server's mailing to the tests' SMTP peer over one
// STARTTLS session, then sends the same messages, as the peer stored them, with Python's smtplib
// over one STARTTLS session to the same peer; prints both times and the ratio. Then draws the same
// slips one PDF each, as the mailing does, and all in one printed report, and prints the time per
// slip of each.
//   bench_mail_slips [slips=1000]
#include "platform/db/DataPacketReader.h"
#include "platform/rtl/DateUtils.h"
#include "suite/appserver/server/PayslipMail.h"
#include "suite/appserver/server/PayslipRun.h"
#include "suite/appserver/server/SlipPdf.h"
#include "suite/demo/DemoDatabase.h"
#include "tests/platform/mail/SmtpPeer.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const TDateTime Start = EncodeDate(2026, 3, 1);
const TDateTime End = EncodeDate(2026, 3, 31);

[[noreturn]] void Fail(const QString& Message) {
    std::fprintf(stderr, "bench_mail_slips: %s\n", qPrintable(Message));
    std::exit(1);
}

// The run's two packets for company 1's employees with an address, the first Slips of them.
std::pair<TDataPacket, TDataPacket> RunPackets(TSqlConnection& Db, const TSessionPolicy& Policy, int Slips) {
    const TServerSession& Session = Policy.Require();
    const Variant in = VarArrayOf(
        {u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT FROM NM_CONTR A, BI_EMPLE B "
         "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = 1 AND B.BOX_MAIL LIKE '%@%' "
         "ORDER BY A.COD_EMPL, A.NRO_CONT"_s,
         false, Variant::FromDate(Start), Variant::FromDate(End), false, u"NM_PRENO"_s, u"'N', 'E'"_s, short(0), false,
         false, false, u""_s, u""_s, u""_s, 0, Session.SessionID, (unsigned char)1});
    Variant out, msg;
    RunPayslips(Db, Policy, TRemoteArray(u"Procesar"_s, in, 17, 17), out, msg);
    const TDataPacket datos = ReadDataPacket(out[0].AsString().toUtf8());
    const TDataPacket conceptos = ReadDataPacket(out[1].AsString().toUtf8());
    if (int(datos.RowCount()) < Slips)
        Fail(u"the demo database has only %1 slips to mail"_s.arg(datos.RowCount()));
    TDataPacket firstDatos(datos.Fields()), firstConceptos(conceptos.Fields());
    QSet<double> kept;
    for (int r = 0; r < Slips; ++r) {
        firstDatos.AppendRow(rsUnmodified, datos.RowValues(r));
        kept.insert(datos.Value(r, datos.IndexOfField(u"COD_EMPL"_s)).AsDouble());
    }
    const int employee = conceptos.IndexOfField(u"EMPLEADO"_s);
    for (size_t r = 0; r < conceptos.RowCount(); ++r)
        if (kept.contains(conceptos.Value(r, employee).AsDouble()))
            firstConceptos.AppendRow(rsUnmodified, conceptos.RowValues(r));
    return {firstDatos, firstConceptos};
}

double SmtplibSeconds(const SmtpPeer& Peer, int Count) {
    QProcess python;
    python.start(QStringLiteral(VELKOR_SOURCE_DIR "/bench/mail/send-eml.py"),
                 {u"--dir"_s, QFileInfo(Peer.CaFile()).path(), u"--port"_s, QString::number(Peer.Port()), u"--count"_s,
                  QString::number(Count)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        Fail(u"smtplib failed: "_s + QString::fromUtf8(python.readAllStandardError()));
    return python.readAllStandardOutput().trimmed().toDouble();
}

// The packets in batches of the mailing's size, as the mailing hands them to the PDF drawing.
std::vector<std::pair<TDataPacket, TDataPacket>> Batches(const TDataPacket& Datos, const TDataPacket& Conceptos) {
    const int employee = Conceptos.IndexOfField(u"EMPLEADO"_s);
    std::vector<std::pair<TDataPacket, TDataPacket>> batches;
    for (size_t from = 0; from < Datos.RowCount(); from += PayslipPdfBatch) {
        TDataPacket batch(Datos.Fields()), lines(Conceptos.Fields());
        QSet<double> codes;
        for (size_t r = from; r < std::min(Datos.RowCount(), from + PayslipPdfBatch); ++r) {
            batch.AppendRow(rsUnmodified, Datos.RowValues(r));
            codes.insert(Datos.Value(r, Datos.IndexOfField(u"COD_EMPL"_s)).AsDouble());
        }
        for (size_t c = 0; c < Conceptos.RowCount(); ++c)
            if (codes.contains(Conceptos.Value(c, employee).AsDouble())) lines.AppendRow(rsUnmodified, Conceptos.RowValues(c));
        batches.emplace_back(std::move(batch), std::move(lines));
    }
    return batches;
}

// Seconds to draw each slip of the batches as a PDF of its own, in memory, as the mailing does.
double OnePdfEach(TSlipPdf& Pdf, const std::vector<std::pair<TDataPacket, TDataPacket>>& Batches, int Slips) {
    QElapsedTimer timer;
    timer.start();
    size_t documents = 0;
    for (const auto& [datos, conceptos] : Batches) documents += Pdf.WriteEach(datos, conceptos).size();
    const double seconds = timer.elapsed() / 1000.0;
    if (documents != size_t(Slips))
        Fail(u"%1 PDFs for %2 slips"_s.arg(documents).arg(Slips));
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int slips = argc > 1 ? std::atoi(argv[1]) : 1000;
    SmtpPeer peer({u"--lifetime"_s, u"1800"_s});
    if (peer.Port() == 0)
        Fail(u"the SMTP peer did not start"_s);
    qputenv("VELKOR_APPSERVER_MAIL_CA", peer.CaFile().toUtf8());

    QTemporaryDir folder;
    const auto db = TSqlConnection::Open(u"SQLite"_s, folder.filePath(u"bench.db"_s));
    TDemoOptions options;
    options.Employees = slips * 3 + 40;
    options.Month = QDate(2026, 3, 1);
    options.MailHost = u"127.0.0.1"_s;
    options.MailPort = peer.Port();
    GenerateDemoDatabase(*db, options);
    TSessionPolicy policy(*db);
    TServerSession& session = policy.Session();
    session.LoggedIn = true;
    session.UserType = u"C"_s;
    session.User = u"NOMINA"_s;
    session.Program = u"VNmVolan"_s;
    session.Company = 1;
    session.SessionID = 1;
    const auto [datos, conceptos] = RunPackets(*db, policy, slips);

    TPayslipMailParams params;
    params.Subject = u"Desprendible de nómina"_s;
    params.Greeting = u"Estimado(a):"_s;
    params.Body = u"Adjunto encontrará su desprendible de nómina.\r\n"_s;
    params.Format = 1;
    params.Start = Start;
    params.End = End;
    QElapsedTimer timer;
    timer.start();
    const int errors = MailPayslips(*db, session, params, datos, conceptos, [](int, int, double, const QString&) {});
    const double ours = timer.elapsed() / 1000.0;
    if (errors != 0 || peer.Received() != slips)
        Fail(u"%1 slips logged errors, %2 arrived"_s.arg(errors).arg(peer.Received()));
    std::printf("ours:     %d slips mailed as PDF in %.2f s (%.1f ms per slip)\n", slips, ours, ours * 1000 / slips);
    std::fflush(stdout);
    const double smtplib = SmtplibSeconds(peer, slips);
    std::printf("smtplib:  the same %d messages in %.2f s\n", slips, smtplib);
    std::printf("ratio:    %.2fx the peer's time (goal: at most 2)\n", ours / smtplib);

    // Best of three alternating rounds: other work on the machine slows single rounds.
    TSlipPdf pdf(false, TSlipScript::Periodo(Start, End));
    const auto batches = Batches(datos, conceptos);
    double each = 1e9, printed = 1e9;
    for (int round = 0; round < 3; ++round) {
        each = std::min(each, OnePdfEach(pdf, batches, slips));
        timer.restart();
        QBuffer all;
        all.open(QIODevice::WriteOnly);
        pdf.Write(datos, conceptos, all);
        printed = std::min(printed, timer.elapsed() / 1000.0);
    }
    std::printf("render:   one PDF per slip %.2f ms per slip; the printed report %.2f ms per slip; ratio %.2f "
                "(goal: at most 1; best of 3 alternating rounds)\n",
                each * 1000 / slips, printed * 1000 / slips, each / printed);
    return 0;
}
