/*
 * Checks how host settings are put together from defaults, an ini file and command-line arguments,
 * and how a window reports a module library that does not load. The fixture points XDG_CONFIG_HOME
 * at a fresh temporary folder before settings are read, so the ini file that a test writes there
 * is the one that is found.
 */
#include "platform/vcl/Dialogs.h"
#include "suite/host/HostSettings.h"
#include "suite/host/HostWindow.h"
#include "tests/platform/rtl/ScopedEnv.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Host : public testing::Test {
protected:
    // Must stay above Config, whose initializer takes the path of this folder; members are built
    // in order of declaration.
    QTemporaryDir Dir;
    ScopedEnv Config{"XDG_CONFIG_HOME", Dir.path().toUtf8()};
    vcl::TScriptedDialogsScope Dialogs;

    THostSettings Settings(QStringList Arguments = {}) {
        // Stands in the place of the program name, as argv[0] does, so the options start at index
        // 1.
        Arguments.prepend(u"velkor-host"_s);
        return THostSettings::Read(Arguments);
    }
};

}  // namespace

TEST_F(Host, SettingsFileThenCommandLine) {
    THostSettings s = Settings();
    EXPECT_EQ(s.Sesion[1], u"DCOM"_s);
    EXPECT_EQ(s.Sesion[4], u"NOMINA"_s);
    EXPECT_EQ(s.Sesion[6], u"1CSSNNNNNNN"_s);
    EXPECT_TRUE(s.Sesion[8].startsWith(u"1.0.0;"_s));
    EXPECT_TRUE(s.Module.endsWith(u"/libVNmVolan.so"_s));
    EXPECT_FALSE(s.Headless);

    QFile ini(Dir.filePath(u"velkor/host.ini"_s));
    QDir().mkpath(Dir.filePath(u"velkor"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Modulo]\nLibreria=/opt/m/libX.so\n[Sesion]\nusuario=JEFE\nservidor=srv\n");
    // Closing flushes the buffered text; the next Settings call would otherwise read an incomplete
    // file.
    ini.close();
    s = Settings({u"--servidor"_s, u"otro"_s, u"--filtro"_s, uR"(x "AND A = 1")"_s, u"--headless"_s});
    EXPECT_EQ(s.Module, u"/opt/m/libX.so"_s);
    EXPECT_EQ(s.Sesion[4], u"JEFE"_s);   // from the file
    EXPECT_EQ(s.Sesion[3], u"otro"_s);   // the command line wins
    EXPECT_EQ(s.Sesion[7], uR"(x "AND A = 1")"_s);
    EXPECT_EQ(s.Sesion[0], u""_s);
    EXPECT_TRUE(s.Headless);

    EXPECT_THROW(Settings({u"--nada"_s}), vcl::Exception);
}

TEST_F(Host, AModuleThatDoesNotLoadIsReported) {
    THostSettings s = Settings({u"--module"_s, Dir.filePath(u"libNada.so"_s), u"--headless"_s});
    THostWindow window(s);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.LoadModule());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("velkor-host: The module library does not load: "), std::string::npos) << err;
    EXPECT_EQ(window.ModuleForm(), nullptr);
}
