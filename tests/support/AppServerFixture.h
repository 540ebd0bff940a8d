#pragma once
#include "platform/com/ComInit.h"
#include "platform/com/DCOMConnection.h"
#include "platform/rtl/DateUtils.h"
#include "suite/appserver/server/Registration.h"
#include "suite/demo/DemoDatabase.h"
#include "tests/platform/rtl/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#ifdef VELKOR_APPSERVER_PROGRAM
#include "tests/support/NetworkAppServer.h"
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

// The demo database on one engine, the application-server stand-in registered in a class
// registry of its own, and a connection to it (not yet logged in). Test targets that use it
// link VNmVolanServer and suite_demo and define VELKOR_APPSERVER_LIBRARY. With
// VELKOR_TEST_OVER_NETWORK set, the connection reaches the server over the network, in a
// velkor-appserver process of its own (the target then defines what NetworkAppServer.h needs).
class AppServer : public ::testing::TestWithParam<const char*> {
protected:
    static inline const QDate Month{2026, 3, 1};
    // The password every demo user has here.
    static inline const QString Password = QStringLiteral("clave de prueba");

    void SetUp() override {
        FDatabase = std::make_unique<TTestDatabase>(QString::fromLatin1(GetParam()));
        if (!FDatabase->SkipReason().isEmpty()) GTEST_SKIP() << FDatabase->SkipReason().toStdString();
        FSql = FDatabase->Connect();
        TDemoOptions options;
        options.Employees = 16;
        options.Month = DemoMonth();
        options.Password = Password;
        GenerateDemoDatabase(*FSql, options);
        FRegistry.emplace("VELKOR_COM_REGISTRY", (FFolder.path() + QStringLiteral("/com.ini")).toUtf8());
        FDriver.emplace("VELKOR_APPSERVER_DRIVER", FDatabase->DriverName().toUtf8());
        FPath.emplace("VELKOR_APPSERVER_DATABASE", FDatabase->Database().toUtf8());
        FRole.emplace("VELKOR_APPSERVER_CLIENT_ROLE", FDatabase->ClientRole().toUtf8());
        RegisterAppServer(QStringLiteral(VELKOR_APPSERVER_LIBRARY));
        FConnection.SetServerName(QString::fromLatin1(AppServerProgID));
#ifdef VELKOR_APPSERVER_PROGRAM
        if (qEnvironmentVariableIsSet("VELKOR_TEST_OVER_NETWORK")) {
            FServer.emplace();
            FConnection.SetComputerName(TNetworkAppServer::Computer);
        }
#endif
    }

    // The month of the demo database's pre-payroll.
    virtual QDate DemoMonth() const { return Month; }

    vcl::Variant Call(const QString& Method, vcl::TVariantArgs Args = {}) {
        return FConnection.AppServer().Invoke(Method, std::move(Args));
    }

    // A menu session of the user for the program, as the host starts one.
    QString MenuToken(vcl::TDCOMConnection& Connection, const QString& User,
                      const QString& Program = QStringLiteral("VNmVolan")) {
        vcl::Variant in = vcl::VarArrayOf({QStringLiteral("IniciarSesion"), User, Password, Program}), out;
        EXPECT_EQ(Connection.AppServer().Invoke(QStringLiteral("Generic"), {in, out}).AsInteger(), 0) << out[0].AsString().toStdString();
        return out[1].AsString();
    }

