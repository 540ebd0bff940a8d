#pragma once
#include "platform/com/DCOMConnection.h"
#include "platform/rtl/DateUtils.h"
#include "suite/appserver/server/Registration.h"
#include "suite/demo/DemoDatabase.h"
#include "tests/platform/rtl/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#ifdef VELKOR_APPSERVER_PROGRAM
#include "tests/support/NetworkAppServer.h"
#endif

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The demo database on one engine, the application-server stand-in registered in a class
// registry of its own, and a connection to it (not yet logged in). Test targets that use it
// link VNmVolanServer and suite_demo and define VELKOR_APPSERVER_LIBRARY. With
// VELKOR_TEST_OVER_NETWORK set, the connection reaches the server over the network, in a
// velkor-appserver process of its own (the target then defines what NetworkAppServer.h needs).
class AppServer : public ::testing::TestWithParam<const char*> {
protected:
    static inline const QDate Month{2026, 3, 1};

    void SetUp() override {
        FDatabase = std::make_unique<TTestDatabase>(QString::fromLatin1(GetParam()));
        if (!FDatabase->SkipReason().isEmpty()) GTEST_SKIP() << FDatabase->SkipReason().toStdString();
        FSql = FDatabase->Connect();
        TDemoOptions options;
        options.Employees = 16;
        options.Month = DemoMonth();
        GenerateDemoDatabase(*FSql, options);
        FRegistry.emplace("VELKOR_COM_REGISTRY", (FFolder.path() + QStringLiteral("/com.ini")).toUtf8());
        FDriver.emplace("VELKOR_APPSERVER_DRIVER", FDatabase->DriverName().toUtf8());
        FPath.emplace("VELKOR_APPSERVER_DATABASE", FDatabase->Database().toUtf8());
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

    // A menu session of the user, as the host starts one.
    QString MenuToken(vcl::TDCOMConnection& Connection, const QString& User) {
        vcl::Variant in = vcl::VarArrayOf({QStringLiteral("IniciarSesion"), User}), out;
        EXPECT_EQ(Connection.AppServer().Invoke(QStringLiteral("Generic"), {in, out}).AsInteger(), 0) << out[0].AsString().toStdString();
        return out[1].AsString();
    }

    static int Login(vcl::TDCOMConnection& Connection, const QString& Token, const QString& User, const QString& Type,
                     int Company, vcl::Variant& Out, vcl::Variant& Msg, bool Worker = false) {
        QList<vcl::Variant> values{Token, User, QStringLiteral("dato2"), Type, Company, QStringLiteral("VNmVolan"),
                                   QStringLiteral("10.0.0.7"), QStringLiteral("DCOM")};
        if (Worker) values.append(QStringLiteral("N"));
        vcl::Variant in = vcl::VarArrayOf(values);
        return Connection.AppServer().Invoke(QStringLiteral("ProgramLogin"), {in, Out, Msg}).AsInteger();
    }

    // Logs the payroll clerk in to company 1 with a menu session; answers the session id.
    int LoginClerk(vcl::TDCOMConnection& Connection) {
        vcl::Variant out, msg;
        const int answer = Login(Connection, MenuToken(Connection, QStringLiteral("NOMINA")), QStringLiteral("NOMINA"),
                                 QStringLiteral("C"), 1, out, msg);
        EXPECT_EQ(answer, 0) << msg.AsString().toStdString();
        return out[12].AsInteger();
    }

    std::unique_ptr<TTestDatabase> FDatabase;
    std::unique_ptr<vcl::TSqlConnection> FSql;
    QTemporaryDir FFolder;
    std::optional<ScopedEnv> FRegistry, FDriver, FPath;
#ifdef VELKOR_APPSERVER_PROGRAM
    std::optional<TNetworkAppServer> FServer;  // declared before the connection, which goes first
#endif
    vcl::TDCOMConnection FConnection{nullptr};
};

inline vcl::Variant Date(const QDate& D) { return vcl::Variant::FromDate(vcl::EncodeDate(D.year(), D.month(), D.day())); }
