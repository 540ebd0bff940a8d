/*
 * Runs the registry class against a store file in a temporary folder, so the user's own
 * configuration stays untouched. The fixture points XDG_CONFIG_HOME at a new folder for each test,
 * and separate registry objects then share state through that file alone. Values belong to the
 * open key, so the tests open one before they read or write, except where they probe what happens
 * without it. Reading back through a second object proves that a write reached the store and not
 * just the first object's memory.
 */
#include "platform/rtl/Registry.h"

#include "ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// An empty store in a temporary XDG_CONFIG_HOME.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FTemp.isValid()); }
    // Must stay above FEnv: members are initialized in declaration order and FEnv takes the
    // folder's path. Destruction runs in reverse, so the variable is restored before the folder is
    // removed.
    QTemporaryDir FTemp;
    ScopedEnv FEnv{"XDG_CONFIG_HOME", FTemp.path().toUtf8()};
};

}  // namespace

TEST_F(RegistryTest, KeysAreCreatedOnlyWhenAsked) {
    EXPECT_EQ(TRegistry::StoreFileName(), FTemp.path() + u"/velkor/registry.ini"_s);
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.KeyExists(u"Software\\Velkor"_s));
    EXPECT_FALSE(reg.OpenKey(u"Software\\Velkor"_s, false));
    EXPECT_EQ(reg.CurrentPath(), QString());
    // Neither the lookup nor the refused open may leave a file behind.
    EXPECT_FALSE(QFile::exists(TRegistry::StoreFileName()));

    // A leading backslash starts from the root; doubled and trailing separators are dropped from
    // the path.
    EXPECT_TRUE(reg.OpenKey(u"\\Software\\\\Velkor\\Menu\\"_s, true));
    EXPECT_EQ(reg.CurrentPath(), u"Software\\Velkor\\Menu"_s);
    EXPECT_TRUE(reg.KeyExists(QString()));               // the open key itself
    EXPECT_FALSE(reg.KeyExists(u"Menu"_s));              // relative: ...\Menu\Menu
    EXPECT_TRUE(reg.KeyExists(u"\\Software\\Velkor"_s));  // absolute
    EXPECT_TRUE(reg.OpenKey(u"Sub"_s, true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), u"Software\\Velkor\\Menu\\Sub"_s);
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), QString());
    // With no key open, names resolve from the root, ignoring case and matching whole components:
    // "Software\Velk" is only a prefix of an existing key, and the empty name finds nothing.
    const struct { const char* key; bool exists; } cases[] = {
        {"Software", true}, {"software\\VELKOR", true}, {"SOFTWARE\\velkor\\menu\\sub", true},
        {"Software\\Velk", false}, {"Menu", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(reg.KeyExists(QString::fromUtf8(c.key)), c.exists) << c.key;
    EXPECT_FALSE(reg.OpenKey(QString(), true));  // the root holds no values
}

TEST_F(RegistryTest, ValuesPersistAcrossObjects) {
    // Opens the key in lower case, so each call also checks case-blind lookup. The "<no key>"
    // result keeps a missing key apart from an empty value.
    const auto freshRead = [](const QString& Name) {
        TRegistry other;
        return other.OpenKey(u"radizuduzoda"_s, false) ? other.ReadString(Name) : u"<no key>"_s;
    };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u"RaDizUduzOda"_s, true));
        EXPECT_EQ(reg.ReadString(u"CusVerV"_s), QString());
        EXPECT_FALSE(reg.ValueExists(u"CusVerV"_s));
        // Texts that an INI file could alter: edge spaces, quotes, separators and nothing at all.
        const char* values[] = {"token 123", " padded ", "\"quoted\"", "x=y;z", ""};
        for (const char* v : values) {
            reg.WriteString(u"CusVerV"_s, QString::fromUtf8(v));
            EXPECT_EQ(freshRead(u"cusverv"_s), QString::fromUtf8(v)) << v;
        }
        reg.WriteString(u"CusVerV"_s, u"one-shot"_s);
        reg.WriteString(u"Otro"_s, u"2"_s);
    }
    // The one-shot read of the menu-launch token: read, then blank.
    TRegistry reg;
    ASSERT_TRUE(reg.KeyExists(u"RaDizUduzOda"_s));
    ASSERT_TRUE(reg.OpenKey(u"RaDizUduzOda"_s, false));
    EXPECT_EQ(reg.ReadString(u"CusVerV"_s), u"one-shot"_s);
    // Writing a null string blanks the value but does not delete it.
    reg.WriteString(u"CusVerV"_s, QString());
    EXPECT_TRUE(reg.ValueExists(u"CusVerV"_s));
    EXPECT_EQ(freshRead(u"CusVerV"_s), QString());

    EXPECT_TRUE(reg.DeleteValue(u"OTRO"_s));
    EXPECT_FALSE(reg.DeleteValue(u"Otro"_s));
    EXPECT_FALSE(reg.ValueExists(u"Otro"_s));
}

TEST_F(RegistryTest, NoOpenKeyOrOtherRoot) {
    TRegistry reg;
    EXPECT_EQ(reg.ReadString(u"X"_s), QString());
    EXPECT_FALSE(reg.ValueExists(u"X"_s));
    EXPECT_FALSE(reg.DeleteValue(u"X"_s));
    try {
        reg.WriteString(u"X"_s, u"v"_s);
        ADD_FAILURE() << "wrote without an open key";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), u"Failed to set data for 'X'"_s);
    }
    ASSERT_TRUE(reg.OpenKey(u"Software"_s, true));
    // A key is open here, so the exception comes from the "=" in the value's name.
    EXPECT_THROW(reg.WriteString(u"a=b"_s, u"v"_s), ERegistryException);

    // Changing the root closes the open key, and under this root even a creating open is refused.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(reg.CurrentPath(), QString());
    EXPECT_FALSE(reg.KeyExists(u"Software"_s));
    EXPECT_FALSE(reg.OpenKey(u"Software"_s, true));
}

// The threads use separate objects and keys but one file, so a writer saving a stale copy would
// drop values of the others; all 4 x 20 must survive.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([w] {
            TRegistry reg;
            reg.OpenKey(u"Software\\W%1"_s.arg(w), true);
            for (int i = 0; i < 20; ++i) reg.WriteString(u"v%1"_s.arg(i), QString::number(i));
        });
    for (auto& t : writers) t.join();
    TRegistry reg;
    for (int w = 0; w < 4; ++w) {
        // The leading backslash matters from the second pass on: the previous key is still open,
        // and a relative path would be sought below it.
        ASSERT_TRUE(reg.OpenKey(u"\\Software\\W%1"_s.arg(w), false)) << w;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(reg.ReadString(u"v%1"_s.arg(i)), QString::number(i)) << w << " " << i;
    }
}

TEST_F(RegistryTest, TheStoreIsItsOwnersAlone) {
    // Gives the permission bits, or -1 when the path cannot be read, which matches no expected
    // mode.
    const auto mode = [](const QString& Path) {
        struct stat st {};
        return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    for (const char* value : {"primero", "segundo"}) {  // created, then rewritten
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u"RaDizUduzOda"_s, true));
        reg.WriteString(u"CusVerV"_s, QString::fromLatin1(value));
        EXPECT_EQ(mode(TRegistry::StoreFileName()), 0600) << value;
        EXPECT_EQ(mode(FTemp.path() + u"/velkor"_s), 0700) << value;
    }
    EXPECT_EQ(mode(FTemp.path()), 0700) << "an existing folder is left as it was";
}
