// The module's windows at their design size, as the clerk sees them.
#include "tests/modules/payslip/MainFormFixture.h"
#include "tests/support/ScreenCheck.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace payslip_test {
namespace {

class Screens : public MainForm {
protected:
    void Check(vcl::TCustomForm* Form, const QString& Name, const QStringList& Stacked = {}) {
        QWidget* window = Form->Widget();
        const QString png = screen_check::Picture(window, QStringLiteral(VELKOR_TEST_BINARY_DIR), Name);
        EXPECT_FALSE(png.isEmpty()) << Name.toStdString();
        const QStringList faults = screen_check::Faults(window, Stacked);
        EXPECT_TRUE(faults.isEmpty()) << Name.toStdString() << ":\n" << faults.join(u'\n').toStdString();
    }
};

TEST_P(Screens, MainForm) {
    ASSERT_EQ(F->ClientWidth(), 671);
    ASSERT_EQ(F->ClientHeight(), 670);
    Check(F, u"MainForm"_s);
    F->TbsProgreso->SetTabVisible(true);  // as a run shows it
    F->PgeProceso->SetActivePage(F->TbsProgreso);
    Check(F, u"MainFormProgress"_s);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, Screens, ::testing::Values("SQLite"));

}  // namespace payslip_test
