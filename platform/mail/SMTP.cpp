/*
 * Sends mail through a libcurl handle that one Session keeps from Connect to Disconnect. Connect
 * builds a fresh session, Configure checks the settings and puts them on its handle, and Perform
 * runs a first transfer that logs in; Send then runs one transfer per message on the same handle.
 * Configure runs in Connect alone, so a property changed afterwards waits for the next Connect. A
 * failed transfer leaves Perform through RaiseCurlError, which picks the exception from curl's
 * code and the server's reply.
 */
#include "platform/mail/SMTP.h"

#include "platform/mail/CurlMessage.h"
#include "platform/mail/MailExceptions.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/rtl/CurlLibrary.h"
#include <openssl/ssl.h>


using namespace Qt::StringLiterals;

namespace vcl {

namespace {

constexpr int DefaultConnectTimeout = 30000;
constexpr int DefaultReadTimeout = 60000;

// Rounds up: 1500 ms becomes 2 s and 1 ms becomes 1 s. Cutting down would turn a limit under a
// second into 0, which libcurl does not take as a limit of no time.
long Seconds(int Milliseconds) { return (Milliseconds + 999) / 1000; }

// Refuses anything that would change the URL the client talks to.
void CheckHost(const QString& Host) {
    // Either letters, digits, dots and hyphens, or an IPv6 address in brackets such as [::1]. A
    // bare ::1 fails, since its colons would run into the port's, and so does an empty host.
    static const QRegularExpression valid(u"^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])$"_s);
    if (!valid.match(Host).hasMatch())
        throw EIdSocketError(u"Invalid host name \"%1\""_s.arg(Host.simplified()));
}

// libcurl calls this with OpenSSL's context before a handshake. Depth points at the session's
// VerifyDepth, read anew for each new context.
CURLcode SetVerifyDepth(CURL*, void* Context, void* Depth) {
    SSL_CTX_set_verify_depth(static_cast<SSL_CTX*>(Context), *static_cast<const int*>(Depth));
    return CURLE_OK;
}

// libcurl hands every reply line of the server to the header callback; the last negative one is
// kept for the error text (the goodbye after a refusal does not hide it). Only the server's
// lines come here, never what the client sent.
size_t KeepReply(char* Data, size_t Size, size_t Count, void* LastReply) {
    const QByteArray line = QByteArray(Data, static_cast<qsizetype>(Size * Count)).trimmed();
    // SMTP refusals start with 4 (try later) or 5 (final): after "550 No such user", a "221 Bye"
    // leaves the 550 line in place.
    if (!line.isEmpty() && (line[0] == '4' || line[0] == '5'))
        *static_cast<QByteArray*>(LastReply) = line;
    // Any other count would make libcurl abort the transfer.
    return Size * Count;
}

// With reply 550 and the saved line "550 No such user", the line is appended to Text. A saved line
// with another code belongs to another reply and is left out; the bare number is then added unless
// Text already has it.
[[noreturn]] void RaiseReplyError(long Reply, QString Text, const QByteArray& LastReply) {
    const QString answer = QString::fromUtf8(LastReply);
    if (answer.startsWith(QString::number(Reply)))
        Text += u": "_s + answer;
    else if (!Text.contains(QString::number(Reply)))
        Text += u" (reply %1)"_s.arg(Reply);
    throw EIdSMTPReplyError(static_cast<int>(Reply), Text);
}

[[noreturn]] void RaiseCurlError(CURL* Handle, CURLcode Code, const char* ErrorBuffer, const QByteArray& LastReply) {
    QString text = QString::fromUtf8(*ErrorBuffer ? ErrorBuffer : Curl().easy_strerror(Code));
    // Stays 0 when the server has sent no reply, so the tests against 400 fail and curl's code
    // alone decides.
    long reply = 0;
    Curl().easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &reply);
    // libcurl reports a refused sender or recipient as a send error: the server did answer.
    if (Code == CURLE_SEND_ERROR && reply >= 400)
        RaiseReplyError(reply, text, LastReply);
    switch (Code) {
    case CURLE_OPERATION_TIMEDOUT: {
        // A transfer on a kept connection makes none and has no connect time of its own.
        long made = 0;
        curl_off_t connected = 0;
        Curl().easy_getinfo(Handle, CURLINFO_NUM_CONNECTS, &made);
        Curl().easy_getinfo(Handle, CURLINFO_CONNECT_TIME_T, &connected);
        if (made > 0 && connected == 0)
            throw EIdConnectTimeout(text);
        throw EIdReadTimeout(text);
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        throw EIdSocketError(text);
    case CURLE_USE_SSL_FAILED:
        throw EIdOSSLConnectError(u"The server does not offer TLS: "_s + text);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        throw EIdOSSLConnectError(text);
    // A refused login comes here: its 535 makes it an EIdSMTPReplyError, while a failure without a
    // negative reply ends as a plain EIdException.
    default:
        if (reply >= 400)
            RaiseReplyError(reply, text, LastReply);
        throw EIdException(text);
    }
}

}  // namespace

// libcurl is given the addresses of the three fields after Handle, so a Session must not move:
// Connect hands over the pointer, not the object.
struct TIdSMTP::Session {
    struct HandleDeleter {
        void operator()(CURL* H) const { Curl().easy_cleanup(H); }
    };
    std::unique_ptr<CURL, HandleDeleter> Handle{Curl().easy_init()};
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray LastReply;
    int VerifyDepth = 0;
};

TIdSMTP::TIdSMTP() = default;

TIdSMTP::~TIdSMTP() { Disconnect(); }

void TIdSMTP::Configure(Session& S) const {
    CURL* h = S.Handle.get();
    if (!h)
        throw EIdException(u"Cannot start the mail transfer"_s);
    if (FUseTLS == utNoTLSSupport)
        throw EIdOSSLConnectError(u"Mail is only sent over TLS"_s);
    CheckHost(FHost);
    if (FPort < 1 || FPort > 65535)
        throw EIdSocketError(u"Invalid port %1"_s.arg(FPort));

    const QByteArray scheme = FUseTLS == utUseImplicitTLS ? "smtps" : "smtp";
    // The port is written out, so FPort decides it whatever the scheme's usual port is. libcurl
    // copies string options, so this array and the temporary ones below may go after their calls.
    const QByteArray url = scheme + "://" + FHost.toLatin1() + ':' + QByteArray::number(FPort);
    Curl().easy_setopt(h, CURLOPT_URL, url.constData());
    Curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    Curl().easy_setopt(h, CURLOPT_NOPROXY, "*");
    Curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // No verbose output: it would carry the login.
    Curl().easy_setopt(h, CURLOPT_VERBOSE, 0L);
    Curl().easy_setopt(h, CURLOPT_ERRORBUFFER, S.ErrorBuffer);
    Curl().easy_setopt(h, CURLOPT_HEADERFUNCTION, KeepReply);
    Curl().easy_setopt(h, CURLOPT_HEADERDATA, &S.LastReply);

    const int connectTimeout = FConnectTimeout > 0 ? FConnectTimeout : DefaultConnectTimeout;
    // With both defaults the limit for a whole call comes to 30000 + 2 * 60000 = 150000 ms.
    const int readTimeout = FReadTimeout > 0 ? FReadTimeout : DefaultReadTimeout;
    Curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout));
    Curl().easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds(readTimeout));
    Curl().easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(h, CURLOPT_LOW_SPEED_TIME, Seconds(readTimeout));
    // A server that dribbles its answers never looks idle: each call ends by the connection's
    // limit and the read limit twice (the sending, then the answer) all the same.
    Curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(connectTimeout) + 2L * readTimeout);

    const TIdSSLOptions options = FIOHandler ? FIOHandler->SSLOptions() : TIdSSLOptions();
    Curl().easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    Curl().easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_DEFAULT));
    Curl().easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.RootCertFile().isEmpty())
        Curl().easy_setopt(h, CURLOPT_CAINFO, options.RootCertFile().toLocal8Bit().constData());
    // Copied into the session because libcurl keeps only the pointer, and the local options are
    // gone by the time of the handshake.
    S.VerifyDepth = options.VerifyDepth();
    Curl().easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, SetVerifyDepth);
    Curl().easy_setopt(h, CURLOPT_SSL_CTX_DATA, &S.VerifyDepth);

    QString user = FUsername;
    QString password = FPassword;
    QByteArray mechanisms;
    switch (FAuthType) {
    // Returning before the credentials are set leaves libcurl without a user name, and it then
    // skips the login.
    case satNone:
        return;
    case satDefault:
        if (FUsername.isEmpty())  // nothing to log in with
            return;
        mechanisms = "AUTH=LOGIN";
        break;
    case satSASL: {
        QStringList offered, listed;
        const TIdSASLUserPass* withLogin = nullptr;
        for (int i = 0; i < FSASLMechanisms.Count(); ++i) {
            const TIdSASL* mechanism = FSASLMechanisms.Items(i);
            listed.append(mechanism->ServiceName());
            if (!mechanism->IsOffered())
                continue;
            offered.append(u"AUTH="_s + mechanism->ServiceName());
            // dynamic_cast gives null for a mechanism that is not a TIdSASLUserPass, so the search
            // goes on to the next offered one.
            if (!withLogin)
                withLogin = dynamic_cast<const TIdSASLUserPass*>(mechanism);
        }
        if (offered.isEmpty())
            throw EIdSASLNotSupported(u"None of the SASL mechanisms is supported: %1"_s.arg(listed.join(u", "_s)));
        // Offered mechanisms PLAIN and LOGIN give "AUTH=PLAIN;AUTH=LOGIN".
        mechanisms = offered.join(u';').toLatin1();
        const TIdUserPassProvider* provider = withLogin ? withLogin->UserPassProvider() : nullptr;
        // FUsername and FPassword play no part in satSASL: without a provider both values are
        // empty.
        user = provider ? provider->Username() : QString();
        password = provider ? provider->Password() : QString();
        break;
    }
    }
    Curl().easy_setopt(h, CURLOPT_USERNAME, user.toUtf8().constData());
    Curl().easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    Curl().easy_setopt(h, CURLOPT_LOGIN_OPTIONS, mechanisms.constData());
}

