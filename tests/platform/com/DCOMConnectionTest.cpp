/*
 * Exercises a late-bound COM connection against the test server: choosing the server, connecting,
 * calling methods by name, and the texts of the errors raised on the way. The fixture sets up a
 * private class registry before it makes its connection, so lookups by class id or ProgID find the
 * test class. Failing steps run inside a helper that turns the expected exception into its text
 * for comparison. The last test repeats a connection on a second thread, where COM has to be
 * initialised first.
 */
#include "platform/com/DCOMConnection.h"

#include "ComTestSupport.h"
#include "platform/com/ComInit.h"
#include "platform/com/Transport.h"

#include <gtest/gtest.h>
#include <thread>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class DCOMConnection : public ::testing::Test {
protected:
    // Declared before the connection so that it is built first and destroyed last; the connection
    // then lives entirely within the private registry.
    TScopedComRegistry FRegistry;
    TDCOMConnection FConnection{nullptr};
};

// Only E and types derived from it are caught; any other exception leaves the helper and fails the
// test. If the call succeeds, the marker text returned matches no expected message, so a missing
// exception shows up as a failed comparison.
template <class E, class F>
QString MessageOf(F&& Call) {
    try {
        Call();
    } catch (const E& e) {
        return e.Message();
    }
    return u"(nothing raised)"_s;
}

}  // namespace

TEST_F(DCOMConnection, ClassIdAndProgIdKeptInStep) {
    FConnection.SetServerGUID(TScopedComRegistry::TestClassID);
    EXPECT_EQ(FConnection.ServerName(), TScopedComRegistry::TestProgID);

    FConnection.SetServerName(u"No.Such"_s);
    EXPECT_EQ(FConnection.ServerGUID(), u""_s) << "an unknown ProgID zeroes the class id";

    FConnection.SetServerName(TScopedComRegistry::TestProgID);
    EXPECT_EQ(FConnection.ServerGUID(), TScopedComRegistry::TestClassID);

    // A fresh id has no entry in the registry, so there is no ProgID to look up and the name set
    // in the previous step stays.
    const QString unregistered = GUIDToString(CreateGUID());
    FConnection.SetServerGUID(unregistered);
    EXPECT_EQ(FConnection.ServerGUID(), unregistered);
    EXPECT_EQ(FConnection.ServerName(), TScopedComRegistry::TestProgID) << "an unregistered class id keeps the name";

    FConnection.SetServerGUID(u""_s);
    EXPECT_EQ(FConnection.ServerGUID(), u""_s);
    EXPECT_EQ(FConnection.ServerName(), TScopedComRegistry::TestProgID);
    EXPECT_THROW(FConnection.SetServerGUID(u"{not a guid}"_s), EConvertError);
}

TEST_F(DCOMConnection, ConnectsByProgIdAndCallsLateBound) {
    QStringList events;
    FConnection.AfterConnect = [&](TObject*) { events << u"connect"_s; };
    FConnection.AfterDisconnect = [&](TObject*) { events << u"disconnect"_s; };
    FConnection.SetServerName(TScopedComRegistry::TestProgID);
    FConnection.SetConnected(true);
    ASSERT_TRUE(FConnection.Connected());

    // The method is registered as "Echo", so this call also shows that names match regardless of
    // case. The arguments go by reference: the server's write to its second argument lands in out.
    Variant in = u"hola"_s, out;
    EXPECT_EQ(FConnection.AppServer().Invoke(u"ECHO"_s, {in, out}).AsInteger(), 0);
    EXPECT_EQ(out.AsString(), u"hola"_s) << "the server replaced the caller's variable";

    // Three kinds of failure keep their own exception class: an unknown name, a wrong argument
    // count (Echo takes 2, one is given), and an exception thrown inside the server, whose text
    // reaches the caller.
    EXPECT_EQ(MessageOf<EOleError>([&] { FConnection.AppServer().Invoke(u"ProgramLogout"_s); }),
              u"Method 'ProgramLogout' not supported by automation object"_s);
    EXPECT_EQ(MessageOf<EOleSysError>([&] { FConnection.AppServer().Invoke(u"Echo"_s, {in}); }),
              u"Invalid number of parameters."_s);
    EXPECT_EQ(MessageOf<EOleException>([&] { FConnection.AppServer().Invoke(u"Fail"_s); }), u"Falla del servidor"_s);

    // Changing the server closes the connection.
    FConnection.SetServerName(u"Other.Name"_s);
    EXPECT_FALSE(FConnection.Connected());
    EXPECT_EQ(events, (QStringList{u"connect"_s, u"disconnect"_s}));
}

