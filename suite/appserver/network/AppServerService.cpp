/*
 * Answers COM calls posted to /com over HTTPS. Start sets up TLS, binds the port and starts a
 * listener thread and a sweeper thread. For a request, Serve queues the body on a second thread
 * pool, where Objects.Handle runs it, while the HTTP thread waits on a future and streams the
 * reply. Requests let in are counted under CallsMutex, and Stop waits for that count to reach zero
 * before it takes the server, the threads and the objects down in turn.
 */
#include "suite/appserver/network/AppServerService.h"

#include "platform/com/ComInit.h"
#include "platform/com/NetServer.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "suite/appserver/server/ServerSettings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>
#include <atomic>
#include <condition_variable>
#include <future>
#include <httplib.h>
#include <mutex>
#include <openssl/ssl.h>
#include <thread>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

constexpr size_t MaxRequestSize = 64 * 1024 * 1024;
constexpr size_t WorkerThreads = 64;  // a long call holds its worker: room for many clients at once
// Requests a kept connection serves before it is closed: a client's session is a handful of
// calls, each of which would otherwise pay for a new TLS handshake.
constexpr size_t KeptRequests = 100000;
const QString Section = u"Service"_s;

// Also the object table's log handler, so lines may come from several threads; the lock covers the
// whole line and its flush.
void LogLine(const QString& Line) {
    static std::mutex lock;
    const std::lock_guard guard(lock);
    QTextStream(stderr) << QDateTime::currentDateTime().toString(Qt::ISODate) << u" "_s << Line << Qt::endl;
}

// The file's value is only the fallback: a variable that is set but empty still wins over it.
QString Setting(const TIniFile& Ini, const char* Variable, const QString& Key, const QString& Default) {
    return qEnvironmentVariable(Variable, Ini.ReadString(Section, Key, Default));
}

// Text that is no number, or a negative one, gives Default: "abc" and "-5" do, while " 0 " gives
// 0.
int Number(const QString& Text, int Default) {
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok && value >= 0 ? value : Default;
}

// The login's user and program, for the log; the token and the other opaque values never.
QString LoginLine(const QString& Client, const std::vector<Variant>& Args, const Variant& Result) {
    QString user, program;
    // The highest element read is low + 5, so the bounds must span at least six elements, such as
    // 0 to 5. With anything else the names stay empty and the line is still written.
    if (!Args.empty() && VarIsArray(Args[0]) && VarArrayHighBound(Args[0]) - VarArrayLowBound(Args[0]) >= 5) {
        const int low = VarArrayLowBound(Args[0]);
        user = VarToStr(Args[0][low + 1]);
        program = VarToStr(Args[0][low + 5]);
    }
    // One arg call with all four texts replaces in a single pass, so a user name containing "%3"
    // is logged as it stands.
    return u"%1: login of \"%2\" to program \"%3\" answered %4"_s.arg(Client, Trim(user), Trim(program), VarToStr(Result));
}

void InitialiseComOnce() {
    // A thread_local initialiser runs once per thread, on its first call; later calls on the same
    // pool thread skip it.
    thread_local const bool initialised = (CoInitialize(), true);
    (void)initialised;
}

}  // namespace

TAppServerServiceSettings TAppServerServiceSettings::Load() {
    const QString file = TServerSettings::SettingsFileName();
    const QFileInfo info(file);
    // Either read bit is enough to refuse: mode 640 fails, 600 passes. A missing file passes too,
    // as the environment alone can supply the certificate and key.
    if (info.exists() && (info.permissions() & (QFile::ReadGroup | QFile::ReadOther)))
        throw Exception(u"El archivo de configuración \"%1\" no debe ser legible por otros usuarios (chmod 600)."_s.arg(file));
    const TIniFile ini(file);
    TAppServerServiceSettings s;
    s.Address = Setting(ini, "VELKOR_APPSERVER_ADDRESS", u"Address"_s, s.Address);
    s.Port = Number(Setting(ini, "VELKOR_APPSERVER_PORT", u"Port"_s, QString::number(s.Port)), s.Port);
    s.Certificate = Setting(ini, "VELKOR_APPSERVER_CERTIFICATE", u"Certificate"_s, {});
    s.Key = Setting(ini, "VELKOR_APPSERVER_KEY", u"Key"_s, {});
    s.IdleTimeout = Number(ini.ReadString(Section, u"IdleTimeout"_s, {}), s.IdleTimeout);
    s.KeepAlive = Number(ini.ReadString(Section, u"KeepAlive"_s, {}), s.KeepAlive);
    if (s.Certificate.isEmpty() || s.Key.isEmpty())
        throw Exception(u"Falta el certificado o la llave privada del servidor (Certificate, Key)."_s);
    return s;
}

