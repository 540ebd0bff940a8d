#pragma once
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The SMTP server of the mail tests (smtp-peer.py beside this file) on 127.0.0.1, with its own
// throwaway CA and certificate. Stopped with the object.
class SmtpPeer {
public:
    explicit SmtpPeer(const QStringList& Arguments);
    ~SmtpPeer();

    int Port() const { return FPort; }
    QString CaFile() const { return FDir.filePath(QStringLiteral("ca.pem")); }
    // How many messages arrived so far.
    int Received() const;
    // The decoded summary and the raw text of message Number (1-based), waiting a little for it.
    QJsonObject Summary(int Number) const;
    QByteArray Raw(int Number) const;

private:
    QTemporaryDir FDir;
    QProcess FProcess;
    int FPort = 0;
};

// A listener that accepts connections and never answers.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    int Port() const { return FPort; }

private:
    int FPort = 0;  // set while FSocket is made
    int FSocket = -1;
};

// Writes a file to attach into Folder and answers its path.
QString WriteAttachment(const QTemporaryDir& Folder, const QString& Name, const QByteArray& Content);

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();
