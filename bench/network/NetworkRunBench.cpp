// The pay-slip run of 1,000 employees over the network (velkor-appserver on 127.0.0.2, HTTPS)
// against the same run in-process, alternating, best of several rounds; and one remote call's
// round trip against a bare HTTPS request of the same size with libcurl on a kept connection,
// as the transport keeps its connections. Prints both ratios last; the goal for the run is at most 1.2.
//   bench_network_run [employees] [rounds]
#include "platform/com/ComWire.h"
#include "platform/com/DCOMConnection.h"
#include "platform/com/NetTransport.h"
#include "platform/db/DataPacketReader.h"
#include "platform/rtl/DateUtils.h"
#include "suite/appserver/server/Registration.h"
#include "suite/demo/DemoDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <curl/curl.h>
#include <functional>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The service binds to this address, its certificate is issued for it and the bare client's URL
// names it. The last two spell it out as literals, so all of them must change together or the TLS
// host check fails.
const QString Computer = u"127.0.0.2"_s;
const QString Password = u"clave del banco de pruebas"_s;  // the demo users' password in this run

Variant Day(int Y, int M, int D) { return Variant::FromDate(EncodeDate(Y, M, D)); }

using TCall = std::function<void(const QString& Method, TVariantArgs Args)>;

// The clerk's login with a menu session; answers the session id.
int LogIn(const TCall& Call) {
    // Two calls in a fixed order: Generic leaves a token in out[1], and ProgramLogin takes it as
    // the first element of its own array. The session id is element 12 of the answer.
    Variant in = VarArrayOf({u"IniciarSesion"_s, u"NOMINA"_s, Password, u"VNmVolan"_s}), out, msg;
    Call(u"Generic"_s, {in, out});
    Variant login = VarArrayOf({out[1], u"NOMINA"_s, u"dato2"_s, u"C"_s, 1, u"VNmVolan"_s, u"10.0.0.7"_s, u"DCOM"_s});
    Variant answer;
    Call(u"ProgramLogin"_s, {login, answer, msg});
    return answer[12].AsInteger();
}

// The lambda captures Server by value, so the returned function stays usable after the caller's
// argument is gone.
TCall Calls(const TDispatchRef& Server) {
    return [Server](const QString& Method, TVariantArgs Args) { Server.Invoke(Method, std::move(Args)); };
}

// Login and the run of every employee of company 1; answers the rows of the slips.
size_t Run(const QString& ComputerName) {
    // Each run makes its own connection and logs in again, so a measured run covers connecting,
    // login, the call and parsing the reply. An empty ComputerName gives the in-process run.
    TDCOMConnection connection(nullptr);
    connection.SetComputerName(ComputerName);
    connection.SetServerName(QString::fromLatin1(AppServerProgID));
    const TDispatchRef server = connection.AppServer();
    const int session = LogIn(Calls(server));
    Variant msg;
    Variant run = VarArrayOf({u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT FROM NM_CONTR A, BI_EMPLE B "
                              "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = 1 "
                              "ORDER BY A.COD_EMPL, A.NRO_CONT"_s,
                              false, Day(2026, 3, 1), Day(2026, 3, 31), false, u"NM_PRENO"_s, u"'N', 'E'"_s, short(0),
                              false, false, false, u""_s, u""_s, u""_s, 0, session, (unsigned char)1});
    Variant result;
    server.Invoke(u"Procesar"_s, {run, result, msg});
    // result[1] is the packet of concept lines, so the count is of slip lines, not of slips.
    return ReadDataPacket(result[1].AsString().toUtf8()).RowCount();
}

double Seconds(const std::function<void()>& Work) {
    QElapsedTimer clock;
    clock.start();
    Work();
    return clock.nsecsElapsed() / 1e9;
}

// Bytes posted with libcurl alone; the handle keeps its connection between posts.
class TBareClient {
public:
    TBareClient(std::string URL, std::string CAFile) : FURL(std::move(URL)), FCAFile(std::move(CAFile)) {}
    ~TBareClient() {
        // The handle goes first: libcurl does not copy the header list, so the list has to outlive
        // the handle that refers to it.
        curl_easy_cleanup(FCurl);
        curl_slist_free_all(FHeaders);
    }
    QByteArray Post(const QByteArray& Body) {
        // The write callback only appends, so without this a second post would return the first
        // reply with its own behind it.
        FReply.clear();
        curl_easy_setopt(FCurl, CURLOPT_URL, FURL.c_str());
        // libcurl keeps this pointer without copying the bytes. Body outlives the transfer because
        // curl_easy_perform runs within this same call.
        curl_easy_setopt(FCurl, CURLOPT_POSTFIELDS, Body.constData());
        curl_easy_setopt(FCurl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Body.size()));
        curl_easy_setopt(FCurl, CURLOPT_CAINFO, FCAFile.c_str());
        curl_easy_setopt(FCurl, CURLOPT_HTTPHEADER, FHeaders);
        curl_easy_setopt(FCurl, CURLOPT_WRITEDATA, &FReply);
        // The unary plus turns the lambda into a plain function pointer, which a variadic function
        // such as curl_easy_setopt needs. Returning fewer bytes than were delivered would make
        // libcurl abort the transfer.
        curl_easy_setopt(FCurl, CURLOPT_WRITEFUNCTION, +[](char* Data, size_t Size, size_t Count, void* Reply) {
            static_cast<QByteArray*>(Reply)->append(Data, qsizetype(Size * Count));
            return Size * Count;
        });
        if (const CURLcode code = curl_easy_perform(FCurl); code != CURLE_OK)
            throw Exception(QString::fromUtf8(curl_easy_strerror(code)));
        // Drops whatever precedes the first '<'. With no '<' in the reply, indexOf gives -1 and
        // mid returns all of it.
        return FReply.mid(FReply.indexOf('<'));
    }

