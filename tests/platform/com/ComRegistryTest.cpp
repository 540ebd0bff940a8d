#include "platform/com/ComRegistry.h"
#include "platform/com/NetTransport.h"

#include "ComTestSupport.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(ComRegistry, LocationFromSettingOrConfigFolder) {
    {
        ScopedEnv registry("VELKOR_COM_REGISTRY", "/tmp/x/reg.ini");
        EXPECT_EQ(ComRegistryFileName(), u"/tmp/x/reg.ini"_s);
    }
    // The setting wins over the configuration folder, so it is cleared here to let XDG_CONFIG_HOME
    // decide. The override of the first half ended with its block.
    ScopedEnv registry("VELKOR_COM_REGISTRY", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(ComRegistryFileName(), u"/tmp/cfg/velkor/com-registry.ini"_s);
}

TEST(ComRegistry, FirstWriteMakesTheFolder) {
    const TComClassEntry entry{CreateGUID(), u"A.B"_s, u"libA.so"_s, u"Make"_s, {}};
    const std::vector<std::function<void()>> firstWrites{
        [&] {
            RegisterComClass(entry);
            EXPECT_EQ(FindComClass(entry.ClassID), entry);
        },
        [] {
            TComNetworkSettings settings;
            settings.CAFile = u"ca.pem"_s;
            WriteComNetworkSettings(settings);
            EXPECT_EQ(ComNetworkSettings().CAFile, u"ca.pem"_s);
        }};
    for (const auto& firstWrite : firstWrites) {
        QTemporaryDir dir;
        ScopedEnv registry("VELKOR_COM_REGISTRY", (dir.path() + u"/velkor/sub/com.ini"_s).toUtf8());
        firstWrite();
        // The file names libraries to load: its owner's alone, in folders of its owner's alone.
        for (const QString& path : {dir.path() + u"/velkor/sub/com.ini"_s, dir.path() + u"/velkor/sub"_s,
                                    dir.path() + u"/velkor"_s}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
            EXPECT_EQ(st.st_mode & 0777, path.endsWith(u".ini"_s) ? 0600u : 0700u) << path.toStdString();
        }
    }
}

TEST(ComRegistry, ClassIdAndProgIdEachFindTheOther) {
    TScopedComRegistry scoped;
    const TGUID id = StringToGUID(TScopedComRegistry::TestClassID);

    TGUID found;
    EXPECT_EQ(CLSIDFromProgID(u"velkor.testSERVER"_s, found), S_OK);  // ProgIDs ignore letter case
    EXPECT_EQ(found, id);
    QString progID;
    EXPECT_EQ(ProgIDFromCLSID(id, progID), S_OK);
    EXPECT_EQ(progID, TScopedComRegistry::TestProgID);

    EXPECT_EQ(CLSIDFromProgID(u"No.Such"_s, found), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u""_s, found), CO_E_CLASSSTRING);
    EXPECT_EQ(ProgIDFromCLSID(CreateGUID(), progID), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progID, TScopedComRegistry::TestProgID) << "a failed lookup leaves the text alone";
}

TEST(ComRegistry, ReRegisteringMovesTheProgIdAndRemovalForgetsTheClass) {
    TScopedComRegistry scoped;
    const TGUID old = StringToGUID(TScopedComRegistry::TestClassID);
    const TComClassEntry moved{CreateGUID(), TScopedComRegistry::TestProgID, u"libOther.so"_s, u"Make"_s, {}};
    RegisterComClass(moved);

    EXPECT_EQ(FindComClass(moved.ClassID), moved);
    TGUID found;
    ASSERT_EQ(CLSIDFromProgID(TScopedComRegistry::TestProgID, found), S_OK);
    EXPECT_EQ(found, moved.ClassID);
    QString progID;
    EXPECT_EQ(ProgIDFromCLSID(old, progID), REGDB_E_CLASSNOTREG) << "the old class lost its ProgID";

    EXPECT_TRUE(UnregisterComClass(moved.ClassID));
    // Removing a class twice is no error; false says that there was nothing left to remove.
    EXPECT_FALSE(UnregisterComClass(moved.ClassID));
    EXPECT_FALSE(FindComClass(moved.ClassID));
    // Removing the new class does not hand the ProgID back to the old one: it is unknown from here
    // on.
    EXPECT_EQ(CLSIDFromProgID(TScopedComRegistry::TestProgID, found), CO_E_CLASSSTRING);
}
