/*
 * Calls a separate velkor-appserver process through TDCOMConnection and checks what the caller
 * sees when things go well and when they do not. A test starts the server, may point the registry
 * at a certificate authority and a call timeout, then connects and invokes methods of the test
 * class. Failures are turned into text and compared with the messages a client would show. The
 * last test needs no connection: it runs the program with a settings file it must refuse.
 */
#include "tests/support/NetworkAppServer.h"

#include "framework/data/USDCOMConnection.h"
#include "platform/com/ComInit.h"
#include "platform/com/DCOMConnection.h"
#include "tests/platform/com/ComTestSupport.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The test server's class served by velkor-appserver; connections reach it over the network.
class NetworkTransport : public ::testing::Test {
protected:
    // Names are those the server's certificate is issued for; the default matches the address
    // Connect uses. Calling Start again would destroy the running server and make a new one.
    void Start(const QStringList& Settings = {}, const QString& Names = u"IP:127.0.0.2"_s) { FServer.emplace(Settings, Names); }

    // The computer and the class have to be set first, because SetConnected opens the connection
    // with them.
    void Connect(TDCOMConnection& Connection) const {
        Connection.SetComputerName(TNetworkAppServer::Computer);
        Connection.SetServerGUID(TScopedComRegistry::TestClassID);
        Connection.SetConnected(true);
    }

    // Members are destroyed in reverse order, so the server goes before the registry entries.
    TScopedComRegistry FRegistry;
    std::optional<TNetworkAppServer> FServer;
};

// Returns class name and message as one text, so a single comparison covers both. A call that
// succeeds gives a fixed text instead, and a test that expects a failure then fails with a
// readable reason.
template <class F>
QString FailureOf(F&& Call) {
    try {
        Call();
    } catch (const Exception& e) {
        return e.ClassName() + u": "_s + e.Message();
    }
    return u"(nothing raised)"_s;
}

}  // namespace

TEST_F(NetworkTransport, CallsReachTheServerProcess) {
    Start();
    TDCOMConnection first(nullptr), second(nullptr);
    Connect(first);
    Connect(second);
    const int one = first.AppServer().Invoke(u"Instance"_s).AsInteger();
    EXPECT_NE(one, second.AppServer().Invoke(u"Instance"_s).AsInteger()) << "one server object per connection";
    EXPECT_EQ(first.AppServer().Invoke(u"Instance"_s).AsInteger(), one) << "a connection keeps its object";
    // The array mixes a text with an accent and a line end, a date with a half day, and a null,
    // since each could be altered on its way. The date's type is checked because it could
    // otherwise arrive as a plain number.
    Variant in = VarArrayOf({u"línea\r\n"_s, Variant::FromDate(46082.5), Null()}), out;
    first.AppServer().Invoke(u"Echo"_s, {in, out});
    EXPECT_EQ(out[0].AsString(), u"línea\r\n"_s);
    EXPECT_EQ(out[1].VarType(), varDate);
    EXPECT_TRUE(VarIsNull(out[2]));
    EXPECT_EQ(FailureOf([&] { first.AppServer().Invoke(u"Fail"_s); }), u"EOleException: Falla del servidor"_s);
}

TEST_F(NetworkTransport, ALongCallIsNotCutWhileTheServerShowsSignsOfLife) {
    Start({u"KeepAlive=200"_s});
    // The call lasts 2500 ms against a timeout of 1000, so it succeeds only if the server's signs
    // of life, set to 200, keep extending the wait. The server must be started first because it
    // supplies the authority's file.
    FServer->PointRegistryHere(FServer->CaFile(), 1000);
    TDCOMConnection connection(nullptr);
    Connect(connection);
    Variant ms = 2500;
    EXPECT_EQ(connection.AppServer().Invoke(u"Sleep"_s, {ms}).AsInteger(), 0);
}

TEST_F(NetworkTransport, AStalledServerIsCutAtTheCallTimeout) {
    // With a KeepAlive of 60000 no sign of life falls within the timeout of 1000, so the sleeping
    // server looks stalled.
    Start({u"KeepAlive=60000"_s});
    FServer->PointRegistryHere(FServer->CaFile(), 1000);
    TDCOMConnection connection(nullptr);
    Connect(connection);
    Variant ms = 20000;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(FailureOf([&] { connection.AppServer().Invoke(u"Sleep"_s, {ms}); })
                    .startsWith(u"EOleSysError: The RPC server is unavailable. 127.0.0.2: The operation timed out"_s));
    // The limit lies well above the timeout, to allow for a slow machine, and well below the 20000
    // ms the call would take.
    EXPECT_LT(clock.elapsed(), 15000) << "cut long before the call would have ended";
}

TEST_F(NetworkTransport, AServerKilledDuringACallFailsTheCall) {
    Start({u"KeepAlive=100"_s});
    TDCOMConnection connection(nullptr);
    Connect(connection);
    std::atomic<bool> ended = false;
    QString failure;
    std::thread call([&] {
        // COM is initialized per thread, so the calling thread needs its own pair of calls.
        CoInitialize();
        Variant ms = 30000;
        failure = FailureOf([&] { connection.AppServer().Invoke(u"Sleep"_s, {ms}); });
        CoUninitialize();
        ended = true;
    });
    // Gives the call time to reach the server; it would last 30000 ms, so it is still running when
    // the process is killed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    FServer->Kill();
    // The join comes before failure is read, so the plain QString needs no lock.
    call.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(failure.startsWith(u"EOleSysError: The RPC server is unavailable. 127.0.0.2: "_s)) << failure.toStdString();
}

