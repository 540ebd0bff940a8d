// The module's windows at their design size, as the clerk sees them: each opened the way the
// clerk opens it, pictured in the build folder and checked over its widget tree.
#include "modules/payslip/UMensaje.h"
#include "tests/modules/payslip/MainFormFixture.h"
#include "tests/support/ScreenCheck.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace payslip_test {
namespace {

class Screens : public MainForm {
protected:
    static void Check(vcl::TCustomForm* Form, const QString& Name, const QStringList& Stacked = {}) {
        screen_check::ExpectClean(Form->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), Name, Stacked);
    }

    // Opens a modal window as the clerk does and checks it while it is up.
    void CheckModal(const std::function<void()>& Open, const char* ClassName, const QString& Name,
                    const QStringList& Stacked = {}) {
        bool shown = false;
        FDialogs->Answer([&](const TDialogCall& Call) {
            auto* form = qobject_cast<vcl::TCustomForm*>(Call.Subject);
            if (form && form->metaObject()->className() == QByteArray(ClassName)) {
                shown = true;
                Check(form, Name, Stacked);
            }
            return int(mrCancel);
        });
        Open();
        EXPECT_TRUE(shown) << Name.toStdString() << ": " << Mensajes();
        // The picture hid the form behind the window; the clerk goes on with it on screen.
        F->Widget()->window()->show();
    }

    static void ClickCentre(vcl::TControl* Control) { payslip_test::Pulsar(Control); }
};

TEST_P(Screens, MainForm) {
    ASSERT_EQ(F->ClientWidth(), 671);
    ASSERT_EQ(F->ClientHeight(), 670);
    Check(F, u"MainForm"_s);
    F->TbsProgreso->SetTabVisible(true);  // as a run shows it
    F->PgeProceso->SetActivePage(F->TbsProgreso);
    Check(F, u"MainFormProgress"_s);
}

TEST_P(Screens, DialogsOfTheMainForm) {
    screen_check::Picture(F->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"MainFormBehind"_s);
    CheckModal([&] { ClickCentre(F->NotasVelkor); }, "TFrmNotas", u"Notes"_s);
    CheckModal([&] { ClickCentre(F->VsFecInic); }, "TVelkorDate", u"Calendar"_s, {u"Image2/*"_s});
    CheckModal([&] { ClickCentre(F->ImgVelkoR); }, "TFrmGnAcerc", u"AboutBox"_s);
    CheckModal([&] { qobject_cast<TMenuItem*>(F->FindComponent(u"MnuParametrosDependInfo"_s))->Action()->trigger(); }, "TDlgDependInfo",
               u"LinkedLibraries"_s);
    F->RdGrpTablas->SetItemIndex(0);
    ASSERT_EQ(Datos(), u""_s);
    CheckModal([&] { ClickCentre(F->VSDBQbe1); }, "TVQBE", u"QueryByExample"_s);  // its buttons have glyphs
    EXPECT_GT(F->ImgVelkoR->Picture()->Width(), 0);
    CheckModal([&] { FrmMoneda->ShowModal(); }, "TFrmMoneda", u"Currency"_s);
    const std::unique_ptr<TFrmMensaje> mensaje(CreateForm<TFrmMensaje>(nullptr));
    CheckModal([&] { mensaje->ShowModal(); }, "TFrmMensaje", u"EMail"_s);
}

// The institutional-message dialog comes up, without waiting, when the slips go by e-mail.
TEST_P(Screens, MessageDialog) {
    ClickCentre(F->ChckBxListados9);
    ASSERT_TRUE(FrmNmMsjInst->Visible());
    Check(FrmNmMsjInst, u"InstitutionalMessage"_s);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, Screens, ::testing::Values("SQLite"));

}  // namespace payslip_test
