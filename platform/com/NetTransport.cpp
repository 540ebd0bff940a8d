/*
 * Creates and calls objects on other computers by sending the messages of ComWire.h over HTTPS.
 * TNetTransport posts a create request and wraps the id it gets back in a TNetObject, which turns
 * Invoke into a request and its own destruction into a release. A process-wide TPinger learns of
 * these objects as they come and go and pings their servers from a background thread. The traffic
 * passes through Channel, which applies the settings, and Post, which turns HTTP failures into one
 * OLE error.
 */
#include "platform/com/NetTransport.h"

#include "platform/com/ComWire.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/soap/HTTPReqResp.h"
#include "platform/soap/SOAPExceptions.h"

#include <QHostAddress>
#include <QSet>
#include <chrono>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const QString NetworkSection = u"Network"_s;
// Must stay shorter than a server's idle limit, or objects still held here would be released
// there.
constexpr auto PingInterval = std::chrono::seconds(60);
constexpr int ReleaseTimeout = 2000;

// A missing, non-numeric, zero or negative entry gives Default: "2500" reads as 2500, "0" and
// "10s" as the default.
int Milliseconds(const TIniDocument& Doc, const QString& Key, int Default) {
    bool ok = false;
    const int value = Doc.Value(NetworkSection, Key).value_or(QString()).trimmed().toInt(&ok);
    return ok && value > 0 ? value : Default;
}

THTTPReqResp Channel(const QString& URL, const TComNetworkSettings& Settings) {
    THTTPReqResp channel;
    channel.SetURL(URL);
    channel.SetCAFile(Settings.CAFile);
    channel.SetModernTLSOnly(true);
    channel.SetKeepConnection(true);
    channel.SetConnectTimeout(Settings.ConnectTimeout);
    channel.SetSendTimeout(Settings.CallTimeout);
    channel.SetReceiveTimeout(Settings.CallTimeout);
    channel.SetDeadline(Settings.CallDeadline);
    return channel;
}

// One request and its reply's envelope; transport failures name the computer.
QByteArray Post(const THTTPReqResp& Channel, const QString& Computer, const QByteArray& Request) {
    try {
        THTTPResponse answer = Channel.Execute(Request, u"urn:velkor:com"_s);
        const qsizetype start = answer.Body.indexOf('<');  // signs of life before the envelope
        if (start > 0) answer.Body.remove(0, start);
        // SOAP 1.1 sends faults with status 500, so that body goes on to the reply's reader, which
        // raises the server's own error. Another status is thrown into the handler just below and
        // leaves as the same OLE error as a failed connection.
        if (answer.StatusCode != 200 && answer.StatusCode != 500)
            throw ESOAPHTTPException(u"HTTP error "_s + QString::number(answer.StatusCode), answer.StatusCode);
        return answer.Body;
    } catch (const ESOAPHTTPException& E) {
        throw EOleSysError(OleErrorMessage(RPC_S_SERVER_UNAVAILABLE) + u" "_s + Computer + u": "_s + E.Message(),
                           RPC_S_SERVER_UNAVAILABLE);
    }
}

// Keeps the process's remote objects alive on their servers.
class TPinger {
public:
    // Never freed: objects may still be released while the process ends.
    static TPinger& Instance() {
        static TPinger* pinger = new TPinger;
        return *pinger;
    }
    // The newest settings for a URL replace the earlier ones for its pings. FRunning is tested
    // under the lock, so one thread is started, and it runs until the process ends.
    void Add(const QString& URL, const QString& Object, const TComNetworkSettings& Settings) {
        std::lock_guard lock(FMutex);
        FObjects[URL].Objects.insert(Object);
        FObjects[URL].Settings = Settings;
        if (!FRunning) {
            FRunning = true;
            std::thread([this] { Run(); }).detach();
        }
    }
    // The server's entry stays when its last object goes; Run passes over it while the set is
    // empty.
    void Remove(const QString& URL, const QString& Object) {
        std::lock_guard lock(FMutex);
        FObjects[URL].Objects.remove(Object);
    }

private:
    struct TServer {
        QSet<QString> Objects;
        TComNetworkSettings Settings;
    };
    void Run() {
        for (;;) {
            std::this_thread::sleep_for(PingInterval);
            QHash<QString, TServer> servers;
            {
                std::lock_guard lock(FMutex);
                // Posting from a copy leaves the lock free, so Add and Remove do not wait for a
                // slow server. An object released meanwhile may still be named in this round; the
                // server's table ignores ids it does not hold.
                servers = FObjects;
            }
            for (auto it = servers.cbegin(); it != servers.cend(); ++it) {
                if (it->Objects.isEmpty()) continue;
                try {
                    Post(Channel(it.key(), it->Settings), it.key(), PingRequest(it->Objects.values()));
                } catch (const Exception&) {
                    // the next call on the object reports the failure
                }
            }
        }
    }
    std::mutex FMutex;
    QHash<QString, TServer> FObjects;
    bool FRunning = false;
};