void TIdSMTP::Perform(Session& S) const {
    // The text and reply line of the previous transfer must not show up in this one's error.
    S.ErrorBuffer[0] = '\0';
    S.LastReply.clear();
    const CURLcode code = Curl().easy_perform(S.Handle.get());
    if (code != CURLE_OK)
        RaiseCurlError(S.Handle.get(), code, S.ErrorBuffer, S.LastReply);
}

void TIdSMTP::Connect() {
    Disconnect();
    // Held locally until the login has worked: if Configure or Perform throws, the session is
    // destroyed and FSession stays null, so Connected answers false.
    auto session = std::make_unique<Session>();
    Configure(*session);
    // A NOOP without a transfer: libcurl greets, starts TLS, logs in and keeps the connection
    // in the handle's cache, where the messages of Send find it.
    CURL* h = session->Handle.get();
    Curl().easy_setopt(h, CURLOPT_NOBODY, 1L);
    Curl().easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    Perform(*session);
    // Undone so that the next transfer on this handle sends a message and not another NOOP.
    Curl().easy_setopt(h, CURLOPT_NOBODY, 0L);
    Curl().easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
    FSession = std::move(session);
}

bool TIdSMTP::Authenticate() { return Connected(); }

// Tells that Connect succeeded and Disconnect has not run since; the network is not asked, and a
// failed Send does not change the answer.
bool TIdSMTP::Connected() const { return FSession != nullptr; }

void TIdSMTP::Send(const TIdMessage& AMsg) {
    if (!Connected())
        throw EIdNotConnected(u"Not Connected"_s);
    CURL* h = FSession->Handle.get();
    // The message is local while the handle lives on, so Detach runs on both ways out, before
    // message is destroyed.
    const CurlMessage message(h, AMsg);
    message.ApplyTo(h);
    try {
        Perform(*FSession);
    } catch (...) {
        CurlMessage::Detach(h);
        throw;
    }
    CurlMessage::Detach(h);
}

void TIdSMTP::Disconnect() { FSession.reset(); }

}  // namespace vcl
