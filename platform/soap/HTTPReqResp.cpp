/*
 * Makes one HTTP call through libcurl, either a SOAP POST or a plain GET, and turns transport
 * failures into ESOAPHTTPException. Execute and Get both go through Perform, which keeps a
 * TTransfer on its stack while the transfer runs. libcurl hands that record back to OnWrite, which
 * gathers the body, and to OnProgress, which watches for silence; a callback that stops the
 * transfer sets a flag in it. Perform reads those flags before the libcurl result code, since they
 * tell why the transfer stopped.
 */
#include "platform/soap/HTTPReqResp.h"

#include "platform/soap/SOAPExceptions.h"

#include <QUrl>
#include <chrono>
#include "platform/rtl/CurlLibrary.h"
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

using TClock = std::chrono::steady_clock;

// 64 MiB, that is 67108864 bytes. OnWrite checks it before it appends, so the body held in memory
// does not grow past it.
constexpr qsizetype MaxAnswerSize = 64 * 1024 * 1024;

// A negative value counts as unset too: -5 gives 30000, while 200 stays 200.
int Bounded(int Timeout) { return Timeout > 0 ? Timeout : THTTPReqResp::DefaultTimeout; }

// The address as messages show it: never the user name or password it may carry.
QString Shown(const QString& Address) { return QUrl(Address).toDisplayString(QUrl::RemoveUserInfo); }

// Header values never carry a line break.
QByteArray HeaderValue(const QString& Value) {
    QByteArray bytes = Value.toUtf8();
    // Without this a CR or LF in the SOAPAction would end its header line, and the rest would be
    // sent as a header of its own.
    bytes.replace('\r', "").replace('\n', "");
    return bytes;
}

struct TTransfer {
    CURL* Curl = nullptr;
    QByteArray Body;
    bool TooLarge = false;
    // Idle watch: the longest silence of each phase, counted once the connection is up.
    int SendTimeout = 0;
    int ReceiveTimeout = 0;
    bool Connected = false;
    bool TimedOut = false;
    curl_off_t LastUp = -1, LastDown = -1;
    TClock::time_point LastActivity;
};

// libcurl takes a result smaller than the bytes offered as a write error and ends the transfer;
// TooLarge lets Perform tell this from a network failure. A chunk that brings the body to exactly
// the limit is still accepted.
size_t OnWrite(char* Data, size_t Size, size_t Count, void* User) {
    auto* transfer = static_cast<TTransfer*>(User);
    const size_t bytes = Size * Count;
    if (transfer->Body.size() + qsizetype(bytes) > MaxAnswerSize) {
        transfer->TooLarge = true;
        return 0;
    }
    transfer->Body.append(Data, qsizetype(bytes));
    return bytes;
}

// libcurl calls this regularly, even while nothing moves, and a non-zero answer aborts the
// transfer. With a limit of 30000, counters that last moved 30000 ms ago still pass; at 30001 ms
// the call is stopped.
int OnProgress(void* User, curl_off_t, curl_off_t DownNow, curl_off_t UpTotal, curl_off_t UpNow) {
    auto* transfer = static_cast<TTransfer*>(User);
    const TClock::time_point now = TClock::now();
    if (!transfer->Connected) {
        curl_off_t connectTime = 0;
        Curl().easy_getinfo(transfer->Curl, CURLINFO_CONNECT_TIME_T, &connectTime);
        // The connect time-out governs until then; a reused connection sends at once.
        if (connectTime <= 0 && UpNow == 0 && DownNow == 0) return 0;
        transfer->Connected = true;
        transfer->LastActivity = now;
    }
    if (DownNow != transfer->LastDown || UpNow != transfer->LastUp) {
        transfer->LastDown = DownNow;
        transfer->LastUp = UpNow;
        transfer->LastActivity = now;
    }
    // Until the whole request is out the send limit applies, then the receive limit. A GET has an
    // UpTotal of 0, so it is under the receive limit from the start.
    const bool sending = UpTotal > 0 && UpNow < UpTotal;
    const auto limit = std::chrono::milliseconds(sending ? transfer->SendTimeout : transfer->ReceiveTimeout);
    if (now - transfer->LastActivity <= limit) return 0;
    transfer->TimedOut = true;
    return 1;
}

