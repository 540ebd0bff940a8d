// The pay-slip run of all employees of the demo's first company (Procesar on the server stand-in,
// its two packets read back as the client reads them) against one SQL query that computes the same
// slips, lines and totals in the engine's own shell (sqlite3, psql), in alternating rounds, best of
// each. Prints the ratio at 1,000 and 10,000 employees and the growth from one to the other; the
// goals are a ratio of at most 3 and a growth of at most 11.
//   bench_payslip_run [SQLite|PG] [rounds=5] [employees=1000] [employees=10000]
// PG takes its server from VELKOR_PG_CONNINFO, else from tests/support/pg-server started on the
// build folder's "pg" folder.
#include "platform/com/ComInit.h"
#include "platform/com/DCOMConnection.h"
#include "platform/db/DataPacketReader.h"
#include "platform/rtl/DateUtils.h"
#include "suite/appserver/server/Registration.h"
#include "suite/demo/DemoDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString Employees =
    u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT FROM NM_CONTR A, BI_EMPLE B "
    "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = 1 ORDER BY A.COD_EMPL, A.NRO_CONT"_s;

// Every slip line with its slip's heading and the slip's totals, in the slips' order.
const char* const PeerQuery = R"(
SELECT K.COD_EMPL, K.NRO_CONT, TRIM(E.NOM_EMPL) || ' ' || TRIM(E.APE_EMPL), G.NOM_EMPR, S.NOM_CARE, A.NOM_AREA,
       K.NRO_CUEN, K.SUE_BASI, C.NOM_CONC, F.CAN_CONC,
       CASE WHEN C.TIP_CONC = 'I' THEN F.VAL_CONC ELSE 0 END, CASE WHEN C.TIP_CONC = 'I' THEN 0 ELSE F.VAL_CONC END,
       F.SAL_CONC, COALESCE(C.TIP_CONC, 'D'),
       SUM(CASE WHEN C.TIP_CONC = 'I' THEN F.VAL_CONC ELSE 0 END) OVER W,
       SUM(CASE WHEN C.TIP_CONC = 'I' THEN 0 ELSE F.VAL_CONC END) OVER W
FROM NM_CONTR K
JOIN BI_EMPLE E ON E.COD_EMPR = K.COD_EMPR AND E.COD_EMPL = K.COD_EMPL
JOIN NM_PRENO F ON F.COD_EMPR = K.COD_EMPR AND F.COD_EMPL = K.COD_EMPL AND F.NRO_CONT = K.NRO_CONT
LEFT JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR AND C.COD_CONC = F.COD_CONC
LEFT JOIN GN_EMPRE G ON G.COD_EMPR = K.COD_EMPR
LEFT JOIN NM_CAREL S ON S.COD_EMPR = K.COD_EMPR AND S.COD_CARE = K.COD_CARE
LEFT JOIN NM_AREAS A ON A.COD_EMPR = K.COD_EMPR AND A.COD_AREA = K.COD_AREA
WHERE K.COD_EMPR = 1 AND F.FEC_LIQU >= '2026-03-01' AND F.FEC_LIQU < '2026-04-01' AND F.TIP_NOMI IN ('N', 'E')
WINDOW W AS (PARTITION BY K.COD_EMPL, K.NRO_CONT)
ORDER BY K.COD_EMPL, K.NRO_CONT, F.FEC_LIQU, F.TIP_NOMI, F.COD_CONC;
)";

const QString Password = u"clave del banco de pruebas"_s;  // the demo users' password in this run

struct TTimes {
    double Ours = std::numeric_limits<double>::max();
    double Peer = std::numeric_limits<double>::max();
};

class TBench {
public:
    TBench(const QString& Driver, int Employees) : FDatabase(Driver) {
        if (!FDatabase.SkipReason().isEmpty()) qFatal("%s", qPrintable(FDatabase.SkipReason()));
        TDemoOptions options;
        options.Employees = 2 * Employees;  // half of the demo's employees work for the first company
        options.Month = QDate(2026, 3, 1);
        options.Password = Password;
        const auto database = FDatabase.Connect();
        const TDemoSummary summary = GenerateDemoDatabase(*database, options);
        // The planner's statistics, as the server's background maintenance would have them.
        if (Driver == u"PG"_s) database->Exec(u"ANALYZE"_s);
        std::printf("%s: %d employees, %d contracts, %d figures\n", qPrintable(Driver), summary.Employees,
                    summary.Contracts, summary.Figures);
        qputenv("VELKOR_COM_REGISTRY", FFolder.filePath(u"com.ini"_s).toUtf8());
        qputenv("VELKOR_APPSERVER_DRIVER", Driver.toUtf8());
        qputenv("VELKOR_APPSERVER_DATABASE", FDatabase.Database().toUtf8());
        qputenv("VELKOR_APPSERVER_CLIENT_ROLE", FDatabase.ClientRole().toUtf8());
        RegisterAppServer(QStringLiteral(VELKOR_APPSERVER_LIBRARY));
        FConnection.SetServerName(QString::fromLatin1(AppServerProgID));
        FSession = Login();
    }

