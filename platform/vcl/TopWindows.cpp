/*
 * Makes top-level windows visible to the user's other processes through files in a shared runtime
 * folder. Each announcement owns a local socket and a JSON file next to it, both named by the same
 * id. EnumTopWindows lists the JSON files and tests each socket by connecting, while
 * ActivateTopWindow connects and sends one line, which Accept reads in the announcing process. The
 * socket has to exist before its JSON file, because an enumeration deletes an entry that it cannot
 * connect to.
 */
#include "platform/vcl/TopWindows.h"

#include "platform/vcl/Application.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vcl {
namespace {

// The line end is part of the request: Accept acts only on a whole line and compares it with this
// text, line end included.
const QByteArray ActivateRequest = "activate\n";
const QString InfoSuffix = u".window"_s;
constexpr int TimeoutMs = 1000;

// Not an owner: the QPointer turns null by itself when the announcement is destroyed.
QPointer<TWindowAnnouncement> gApplicationWindow;

QString WindowsFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + u"/velkor-windows"_s;
}

QString SocketPath(const QString& Id) { return WindowsFolder() + u'/' + Id; }

bool WriteInfo(const QString& Id, const QString& ClassName, const QString& Caption) {
    // QSaveFile puts the file in place only at commit, so an enumeration never reads half-written
    // JSON.
    QSaveFile file(SocketPath(Id) + InfoSuffix);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{u"class"_s, ClassName}, {u"caption"_s, Caption}}).toJson());
    return file.commit();
}

// A connected socket to the window's process; null when nobody listens there.
std::unique_ptr<QLocalSocket> Connect(const QString& Id) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(SocketPath(Id));
    if (!socket->waitForConnected(TimeoutMs))
        return nullptr;
    return socket;
}

void RemoveAnnouncement(const QString& Id) {
    QFile::remove(SocketPath(Id));
    QFile::remove(SocketPath(Id) + InfoSuffix);
}

}  // namespace

TWindowAnnouncement::TWindowAnnouncement(const QString& ClassName, const QString& Caption,
                                         std::function<void()> OnActivate)
    : FClassName(ClassName), FCaption(Caption), FOnActivate(std::move(OnActivate)), FServer(new QLocalServer(this)) {
    static std::atomic<int> serial = 0;
    const QString folder = WindowsFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // The serial keeps several windows of one process apart: process 4321 announces 4321-1, then
    // 4321-2.
    const QString id = QString::number(::getpid()) + u'-' + QString::number(++serial);
    // A process that ended without cleaning up may have left a socket file under a reused process
    // id, and listen would fail on it.
    QLocalServer::removeServer(SocketPath(id));
    // Listening comes first: a listed announcement always has its socket.
    if (!FServer->listen(SocketPath(id)))
        return;
    if (!WriteInfo(id, ClassName, Caption)) {
        FServer->close();
        return;
    }
    // Set only when both socket and file exist; the destructor removes files only for a non-empty
    // id.
    FId = id;
    QObject::connect(FServer, &QLocalServer::newConnection, this, &TWindowAnnouncement::Accept);
}

TWindowAnnouncement::~TWindowAnnouncement() {
    if (!FId.isEmpty()) {
        FServer->close();
        RemoveAnnouncement(FId);
    }
}

// An enumeration only connects; an activation sends one line and the connection ends there.
void TWindowAnnouncement::Accept() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        auto read = [this, socket] {
            // A request may arrive in pieces; the next readyRead tries again.
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == ActivateRequest && FOnActivate)
                CallGuarded(nullptr, FOnActivate);
            socket->disconnectFromServer();
        };
        QObject::connect(socket, &QLocalSocket::readyRead, this, read);
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected, and no further signal would come
        // for it.
        read();
    }
}

QList<TTopWindow> EnumTopWindows() {
    QList<TTopWindow> windows;
    const QString folder = WindowsFolder();
    if (folder.isEmpty())
        return windows;
    const QStringList infos = QDir(folder).entryList({u"*"_s + InfoSuffix}, QDir::Files, QDir::Name);
    for (const QString& info : infos) {
        // The file 4321-2.window gives the id 4321-2, which is also the socket's name.
        const QString id = info.chopped(InfoSuffix.size());
        // The temporary socket closes again at once, so the other side sees a connection without a
        // request.
        if (!Connect(id)) {
            RemoveAnnouncement(id);
            continue;
        }
        QFile file(folder + u'/' + info);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Unreadable JSON yields an empty object, so the window is still listed, with empty class
        // name and caption.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        windows.append({id, object.value(u"class"_s).toString(), object.value(u"caption"_s).toString()});
    }
    return windows;
}

bool ActivateTopWindow(const QString& Id) {
    const std::unique_ptr<QLocalSocket> socket = Id.isEmpty() ? nullptr : Connect(Id);
    if (!socket)
        return false;
    socket->write(ActivateRequest);
    // True means the request was sent, not that the other process has already acted on it.
    const bool written = socket->waitForBytesWritten(TimeoutMs);
    socket->disconnectFromServer();
    return written;
}

TWindowAnnouncement* ApplicationWindow() { return gApplicationWindow; }

void SetApplicationWindow(TWindowAnnouncement* Value) { gApplicationWindow = Value; }

}  // namespace vcl