    // The host's settings folder below the test's folder, with the clerk's password in host.ini,
    // where a deployment keeps it.
    void UseHostSettings() {
        const QString config = FFolder.path() + QStringLiteral("/config");
        FHostConfig.emplace("XDG_CONFIG_HOME", config.toUtf8());
        QDir().mkpath(config + QStringLiteral("/velkor"));
        QFile ini(config + QStringLiteral("/velkor/host.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Sesion]\nclave=" + Password.toUtf8() + "\n");
    }

    // A menu session issued to the user for the module's program before now (a block, say), written
    // straight to the server's table; answers its token.
    QString IssuedToken(const QString& User) {
        const QString token = QStringLiteral("emitido-") + User + QString::number(++FIssued);
        FSql->Exec(QStringLiteral("INSERT INTO GN_SESIO (RMT_SESI, TOK_SESI, COD_USUA, FEC_INIC, FEC_VENC, PRG_SESI, "
                                  "USO_SESI, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES (:ID, :TOK, :USUA, :D, :V, 'VNmVolan', 'N', :USUA, :D, "
                                  "'A')"),
                   {{QStringLiteral("ID"), 1000 + FIssued},
                    {QStringLiteral("TOK"),
                     QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex())},
                    {QStringLiteral("USUA"), User},
                    {QStringLiteral("D"), vcl::Variant::FromDate(vcl::Now())},
                    {QStringLiteral("V"), vcl::Variant::FromDate(vcl::Now() + 1)}});
        return token;
    }

    static int Login(vcl::TDCOMConnection& Connection, const QString& Token, const QString& User, const QString& Type,
                     int Company, vcl::Variant& Out, vcl::Variant& Msg, bool Worker = false) {
        QList<vcl::Variant> values{Token, User, QStringLiteral("dato2"), Type, Company, QStringLiteral("VNmVolan"),
                                   QStringLiteral("10.0.0.7"), QStringLiteral("DCOM")};
        if (Worker) values.append(QStringLiteral("N"));
        vcl::Variant in = vcl::VarArrayOf(values);
        return Connection.AppServer().Invoke(QStringLiteral("ProgramLogin"), {in, Out, Msg}).AsInteger();
    }

    // Logs the payroll clerk in to company 1 with a menu session (its token in ClerkToken); answers
    // the session id.
    int LoginClerk(vcl::TDCOMConnection& Connection) {
        vcl::Variant out, msg;
        ClerkToken = MenuToken(Connection, QStringLiteral("NOMINA"));
        const int answer = Login(Connection, ClerkToken, QStringLiteral("NOMINA"), QStringLiteral("C"), 1, out, msg);
        EXPECT_EQ(answer, 0) << msg.AsString().toStdString();
        return out[12].AsInteger();
    }

    // Starts Work on a thread of its own, as the module's worker runs: its own COM apartment and
    // connection, logged in as the clerk's worker. Failure gets the text of an error it raised;
    // Done turns true at the end.
    std::thread StartWorker(std::function<void(vcl::TDCOMConnection&)> Work, std::atomic<bool>& Done, QString& Failure) {
        return std::thread([this, Work = std::move(Work), &Done, &Failure] {
            vcl::CoInitialize();
            try {
                vcl::TDCOMConnection connection(nullptr);
                connection.SetComputerName(FConnection.ComputerName());
                connection.SetServerGUID(QString::fromLatin1(AppServerClassID));
                vcl::Variant out, msg;
                Login(connection, ClerkToken, QStringLiteral("NOMINA"), QStringLiteral("C"), 1, out, msg, true);
                Work(connection);
            } catch (const vcl::Exception& E) {
                Failure = E.Message();
            }
            vcl::CoUninitialize();
            Done = true;
        });
    }

    QString ClerkToken;
    int FIssued = 0;
    std::unique_ptr<TTestDatabase> FDatabase;
    std::unique_ptr<vcl::TSqlConnection> FSql;
    QTemporaryDir FFolder;
    std::optional<ScopedEnv> FRegistry, FDriver, FPath, FRole, FHostConfig;
#ifdef VELKOR_APPSERVER_PROGRAM
    std::optional<TNetworkAppServer> FServer;  // declared before the connection, which goes first
#endif
    vcl::TDCOMConnection FConnection{nullptr};
};

inline vcl::Variant Date(const QDate& D) { return vcl::Variant::FromDate(vcl::EncodeDate(D.year(), D.month(), D.day())); }
