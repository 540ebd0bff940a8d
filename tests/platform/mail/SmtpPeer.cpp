/*
 * Supplies the servers that the mail tests talk to: a child process that acts as the SMTP server,
 * a socket that listens and stays silent, and a port just given up. Process and tests meet in a
 * temporary folder, where the process leaves its port number and numbered files for each mail. The
 * constructor waits for the port file, and if that does not appear the port stays 0.
 */
#include "SmtpPeer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Polls Ready every 50 ms for at most Milliseconds.
template <class F>
bool WaitFor(F Ready, int Milliseconds) {
    // For 5000 ms this makes 100 tries, and the call after the loop is a last one after the final
    // sleep.
    for (int waited = 0; waited < Milliseconds; waited += 50) {
        if (Ready())
            return true;
        QThread::msleep(50);
    }
    return Ready();
}

int BoundSocket(int& Port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "cannot bind a loopback socket";
    Port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

SmtpPeer::SmtpPeer(const QStringList& Arguments) {
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(QStringLiteral(VELKOR_SOURCE_DIR "/tests/platform/mail/smtp-peer.py"),
                   QStringList{u"--dir"_s, FDir.path()} + Arguments);
    const QString portFile = FDir.filePath(u"port"_s);
    // A process that ends early also stops the wait, so the file has to be checked once more.
    if (!WaitFor([&] { return QFile::exists(portFile) || FProcess.state() == QProcess::NotRunning; }, 15000)
        || !QFile::exists(portFile)) {
        ADD_FAILURE() << "the SMTP peer did not start";
        return;
    }
    QFile file(portFile);
    if (file.open(QIODevice::ReadOnly))
        FPort = file.readAll().trimmed().toInt();
}

SmtpPeer::~SmtpPeer() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
}

int SmtpPeer::Received() const {
    return QDir(FDir.path()).entryList({u"mail-*.json"_s}, QDir::Files).size();
}

QJsonObject SmtpPeer::Summary(int Number) const {
    const QString path = FDir.filePath(u"mail-%1.json"_s.arg(Number));
    if (!WaitFor([&] { return QFile::exists(path); }, 5000))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Reads at once without polling, so call it after Summary has returned the same mail.
QByteArray SmtpPeer::Raw(int Number) const {
    QFile file(FDir.filePath(u"mail-%1.eml"_s.arg(Number)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FPort has to be declared before FSocket: members are initialized in that order, and a later
// FPort = 0 would wipe out the port stored by BoundSocket.
SilentPeer::SilentPeer() : FSocket(BoundSocket(FPort)) { ::listen(FSocket, 4); }

SilentPeer::~SilentPeer() { ::close(FSocket); }

int ClosedPort() {
    int port = 0;
    ::close(BoundSocket(port));
    return port;
}

QString WriteAttachment(const QTemporaryDir& Folder, const QString& Name, const QByteArray& Content) {
    const QString path = Folder.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Content);
    return path;
}
