// The process form and its process-variables dialog at their design size, as the clerk sees them.
#include "framework/forms/UDlgMarcavar.h"
#include "tests/framework/forms/FormaProcesosFixture.h"
#include "tests/support/ScreenCheck.h"

#include <QAction>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

using FormScreens = FormaProcesos;

TEST_P(FormScreens, ProcessFormAndItsVariablesDialog) {
    Start();
    ASSERT_EQ(Mensajes(), "");
    // The ancestor's own sizes (a 377-pixel scroll box in a 477-pixel form) put the progress panel
    // over the scroll box's bottom edge; descendants lay the scroll box out for their size.
    screen_check::ExpectClean(FForm->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"ProcessForm"_s,
                              {u"ScBFrm/Panel3"_s});
    bool shown = false;
    FDialogs->Answer([&](const TDialogCall& Call) {
        if (auto* dialog = qobject_cast<TDlgMarcavar*>(Call.Subject)) {
            shown = true;
            screen_check::ExpectClean(dialog->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"ProcessVariables"_s);
        }
        return int(mrOk);
    });
    FForm->MnuIGnMarcv->Action()->trigger();
    EXPECT_TRUE(shown) << Mensajes();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, FormScreens, ::testing::Values("SQLite"));
