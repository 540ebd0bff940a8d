#pragma once
#include "platform/com/ComRegistry.h"
#include "platform/rtl/IniFiles.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// velkor-appserver in a process of its own on 127.0.0.2 (a loopback address that is not "this
// computer" to the COM layer), with a certificate of a throwaway CA, serving the classes of the
// calling test's class registry; the registry's entries then point at it. Targets that use it
// define VELKOR_APPSERVER_PROGRAM and VELKOR_TEST_CERTIFICATES.
class TNetworkAppServer {
public:
    static inline const QString Computer = QStringLiteral("127.0.0.2");

    // Settings: extra lines of the server's [Service] section; Names: its certificate's names.
    explicit TNetworkAppServer(const QStringList& Settings = {}, const QString& Names = QStringLiteral("IP:127.0.0.2")) {
        MakeCertificates(QStringLiteral("server"), Names);
        const QString config = FDir.filePath(QStringLiteral("config"));
        QDir().mkpath(config + QStringLiteral("/velkor"));
        QFile ini(config + QStringLiteral("/velkor/appserver.ini"));
        if (ini.open(QIODevice::WriteOnly)) ini.write((QStringLiteral("[Service]\n") + Settings.join(u'\n') + u'\n').toUtf8());
        ini.close();
        ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("VELKOR_APPSERVER_ADDRESS"), Computer);
        env.insert(QStringLiteral("VELKOR_APPSERVER_PORT"), QStringLiteral("0"));
        env.insert(QStringLiteral("VELKOR_APPSERVER_CERTIFICATE"), FDir.filePath(QStringLiteral("server.pem")));
        env.insert(QStringLiteral("VELKOR_APPSERVER_KEY"), FDir.filePath(QStringLiteral("server.key")));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(VELKOR_APPSERVER_PROGRAM), {});
        if (!FProcess.waitForStarted(10000) || !FProcess.waitForReadyRead(20000)) {
            ADD_FAILURE() << "velkor-appserver did not start";
            return;
        }
        FPort = FProcess.readLine().trimmed().toInt();
        PointRegistryHere(CaFile());
    }
    ~TNetworkAppServer() { Kill(); }

    int Port() const { return FPort; }
    QString CaFile() const { return FDir.filePath(QStringLiteral("server-ca.pem")); }
    QProcess& Process() { return FProcess; }

    // Another CA and a certificate of its own, for clients that must not trust the server.
    QString MakeCertificates(const QString& Name, const QString& Names) {
        QProcess::execute(QStringLiteral(VELKOR_TEST_CERTIFICATES), {FDir.path(), Name, Names});
        return FDir.filePath(Name + QStringLiteral("-ca.pem"));
    }
    // The registry's classes on this server, and the client settings of the network transport.
    void PointRegistryHere(const QString& CAFile, int CallTimeout = 0) const {
        vcl::TIniFile(vcl::ComRegistryFileName()).Modify([&](vcl::TIniDocument& Doc) {
            for (const QString& section : Doc.Sections())
                if (section.startsWith(u'{')) Doc.SetValue(section, QStringLiteral("Endpoint"), QString::number(FPort));
            Doc.SetValue(QStringLiteral("Network"), QStringLiteral("CAFile"), CAFile);
            Doc.SetValue(QStringLiteral("Network"), QStringLiteral("CallTimeout"),
                         CallTimeout > 0 ? QString::number(CallTimeout) : QString());
            return true;
        });
    }
    void Kill() {
        if (FProcess.state() == QProcess::NotRunning) return;
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }

private:
    QTemporaryDir FDir;
    QProcess FProcess;
    int FPort = 0;
};