// Connections, TLS sessions and name look-ups kept between calls of every thread, so that a call
// to a peer just reached needs no new handshake. Never freed: calls may run while the process ends.
CURLSH* SharedCache() {
    static std::mutex locks[CURL_LOCK_DATA_LAST];
    static CURLSH* const share = [] {
        CURLSH* s = Curl().share_init();
        Curl().share_setopt(s, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data Data, curl_lock_access, void*) { locks[Data].lock(); });
        Curl().share_setopt(s, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data Data, void*) { locks[Data].unlock(); });
        for (curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS})
            Curl().share_setopt(s, CURLSHOPT_SHARE, data);
        return s;
    }();
    return share;
}

}  // namespace

THTTPResponse THTTPReqResp::Perform(const QString& Address, const QByteArray* Post, const QString& SOAPAction) const {
    std::unique_ptr<CURL, decltype(Curl().easy_cleanup)> curl(Curl().easy_init(), Curl().easy_cleanup);
    if (!curl) throw ESOAPHTTPException(u"The HTTP library could not be initialised"_s);
    TTransfer transfer;
    transfer.Curl = curl.get();
    transfer.SendTimeout = Bounded(FSendTimeout);
    transfer.ReceiveTimeout = Bounded(FReceiveTimeout);
    transfer.LastActivity = TClock::now();
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray url = Address.toUtf8();
    CURL* c = curl.get();
    Curl().easy_setopt(c, CURLOPT_URL, url.constData());
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(Bounded(FConnectTimeout)));
    // A peer that keeps sending a byte now and then never falls silent: the whole call ends by
    // the sum of its phases' limits all the same.
    Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     FDeadline > 0 ? long(FDeadline)
                                   : long(Bounded(FConnectTimeout)) + Bounded(FSendTimeout) + Bounded(FReceiveTimeout));
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (FKeepConnection) Curl().easy_setopt(c, CURLOPT_SHARE, SharedCache());
    const QByteArray caFile = FCAFile.toLocal8Bit();
    if (!caFile.isEmpty()) Curl().easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (FModernTLSOnly) Curl().easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));

    // libcurl keeps only a pointer to this list, so it must outlive easy_perform. slist_append
    // answers the head of the list, hence the release and reset around it.
    std::unique_ptr<curl_slist, decltype(Curl().slist_free_all)> headers(nullptr, Curl().slist_free_all);
    auto addHeader = [&headers](const QByteArray& Header) {
        headers.reset(Curl().slist_append(headers.release(), Header.constData()));
    };
    if (Post) {
        Curl().easy_setopt(c, CURLOPT_POST, 1L);
        // The body is not copied: the caller's bytes must stay unchanged until the transfer ends.
        // The explicit size lets them contain null bytes.
        Curl().easy_setopt(c, CURLOPT_POSTFIELDS, Post->constData());
        Curl().easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Post->size()));
        addHeader("Content-Type: text/xml; charset=\"utf-8\"");
        addHeader("SOAPAction: \"" + HeaderValue(SOAPAction) + '"');
        // An empty Expect header keeps libcurl from announcing a large body and waiting for a 100
        // Continue before sending it.
        addHeader("Expect:");
        Curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }

    const CURLcode code = Curl().easy_perform(c);
    // The order matters. A stop by OnProgress or OnWrite arrives here as a general abort or write
    // error, so the flags are asked first. A time-out reported by libcurl itself means a missing
    // answer once connected, and a missing connection before that.
    if (transfer.TimedOut || (code == CURLE_OPERATION_TIMEDOUT && transfer.Connected))
        throw ESOAPHTTPException(u"The operation timed out: no answer from "_s + Shown(Address));
    if (transfer.TooLarge) throw ESOAPHTTPException(u"The answer of "_s + Shown(Address) + u" is too large"_s);
    if (code == CURLE_OPERATION_TIMEDOUT)
        throw ESOAPHTTPException(u"The operation timed out: no connection to "_s + Shown(Address));
    if (code != CURLE_OK) {
        const QString reason = QString::fromUtf8(error[0] ? error : Curl().easy_strerror(code));
        throw ESOAPHTTPException(u"Unable to reach "_s + Shown(Address) + u": "_s + reason);
    }
    long status = 0;
    Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return {int(status), transfer.Body};
}

THTTPResponse THTTPReqResp::Execute(const QByteArray& Request, const QString& SOAPAction) const {
    return Perform(FURL, &Request, SOAPAction);
}

QByteArray THTTPReqResp::Get(const QString& Address) const {
    const THTTPResponse response = Perform(Address, nullptr, {});
    // Redirects are not followed, so a 301 raises here as well.
    if (response.StatusCode != 200)
        throw ESOAPHTTPException(u"HTTP error "_s + QString::number(response.StatusCode) + u" from "_s + Shown(Address),
                                 response.StatusCode);
    return response.Body;
}

}  // namespace vcl