private:
    CURL* FCurl = curl_easy_init();
    // "Expect:" with no value keeps libcurl from adding "Expect: 100-continue" to larger posts,
    // whose wait for an interim answer would distort the timing.
    curl_slist* FHeaders = curl_slist_append(curl_slist_append(nullptr, "Expect:"), "Content-Type: text/xml; charset=\"utf-8\"");
    std::string FURL, FCAFile;
    QByteArray FReply;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    // These are set before the service's environment is copied below, so this process and the
    // service share one registry and one database.
    qputenv("VELKOR_COM_REGISTRY", dir.filePath(u"com.ini"_s).toUtf8());
    qputenv("VELKOR_APPSERVER_DRIVER", "SQLite");
    qputenv("VELKOR_APPSERVER_DATABASE", dir.filePath(u"velkor.db"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_s).toUtf8());
    {
        // The block ends the life of db before the service starts on the same file.
        auto db = TSqlConnection::Open(u"SQLite"_s, dir.filePath(u"velkor.db"_s));
        TDemoOptions options;
        options.Employees = employees;
        options.Month = QDate(2026, 3, 1);
        options.Password = Password;
        GenerateDemoDatabase(*db, options);
    }
    QProcess::execute(QStringLiteral(VELKOR_TEST_CERTIFICATES), {dir.path(), u"server"_s, u"IP:127.0.0.2"_s});
    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELKOR_APPSERVER_ADDRESS"_s, Computer);
    // No port is fixed here; the service's first line of output tells which one it listens on.
    env.insert(u"VELKOR_APPSERVER_PORT"_s, u"0"_s);
    env.insert(u"VELKOR_APPSERVER_CERTIFICATE"_s, dir.filePath(u"server.pem"_s));
    env.insert(u"VELKOR_APPSERVER_KEY"_s, dir.filePath(u"server.key"_s));
    service.setProcessEnvironment(env);
    service.start(QStringLiteral(VELKOR_APPSERVER_PROGRAM), {});
    // The first output doubles as the sign that the service is up; 20 seconds without any ends the
    // benchmark with exit code 1.
    if (!service.waitForReadyRead(20000)) return 1;
    const int port = service.readLine().trimmed().toInt();
    const QString ca = dir.filePath(u"server-ca.pem"_s);
    // The server process finds the class on its first connection, so it can be registered now.
    RegisterAppServer(QStringLiteral(VELKOR_APPSERVER_LIBRARY), QString::number(port));
    TComNetworkSettings settings;
    settings.CAFile = ca;
    // Has to come before the first remote run, which needs this CA to accept the service's
    // certificate.
    WriteComNetworkSettings(settings);

    // Larger than any real time, so the first round always replaces it.
    double local = 1e9, remote = 1e9;
    size_t rows = 0;
    for (int r = 0; r < rounds; ++r) {
        local = std::min(local, Seconds([&] { rows = Run({}); }));
        remote = std::min(remote, Seconds([&] { Run(Computer); }));
    }
    std::printf("run of %d employees (%zu slip lines): in-process %.3f s, over the network %.3f s\n", employees, rows,
                local, remote);

    // The same call, once through the transport and once as the very bytes it sends, by libcurl alone.
    TDCOMConnection connection(nullptr);
    connection.SetComputerName(Computer);
    connection.SetServerName(QString::fromLatin1(AppServerProgID));
    const TDispatchRef server = connection.AppServer();
    // Logging in here, and through the bare client below, opens both connections before the
    // timing, so neither side's calls pay for a TLS handshake.
    LogIn(Calls(server));
    TBareClient bare("https://127.0.0.2:" + std::to_string(port) + "/com", ca.toStdString());
    // The reply names the created object, and every later InvokeRequest of the bare client is
    // addressed to it.
    const QString object = ReadCreateInstanceReply(bare.Post(CreateInstanceRequest(StringToGUID(QString::fromLatin1(AppServerClassID)))));
    // ReadInvokeReply puts the results into Args, which is how LogIn finds the token and the
    // session id in its own variables.
    LogIn([&](const QString& Method, TVariantArgs Args) { ReadInvokeReply(bare.Post(InvokeRequest(object, Method, Args)), Args); });
    Variant in = VarArrayOf({u"Eco"_s, QString(16 * 1024, u'x')}), out;
    // Built once, outside the timing: the bare side then measures the exchange alone, while the
    // remote call also pays for writing its request and reading its reply.
    const QByteArray same = InvokeRequest(object, u"Generic"_s, {in, out});
    double call = 1e9, plain = 1e9;
    qsizetype replySize = 0;
    // A single call is short, so it gets 20 times the rounds: 5 rounds make 100 calls of each
    // kind, and the fastest of each counts.
    for (int r = 0; r < rounds * 20; ++r) {
        call = std::min(call, Seconds([&] { server.Invoke(u"Generic"_s, {in, out}); }));
        plain = std::min(plain, Seconds([&] { replySize = bare.Post(same).size(); }));
    }
    std::printf("one call of %lld bytes answered with %lld: remote call %.2f ms, bare HTTPS request %.2f ms\n",
                qlonglong(same.size()), qlonglong(replySize), call * 1e3, plain * 1e3);
    // The service is stopped before main returns, because dir's destructor then deletes the
    // database and the certificate files it uses.
    service.terminate();
    service.waitForFinished(10000);
    std::printf("round trip ratio (remote call / bare request): %.2f\n", call / plain);
    std::printf("run ratio (network / in-process): %.2f\n", remote / local);
    return 0;
}