    // Seconds of one run; Lines gets the concept lines.
    double Ours(qsizetype& Lines) {
        QElapsedTimer timer;
        timer.start();
        Variant in = VarArrayOf({Employees, false, Day(2026, 3, 1), Day(2026, 3, 31), false, u"NM_PRENO"_s,
                                 u"'N', 'E'"_s, short(0), false, false, false, u""_s, u""_s, u""_s, 0, FSession,
                                 (unsigned char)1}),
                out, msg;
        FConnection.AppServer().Invoke(u"Procesar"_s, {in, out, msg});
        if (!VarIsArray(out)) qFatal("Procesar failed: %s", qPrintable(msg.AsString()));
        const TDataPacket datos = ReadDataPacket(out[0].AsString().toUtf8());
        const TDataPacket conceptos = ReadDataPacket(out[1].AsString().toUtf8());
        const double seconds = timer.nsecsElapsed() / 1e9;
        Lines = qsizetype(conceptos.RowCount());
        return seconds;
    }

    double Peer(qsizetype& Lines) {
        QProcess shell;
        const bool pg = FDatabase.DriverName() == u"PG"_s;
        QElapsedTimer timer;
        timer.start();
        if (pg)
            shell.start(u"psql"_s, {u"-X"_s, u"-A"_s, u"-t"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, FDatabase.Database()});
        else
            shell.start(u"sqlite3"_s, {FDatabase.Database()});
        shell.write(PeerQuery);
        shell.closeWriteChannel();
        QByteArray rows;
        while (shell.state() != QProcess::NotRunning || shell.bytesAvailable() > 0) {
            shell.waitForReadyRead(100);
            rows += shell.readAllStandardOutput();
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (shell.exitCode() != 0) qFatal("shell failed: %s", shell.readAllStandardError().constData());
        Lines = rows.count('\n');
        return seconds;
    }

    TTimes Best(int Rounds) {
        TTimes best;
        for (int round = 0; round < Rounds; ++round) {
            qsizetype ours = 0, peer = 0;
            best.Ours = std::min(best.Ours, Ours(ours));
            best.Peer = std::min(best.Peer, Peer(peer));
            if (ours != peer) qFatal("the run gave %lld lines, the query %lld", qlonglong(ours), qlonglong(peer));
        }
        return best;
    }

private:
    static Variant Day(int Y, int M, int D) { return Variant::FromDate(EncodeDate(Y, M, D)); }

    int Login() {
        Variant start = VarArrayOf({u"IniciarSesion"_s, u"NOMINA"_s, Password, u"VNmVolan"_s}), token;
        if (FConnection.AppServer().Invoke(u"Generic"_s, {start, token}).AsInteger() != 0) qFatal("no menu session");
        Variant in = VarArrayOf({token[1].AsString(), u"NOMINA"_s, u"dato2"_s, u"C"_s, 1, u"VNmVolan"_s,
                                 u"127.0.0.1"_s, u"DCOM"_s}),
                out, msg;
        if (FConnection.AppServer().Invoke(u"ProgramLogin"_s, {in, out, msg}).AsInteger() != 0)
            qFatal("login failed: %s", qPrintable(msg.AsString()));
        return out[12].AsInteger();
    }

    TTestDatabase FDatabase;
    QTemporaryDir FFolder;
    TDCOMConnection FConnection{nullptr};
    int FSession = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString driver = argc > 1 ? QString::fromLatin1(argv[1]) : u"SQLite"_s;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    CoInitialize();
    double ratios[2] = {}, ours[2] = {};
    const int sizes[2] = {argc > 3 ? std::atoi(argv[3]) : 1000, argc > 4 ? std::atoi(argv[4]) : 10000};
    for (int i = 0; i < 2; ++i) {
        TBench bench(driver, sizes[i]);
        const TTimes t = bench.Best(rounds);
        ratios[i] = t.Ours / t.Peer;
        ours[i] = t.Ours;
        std::printf("%d employees: run %.3f s, query %.3f s: ratio %.2f (best of %d alternating rounds)\n", sizes[i],
                    t.Ours, t.Peer, ratios[i], rounds);
        std::fflush(stdout);
    }
    std::printf("growth %d -> %d employees: %.2f (goal: at most %.1f)\n", sizes[0], sizes[1], ours[1] / ours[0],
                1.1 * sizes[1] / sizes[0]);
    std::printf("ratio: %.2f at %d, %.2f at %d employees (goal: at most 3)\n", ratios[0], sizes[0], ratios[1], sizes[1]);
    CoUninitialize();
    return 0;
}
