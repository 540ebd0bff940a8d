/*
 * Checks what the host leaves behind when a module does not load. Each test reads THostSettings,
 * builds a THostWindow from them, calls LoadModule and then looks at the captured error output and
 * the GN_SESIO table. One load gets as far as a menu session before the module fails; the other
 * stops earlier, for want of a password.
 */
#include "platform/vcl/Dialogs.h"
#include "suite/host/HostSettings.h"
#include "suite/host/HostWindow.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/LaunchTexts.h"

#include <QFile>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The host on the demo database with the clerk's password in its settings file.
class HostToken : public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        // GTEST_SKIP leaves only the base SetUp, so the skip has to be asked for here; going on
        // would use FSql, which is still null then.
        if (IsSkipped()) return;
        UseHostSettings();
        FSql->Exec(u"INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('VNmNulo', 'Módulo que no arranca')"_s);
        SetParams(u"");
    }

    TScriptedDialogsScope FDialogs;
};

TEST_P(HostToken, AFailedLoadLeavesNoLiveLaunchToken) {
    const THostSettings settings =
        THostSettings::Read({u"velkor-host"_s, u"--headless"_s, u"--module"_s, QStringLiteral(VELKOR_FAILING_MODULE)});
    EXPECT_EQ(settings.Clave, Password) << "from the settings file";
    EXPECT_EQ(settings.Program(), u"VNmNulo"_s);
    THostWindow window(settings);
    // Only the load's own output is wanted. The check inside the capture is an EXPECT, so a
    // failure still reaches GetCapturedStderr, which ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.LoadModule());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("The module did not start"), std::string::npos) << err;
    // Without this row the empty texts below would prove nothing, as no launch would have begun.
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM GN_SESIO WHERE PRG_SESI = 'VNmNulo'"_s).Rows[0][0].AsInteger(), 1)
        << "the host did start a menu session";
    EXPECT_EQ(RegistryToken(), u""_s);
    EXPECT_EQ(PendingParams(), u""_s);
}

TEST_P(HostToken, SecretsNeverComeFromTheCommandLine) {
    for (const char* option : {"--dato-login0", "--dato-login2", "--clave"})
        EXPECT_THROW(THostSettings::Read({u"velkor-host"_s, QString::fromLatin1(option), u"secreto"_s}), vcl::Exception)
            << option;
    // Without a password the host starts no session and says where to put one.
    QFile::remove(FFolder.path() + u"/config/velkor/host.ini"_s);
    // The settings are read here, so host.ini has to be gone by now.
    THostWindow window(THostSettings::Read({u"velkor-host"_s, u"--headless"_s, u"--module"_s,
                                            QStringLiteral(VELKOR_MODULE)}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.LoadModule());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No password for user NOMINA: set clave in section [Sesion]"), std::string::npos) << err;
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM GN_SESIO"_s).Rows[0][0].AsInteger(), 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, HostToken, ::testing::Values("SQLite", "PG"));