// The client's end of a server object on another computer.
class TNetObject : public IDispatch {
public:
    TNetObject(QString URL, QString Computer, QString Object, TComNetworkSettings Settings)
        : FURL(std::move(URL)), FComputer(std::move(Computer)), FObject(std::move(Object)), FSettings(Settings) {
        TPinger::Instance().Add(FURL, FObject, FSettings);
    }
    ~TNetObject() override {
        // The pings stop first, so that a release that fails still leaves the object to the
        // server's idle limit. The shorter time-outs below keep the destructor from waiting for
        // CallDeadline, four hours by default.
        TPinger::Instance().Remove(FURL, FObject);
        try {
            TComNetworkSettings quick = FSettings;
            quick.ConnectTimeout = quick.CallTimeout = quick.CallDeadline = ReleaseTimeout;
            ReadEmptyReply(Post(Channel(FURL, quick), FComputer, ReleaseRequest(FObject)));
        } catch (const Exception&) {
            // the server releases objects nobody pings any more
        }
    }
    Variant Invoke(const QString& Method, TVariantArgs& Args) override {
        return ReadInvokeReply(Post(Channel(FURL, FSettings), FComputer, InvokeRequest(FObject, Method, Args)), Args);
    }

private:
    QString FURL, FComputer, FObject;
    TComNetworkSettings FSettings;
};

}  // namespace

// Read afresh for each new object, which then keeps its own copy; a changed file affects objects
// made later.
TComNetworkSettings ComNetworkSettings() {
    const TIniDocument doc = TIniFile(ComRegistryFileName()).Load();
    TComNetworkSettings settings;
    settings.CAFile = Trim(doc.Value(NetworkSection, u"CAFile"_s).value_or(QString()));
    settings.ConnectTimeout = Milliseconds(doc, u"ConnectTimeout"_s, settings.ConnectTimeout);
    settings.CallTimeout = Milliseconds(doc, u"CallTimeout"_s, settings.CallTimeout);
    settings.CallDeadline = Milliseconds(doc, u"CallDeadline"_s, settings.CallDeadline);
    return settings;
}

void WriteComNetworkSettings(const TComNetworkSettings& Settings) {
    ModifyComRegistry([&](TIniDocument& Doc) {
        Doc.SetValue(NetworkSection, u"CAFile"_s, Settings.CAFile);
        Doc.SetValue(NetworkSection, u"ConnectTimeout"_s, QString::number(Settings.ConnectTimeout));
        Doc.SetValue(NetworkSection, u"CallTimeout"_s, QString::number(Settings.CallTimeout));
        Doc.SetValue(NetworkSection, u"CallDeadline"_s, QString::number(Settings.CallDeadline));
        return true;
    });
}

QString ComServerURL(const QString& ComputerName, const TComClassEntry& Entry) {
    bool ok = false;
    // Endpoint "9000" gives port 9000; a blank, "abc" or "70000" gives 8215.
    const int configured = Trim(Entry.Endpoint).toInt(&ok);
    const int port = ok && configured > 0 && configured < 65536 ? configured : TComNetworkSettings::DefaultPort;
    QString host = Trim(ComputerName);
    // An IPv6 address needs brackets, or its colons would run into the one before the port.
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol) host = u"["_s + host + u"]"_s;
    return u"https://"_s + host + u":"_s + QString::number(port) + u"/com"_s;
}

std::shared_ptr<IDispatch> TNetTransport::CreateInstance(const TComClassEntry& Entry) {
    const TComNetworkSettings settings = ComNetworkSettings();
    const QString url = ComServerURL(FComputerName, Entry);
    const QString computer = Trim(FComputerName);
    const QString object = ReadCreateInstanceReply(Post(Channel(url, settings), computer, CreateInstanceRequest(Entry.ClassID)));
    return std::make_shared<TNetObject>(url, computer, object, settings);
}

}  // namespace vcl