struct TAppServerService::TImpl {
    explicit TImpl(TAppServerServiceSettings S)
        : Settings(std::move(S)), Objects(std::chrono::seconds(Settings.IdleTimeout)) {}

    // Runs inside the SSLServer constructor; false leaves the server invalid, which Start reports
    // as an exception. The key check comes last because it compares the key with the certificate
    // already loaded.
    bool SetUpTLS(SSL_CTX& Context) const {
        SSL_CTX_set_min_proto_version(&Context, TLS1_2_VERSION);
        SSL_CTX_set_options(&Context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
        return SSL_CTX_use_certificate_chain_file(&Context, Settings.Certificate.toLocal8Bit().constData()) == 1 &&
               SSL_CTX_use_PrivateKey_file(&Context, Settings.Key.toLocal8Bit().constData(), SSL_FILETYPE_PEM) == 1 &&
               SSL_CTX_check_private_key(&Context) == 1;
    }

    // The reply streams: a blank every KeepAlive while the call runs, then the envelope. While the
    // server stops, new requests are refused and the running ones end.
    void Serve(const httplib::Request& Request, httplib::Response& Response) {
        const QString client = QString::fromStdString(Request.remote_addr);
        if (!Enter()) {
            // Built but not thrown: ErrorReply turns it into the response body, so the client
            // receives a COM error.
            const EOleSysError stopping(OleErrorMessage(RPC_S_SERVER_UNAVAILABLE) + u" El servidor se está deteniendo."_s,
                                        RPC_S_SERVER_UNAVAILABLE);
            Response.status = 500;
            Response.set_content(ErrorReply(stopping).toStdString(), "text/xml; charset=utf-8");
            return;
        }
        // Until the call has ended and its reply is sent or dropped.
        std::shared_ptr<void> running(nullptr, [this](void*) { Leave(); });
        // Shared because the pool's queue needs a copyable function and a packaged_task can only
        // be moved. The body is copied in, since the call may outlast the request when the client
        // hangs up.
        auto call = std::make_shared<std::packaged_task<QByteArray()>>(
            [this, body = QByteArray::fromStdString(Request.body), client, running] {
                InitialiseComOnce();
                return Objects.Handle(body, client);
            });
        auto reply = std::make_shared<std::future<QByteArray>>(call->get_future());
        Calls->enqueue([call] { (*call)(); });
        // The floor of 50 ms keeps a KeepAlive of 0 from turning the wait below into a busy loop
        // of blanks.
        const auto keepAlive = std::chrono::milliseconds(std::max(50, Settings.KeepAlive));
        Response.set_chunked_content_provider("text/xml; charset=utf-8", [reply, keepAlive, running](size_t, httplib::DataSink& Sink) {
            // Called again and again until done. A failed write returns false and ends the stream,
            // but the call still runs to its end on its own pool.
            if (reply->wait_for(keepAlive) != std::future_status::ready) return Sink.write(" ", 1);
            const QByteArray envelope = reply->get();
            Sink.write(envelope.constData(), size_t(envelope.size()));
            Sink.done();
            return true;
        });
    }

    // The test and the count share one lock, so no request can slip in after Drain has seen zero.
    bool Enter() {
        std::lock_guard lock(CallsMutex);
        if (Draining) return false;
        ++Running;
        return true;
    }
    // Run by the deleter of Serve's token, which fires although its pointer is null, once the last
    // copy held by the task or the reply stream is gone.
    void Leave() {
        std::lock_guard lock(CallsMutex);
        if (--Running == 0) CallsDone.notify_all();
    }
    void Drain() {
        std::unique_lock lock(CallsMutex);
        Draining = true;
        CallsDone.wait(lock, [this] { return Running == 0; });
    }

    void Sweep() {
        // wait_for answers false after each second without a stop, which triggers a pass, and true
        // once Stopping is set.
        std::unique_lock lock(SweepMutex);
        while (!SweepWake.wait_for(lock, std::chrono::seconds(1), [this] { return Stopping; })) Objects.ReleaseIdle();
    }

    // Must stay declared before Objects, whose construction reads IdleTimeout from it.
    TAppServerServiceSettings Settings;
    TComObjectTable Objects;
    // Calls run on threads of their own while the server's threads stream the replies; kept
    // threads keep their COM apartment and their memory between calls.
    std::unique_ptr<httplib::ThreadPool> Calls;
    std::unique_ptr<httplib::SSLServer> Server;
    std::thread Listener, Sweeper;
    std::mutex SweepMutex;
    std::condition_variable SweepWake;
    bool Stopping = false;
    std::mutex CallsMutex;
    std::condition_variable CallsDone;
    int Running = 0;
    bool Draining = false;
};

TAppServerService::TAppServerService(TAppServerServiceSettings Settings)
    : FImpl(std::make_unique<TImpl>(std::move(Settings))) {}

TAppServerService::~TAppServerService() { Stop(); }

int TAppServerService::Start() {
    TImpl& d = *FImpl;
    d.Server = std::make_unique<httplib::SSLServer>([&d](SSL_CTX& Context) { return d.SetUpTLS(Context); });
    if (!d.Server->is_valid())
        throw Exception(u"No se pueden cargar el certificado \"%1\" y la llave \"%2\"."_s.arg(d.Settings.Certificate, d.Settings.Key));
    d.Server->new_task_queue = [] { return new httplib::ThreadPool(WorkerThreads); };
    // Separate from the server's own pool: with a single one, 64 threads waiting to stream replies
    // would leave none to run the calls.
    d.Calls = std::make_unique<httplib::ThreadPool>(WorkerThreads);
    d.Server->set_tcp_nodelay(true);  // the small writes of a streamed reply must not wait for acknowledgements
    d.Server->set_payload_max_length(MaxRequestSize);
    d.Server->set_read_timeout(30, 0);
    d.Server->set_write_timeout(30, 0);
    d.Server->set_keep_alive_timeout(3);  // a stopping server waits this long for idle connections
    d.Server->set_keep_alive_max_count(KeptRequests);
    d.Server->Post("/com", [&d](const httplib::Request& Request, httplib::Response& Response) { d.Serve(Request, Response); });
    d.Objects.OnLog = LogLine;
    d.Objects.OnCall = [](const QString& Client, const QString& Method, const std::vector<Variant>& Args, const Variant& Result) {
        if (SameText(Method, u"ProgramLogin"_s)) LogLine(LoginLine(Client, Args, Result));
    };
    const std::string host = d.Settings.Address.toStdString();
    // bind_to_port only tells success, so the configured number stands in for it, or -1 on
    // failure. Binding here, not in the listener, lets the caller get the port or the exception.
    const int port = d.Settings.Port == 0 ? d.Server->bind_to_any_port(host)
                                          : (d.Server->bind_to_port(host, d.Settings.Port) ? d.Settings.Port : -1);
    if (port <= 0)
        throw Exception(u"No se puede abrir el servidor de aplicaciones en %1:%2."_s.arg(d.Settings.Address).arg(d.Settings.Port));
    d.Listener = std::thread([&d] { d.Server->listen_after_bind(); });
    d.Sweeper = std::thread([&d] { d.Sweep(); });
    for (int waited = 0; !d.Server->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LogLine(u"serving on %1:%2"_s.arg(d.Settings.Address).arg(port));
    return port;
}

void TAppServerService::Stop() {
    TImpl& d = *FImpl;
    if (!d.Server) return;
    // Drained while the server still listens, so running replies can finish and newcomers get the
    // refusal from Serve.
    d.Drain();
    d.Server->stop();
    if (d.Listener.joinable()) d.Listener.join();
    {
        // Set under the lock so the sweeper cannot test the flag, miss the wake-up and sleep on.
        std::lock_guard lock(d.SweepMutex);
        d.Stopping = true;
    }
    d.SweepWake.notify_all();
    if (d.Sweeper.joinable()) d.Sweeper.join();
    d.Calls->shutdown();
    // Only now are the listener, sweeper and call threads all finished with the table.
    d.Objects.Clear();
    // A null Server makes a second Stop, such as the destructor's, return at once.
    d.Server.reset();
    LogLine(u"stopped"_s);
}