TEST_F(NetworkTransport, TerminatingTheServerLetsRunningCallsEnd) {
    Start({u"KeepAlive=100"_s});
    TDCOMConnection connection(nullptr);
    Connect(connection);
    // This text differs from anything FailureOf returns here, so it would show that the thread
    // never stored a result.
    QString failure = u"(not ended)"_s;
    std::thread call([&] {
        CoInitialize();
        Variant ms = 1500;
        failure = FailureOf([&] { connection.AppServer().Invoke(u"Sleep"_s, {ms}); });
        CoUninitialize();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // About 1100 of the 1500 ms are still left at this point. The server has to finish the call,
    // deliver its answer and then exit normally with code 0.
    FServer->Process().terminate();
    call.join();
    EXPECT_EQ(failure.toStdString(), "(nothing raised)");
    ASSERT_TRUE(FServer->Process().waitForFinished(10000));
    EXPECT_EQ(FServer->Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FServer->Process().exitCode(), 0);
}

TEST_F(NetworkTransport, TenClientsAtOnce) {
    Start();
    constexpr int clients = 10;
    std::vector<int> instances(clients, 0);
    std::vector<QString> echoes(clients);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            CoInitialize();
            {
                // The inner block destroys the connection before CoUninitialize runs on this
                // thread.
                TDCOMConnection connection(nullptr);
                try {
                    Connect(connection);
                    // Each client sends its own letter, from 'a' for client 0 to 'j' for client 9,
                    // so an answer delivered to the wrong client would show. The sleep of 300 ms
                    // makes the calls overlap.
                    Variant ms = 300, text = QString(100000, QChar(u'a' + i)), out;
                    connection.AppServer().Invoke(u"Sleep"_s, {ms});
                    connection.AppServer().Invoke(u"Echo"_s, {text, out});
                    echoes[i] = out.AsString();
                    instances[i] = connection.AppServer().Invoke(u"Instance"_s).AsInteger();
                } catch (const Exception& E) {
                    // The message takes the place of the echo, so the comparison after the join
                    // fails and prints it.
                    echoes[i] = E.Message();
                }
            }
            CoUninitialize();
        });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < clients; ++i) EXPECT_EQ(echoes[i], QString(100000, QChar(u'a' + i))) << "client " << i;
    // A set drops duplicates, so ten entries mean that each client had a server object of its own.
    EXPECT_EQ(std::set<int>(instances.begin(), instances.end()).size(), size_t(clients));
}

TEST_F(NetworkTransport, AServerWithoutAValidChainIsRefused) {
    Start();
    const struct {
        const char* what;
        QString ca;
    } cases[] = {
        {"certificate of another authority", FServer->MakeCertificates(u"rogue"_s, u"IP:127.0.0.2"_s)},
        {"no authority configured: the system's do not know the test CA", QString()},
    };
    for (const auto& c : cases) {
        // Only the authority the client relies on changes between the cases; the server keeps
        // running with its own certificate.
        FServer->PointRegistryHere(c.ca);
        SDCOMConnection connection(nullptr);
        connection.SetName(u"DCOMCnction"_s);
        connection.SetComputerName(TNetworkAppServer::Computer);
        connection.SetServerGUID(TScopedComRegistry::TestClassID);
        const QString failure = FailureOf([&] { connection.SetConnected(true); });
        // SDCOMConnection wraps the failure in its own text, which names the component and the
        // computer. The transport's message must still be found inside it.
        EXPECT_TRUE(failure.contains(u"DCOMCnction. Non successful connection Server!\r\rComputerName: 127.0.0.2\r"_s))
            << c.what << ": " << failure.toStdString();
        EXPECT_TRUE(failure.contains(u"The RPC server is unavailable. 127.0.0.2: "_s)) << c.what;
        EXPECT_FALSE(connection.Connected()) << c.what;
    }
}

TEST_F(NetworkTransport, TheServersNameMustMatchItsCertificate) {
    Start({}, u"DNS:nomina-srv,IP:127.0.0.9"_s);
    TDCOMConnection connection(nullptr);
    const QString failure = FailureOf([&] { Connect(connection); });
    EXPECT_TRUE(failure.startsWith(u"EOleSysError: The RPC server is unavailable. 127.0.0.2: "_s)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(u"certificate"_s, Qt::CaseInsensitive)) << failure.toStdString();
}

TEST(NetworkServer, RefusesSettingsOthersCanRead) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"velkor"_s));
    QFile ini(dir.filePath(u"velkor/appserver.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nDatabase=host=db password=secreto\n");
    ini.close();
    // The owner may read the file, so the refusal can only come from the read permission given to
    // group and others.
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the server at the temporary directory, so it reads the file written above and not the
    // user's own settings.
    env.insert(u"XDG_CONFIG_HOME"_s, dir.path());
    server.setProcessEnvironment(env);
    server.start(QStringLiteral(VELKOR_APPSERVER_PROGRAM), {});
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 1);
    const QString error = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(error.contains(u"no debe ser legible por otros usuarios"_s)) << error.toStdString();
    // The message must not repeat the password that the file contains.
    EXPECT_FALSE(error.contains(u"secreto"_s));
}