TEST_F(DCOMConnection, EachConnectionMakesItsOwnServerObject) {
    TDCOMConnection second(nullptr);
    FConnection.SetServerGUID(TScopedComRegistry::TestClassID);
    second.SetServerGUID(TScopedComRegistry::TestClassID);
    const int a = FConnection.AppServer().Invoke(u"Instance"_s).AsInteger();  // AppServer connects
    const int b = second.AppServer().Invoke(u"Instance"_s).AsInteger();
    EXPECT_NE(a, b);
    // Dropping the connection lets go of the server object. The server's counter only goes up, so
    // the object made on reconnecting cannot report the number in a again.
    FConnection.SetConnected(false);
    FConnection.SetConnected(true);
    EXPECT_NE(FConnection.AppServer().Invoke(u"Instance"_s).AsInteger(), a) << "a reconnection is a new object";
}

TEST_F(DCOMConnection, ConnectionFailures) {
    FConnection.SetName(u"DCOMCnction"_s);
    EXPECT_EQ(MessageOf<Exception>([&] { FConnection.SetConnected(true); }),
              u"Cannot connect, DCOMCnction must contain a valid ServerName or ServerGUID"_s);

    // A well-formed id passes the check for a missing server and fails later, at the registry
    // lookup, hence the different message.
    FConnection.SetServerGUID(GUIDToString(CreateGUID()));
    EXPECT_EQ(MessageOf<EOleSysError>([&] { FConnection.SetConnected(true); }), u"Class not registered"_s);

    // The class is valid from here on, so the next failure comes from the computer name alone.
    // Going back to localhost with nothing else changed then connects.
    FConnection.SetServerGUID(TScopedComRegistry::TestClassID);
    FConnection.SetComputerName(u"nomina-srv.example"_s);
    EXPECT_TRUE(MessageOf<EOleSysError>([&] { FConnection.SetConnected(true); })
                    .startsWith(u"The RPC server is unavailable."_s));
    FConnection.SetComputerName(u"localhost"_s);
    FConnection.SetConnected(true);
    EXPECT_TRUE(FConnection.Connected());

    const struct {
        const char* library;
        const char* factory;
        const char* expected;
    } broken[] = {
        {"libNoSuchServer.so", "CreateTestServer", "DLL for class not found: libNoSuchServer.so"},
        {VELKOR_COM_TEST_SERVER, "NoSuchFactory", "Error in the DLL: NoSuchFactory"},
        {"", "", "Class not registered"},
    };
    for (const auto& c : broken) {
        // A new id for each row keeps its registration apart from the earlier ones and from the
        // fixture's class.
        const TGUID id = CreateGUID();
        RegisterComClass({id, {}, QString::fromUtf8(c.library), QString::fromUtf8(c.factory), {}});
        EXPECT_EQ(MessageOf<EOleSysError>([&] { CreateComObject(id); }), QString::fromUtf8(c.expected)) << c.library;
    }
}

TEST_F(DCOMConnection, WorkerThreadMustInitialiseCom) {
    FConnection.SetServerGUID(TScopedComRegistry::TestClassID);
    QString uninitialised, initialised, afterwards;
    HRESULT first = E_FAIL, second = E_FAIL;
    // The worker only records results; they are checked after join, when it can no longer write to
    // the captured variables.
    std::thread worker([&] {
        TDCOMConnection connection(nullptr);
        connection.SetServerGUID(TScopedComRegistry::TestClassID);
        uninitialised = MessageOf<EOleSysError>([&] { connection.SetConnected(true); });
        first = CoInitialize();
        // A repeated call returns S_FALSE but still counts, so two CoUninitialize calls are needed
        // before the thread is uninitialised again.
        second = CoInitialize();
        initialised = connection.AppServer().Invoke(u"Instance"_s).AsString();
        // Closed while COM is still initialised, so the server object is released before the
        // matching CoUninitialize calls.
        connection.SetConnected(false);
        CoUninitialize();
        CoUninitialize();
        afterwards = MessageOf<EOleSysError>([&] { connection.SetConnected(true); });
    });
    worker.join();
    EXPECT_EQ(uninitialised, u"CoInitialize has not been called."_s);
    EXPECT_EQ(first, S_OK);
    EXPECT_EQ(second, S_FALSE);
    EXPECT_FALSE(initialised.isEmpty());
    EXPECT_EQ(afterwards, u"CoInitialize has not been called."_s) << "each CoInitialize needs its CoUninitialize";
    EXPECT_TRUE(CoInitialized()) << "the main thread is initialised by the application's start";
}
