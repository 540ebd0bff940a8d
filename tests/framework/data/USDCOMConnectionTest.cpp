/*
 * Checks two additions of SDCOMConnection to a DCOM connection: a second pair of class id and
 * ProgID kept in step through the class registry, and a connection error that names computer and
 * server. The fixture gives each test a registry file of its own in a temporary folder, so only
 * classes the test registers are found there.
 */
#include "framework/data/USDCOMConnection.h"

#include "platform/com/ComRegistry.h"
#include "tests/platform/rtl/ScopedEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString NetClass = u"{6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B}"_s;
const QString OtherClass = u"{11111111-2222-3333-4444-555555555555}"_s;

class SDCOMConnectionTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    // Takes its path from Folder, so it must be declared after it: members are built in the order
    // of declaration.
    ScopedEnv Registry{"VELKOR_COM_REGISTRY", (Folder.path() + u"/com.ini"_s).toUtf8()};
    SDCOMConnection Connection{nullptr};
};

TEST_F(SDCOMConnectionTest, NetPairFollowsTheClassRegistry) {
    RegisterComClass({StringToGUID(NetClass), u"VNmVolanBD.VNmVolan"_s, u"libNada.so"_s, u"VelkorCreateServer"_s, {}});
    // Each step starts from the state the previous one left.
    const struct {
        const char* name;
        bool setGuid;
        QString value;
        QString guid;
        QString progID;
    } steps[] = {
        {"registered class id", true, NetClass, NetClass, u"VNmVolanBD.VNmVolan"_s},
        {"unregistered class id keeps the ProgID", true, OtherClass, OtherClass, u"VNmVolanBD.VNmVolan"_s},
        {"empty class id", true, u""_s, u""_s, u"VNmVolanBD.VNmVolan"_s},
        {"unknown ProgID zeroes the class id", false, u"Nada.Desconocido"_s, u""_s, u"Nada.Desconocido"_s},
        {"registered ProgID in other letters", false, u"vnmvolanbd.vnmvolan"_s, NetClass, u"vnmvolanbd.vnmvolan"_s},
    };
    // The two setters treat a miss differently. An unregistered class id leaves the ProgID as it
    // was, while an unknown ProgID empties the class id. A ProgID is found whatever its case but
    // is kept as typed, so vnmvolanbd.vnmvolan still yields NetClass.
    for (const auto& s : steps) {
        if (s.setGuid)
            Connection.SetServerGUIDNet(s.value);
        else
            Connection.SetServerNameNet(s.value);
        EXPECT_EQ(Connection.ServerGUIDNet(), s.guid) << s.name;
        EXPECT_EQ(Connection.ServerNameNet(), s.progID) << s.name;
    }
    EXPECT_EQ(Connection.ServerGUID(), QString()) << "the pair the connection uses is not touched";
    EXPECT_EQ(Connection.ServerName(), QString());
    EXPECT_THROW(Connection.SetServerGUIDNet(u"6A1F0C2E"_s), EConvertError);
}

TEST_F(SDCOMConnectionTest, FailureToConnectNamesComputerAndServer) {
    // A plain connection fails on the same server first, to obtain the platform's reason; the full
    // message below must end with exactly that text.
    TDCOMConnection plain(nullptr);
    plain.SetServerName(u"Nada.Servidor"_s);
    QString reason;
    try {
        plain.SetConnected(true);
    } catch (const Exception& E) {
        reason = E.Message();
    }
    ASSERT_FALSE(reason.isEmpty());

    Connection.SetName(u"DCOMVolan"_s);
    Connection.SetServerName(u"Nada.Servidor"_s);
    // An empty name and one of blanks both count as the local machine and are reported as
    // LocalMachine.
    for (const QString& computer : {u""_s, u"   "_s}) {
        Connection.SetComputerName(computer);
        try {
            Connection.SetConnected(true);
            FAIL() << "connected to nothing";
        } catch (const Exception& E) {
            EXPECT_EQ(E.ClassName(), u"Exception"_s);
            EXPECT_EQ(E.Message(), u"SDCOM DCOMVolan. Non successful connection Server!\r\rComputerName: LocalMachine\r"_s
                                       u"Server Name: Nada.Servidor\r\rError message:\r"_s + reason)
                << "computer '" << computer.toStdString() << "'";
        }
        EXPECT_FALSE(Connection.Connected());
    }
}

}  // namespace
