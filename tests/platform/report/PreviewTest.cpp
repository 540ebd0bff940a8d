#include "platform/report/Preview.h"
#include "platform/rtl/Exceptions.h"
#include "ReportTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Three pages; "Neto" on the first and the third.
TfrxPreparedPages ThreePages() {
    TfrxPreparedPages pages;
    for (int i = 1; i <= 3; ++i) {
        TfrxPreparedPage& p = pages.AddPage(LetterPage);
        p.Add(TextAt(40, 40, 300, 15, u"Página %1"_s.arg(i)));
        if (i != 2)
            p.Add(TextAt(400, 900, 100, 15, u"<b>Neto</b>"_s)).Restyle([&](auto& S) { S.AllowHTML = true; });
    }
    return pages;
}

class PreviewTest : public testing::Test {
protected:
    void Click(const char* Name) {
        QToolButton* b = Form.findChild<QToolButton*>(QLatin1String(Name));
        // A failure here leaves Click alone; the test that called it goes on.
        ASSERT_NE(b, nullptr) << Name;
        b->click();
    }
    bool Enabled(const char* Name) { return Form.findChild<QToolButton*>(QLatin1String(Name))->isEnabled(); }
    QWidget* View() { return Form.findChild<QScrollArea*>()->widget(); }

    // Declared before Form because members are built in this order and Form is constructed from
    // Pages.
    TfrxPreparedPages Pages = ThreePages();
    TfrxPreviewForm Form{Pages};
};

}  // namespace

TEST_F(PreviewTest, Navigation) {
    EXPECT_EQ(Form.PageNo(), 1);
    EXPECT_FALSE(Enabled("btnFirst"));
    EXPECT_FALSE(Enabled("btnPrior"));
    Click("btnNext");
    EXPECT_EQ(Form.PageNo(), 2);
    EXPECT_TRUE(Enabled("btnPrior"));
    Click("btnLast");
    EXPECT_EQ(Form.PageNo(), 3);
    EXPECT_FALSE(Enabled("btnNext"));
    EXPECT_FALSE(Enabled("btnLast"));
    Form.Next();  // stays on the last page
    EXPECT_EQ(Form.PageNo(), 3);
    Click("btnPrior");
    EXPECT_EQ(Form.PageNo(), 2);
    Click("btnFirst");
    EXPECT_EQ(Form.PageNo(), 1);
    auto* number = Form.findChild<QSpinBox*>(u"edPage"_s);
    number->setValue(3);  // typing a page number goes there
    EXPECT_EQ(Form.PageNo(), 3);
    EXPECT_EQ(number->maximum(), 3);
}

TEST_F(PreviewTest, ZoomScalesThePage) {
    const QSize actual = View()->size();
    // At zoom 1 a page unit is one pixel.
    EXPECT_EQ(actual, LetterPage.toSize());
    Form.SetZoom(2.0);
    EXPECT_EQ(View()->size(), (LetterPage * 2.0).toSize());
    EXPECT_EQ(Form.findChild<QComboBox*>(u"cbZoom"_s)->currentText(), u"200%"_s);
    // Zooms outside 0.25 to 8 are brought to the nearer limit.
    Form.SetZoom(100.0);
    EXPECT_EQ(Form.Zoom(), 8.0);
    Form.SetZoom(0.0);
    EXPECT_EQ(Form.Zoom(), 0.25);
    Form.resize(800, 600);
    Form.show();  // fitting needs the laid-out viewport
    Form.ZoomToPageWidth();
    EXPECT_LE(View()->width(), Form.findChild<QScrollArea*>()->viewport()->width());
    // Fitting may lose less than 10 pixels, so a page that is merely small enough does not pass.
    EXPECT_GT(View()->width(), Form.findChild<QScrollArea*>()->viewport()->width() - 10);
}

// The zoom box names the zoom in view: a fitting picked from it, a step, or the percentage.
TEST_F(PreviewTest, ZoomBoxNamesTheZoom) {
    Form.resize(800, 600);
    Form.show();
    auto* box = Form.findChild<QComboBox*>(u"cbZoom"_s);
    QTest::keyClick(box, Qt::Key_End);  // the last entry, as the clerk picks it
    EXPECT_EQ(box->currentText(), u"Página completa"_s);
    const QSize room = Form.findChild<QScrollArea*>()->viewport()->size();
    EXPECT_TRUE(room.width() >= View()->width() && room.height() >= View()->height()) << View()->width() << "x" << View()->height();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText(), u"Ancho de página"_s);
    EXPECT_GT(View()->width(), room.width() - 30);
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(box->currentText(), u"50%"_s);
    EXPECT_EQ(View()->size(), (LetterPage * 0.5).toSize());
    Form.SetZoom(0.8);  // no entry: the box shows the percentage instead
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->placeholderText(), u"80%"_s);
}

TEST_F(PreviewTest, FindMovesToEachOccurrenceAndWraps) {
    Form.SetPageNo(2);
    ASSERT_TRUE(Form.Find(u"neto"_s));  // visible text, ignoring case, from the current page on
    EXPECT_EQ(Form.PageNo(), 3);
    EXPECT_EQ(Form.Found().Rect, QRectF(400, 900, 100, 15));
    // Going on from page 3 passes the end and comes round to page 1; page 2 has no match, so the
    // next one is on page 3 again.
    ASSERT_TRUE(Form.Find(u"neto"_s));
    EXPECT_EQ(Form.PageNo(), 1);
    ASSERT_TRUE(Form.Find(u"neto"_s));
    EXPECT_EQ(Form.PageNo(), 3);

    EXPECT_FALSE(Form.Find(u"<b>"_s));  // markup is not text
    EXPECT_EQ(Form.PageNo(), 3);
    QStringList statuses;
    // All labels are gathered because the message may sit in any one of them.
    for (auto* l : Form.findChildren<QLabel*>())
        statuses << l->text();
    EXPECT_TRUE(statuses.contains(u"No se encontró \"<b>\"."_s)) << statuses.join(u'|').toStdString();
}

TEST_F(PreviewTest, ExportAsksForTheFileAndPrintErrorsAreShown) {
    QTemporaryDir dir;
    QStringList asked, errors;
    Form.OnError = [&](const QString& M) { errors << M; };
    Form.OnSaveFileName = [&](const QString& Suggested) {
        asked << Suggested;
        return asked.size() == 1 ? QString() : dir.filePath(u"vista.pdf"_s);
    };
    Form.PDFExport.ShowProgress = false;
    EXPECT_FALSE(Form.ExportToPDF());  // cancelled
    Click("btnExport");
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(PdfText(dir.filePath(u"vista.pdf"_s)).contains(u"Página 3"_s));

    Form.OnPrint = [](const TfrxPreparedPages&, QPrinter&) { throw Exception(u"sin impresora"_s); };
    Click("btnPrint");
    EXPECT_EQ(errors, QStringList{u"sin impresora"_s});
}

// The outline lists the pages and moves to the one picked; the page setup's layout is the one
// printing uses; the quick export writes the PDF without asking.
TEST_F(PreviewTest, OutlinePageSetupAndQuickExport) {
    auto* outline = Form.findChild<QTreeWidget*>(u"tvOutline"_s);
    ASSERT_NE(outline, nullptr);
    Form.show();
    EXPECT_FALSE(outline->isVisible());
    Click("btnOutline");
    EXPECT_TRUE(outline->isVisible());
    ASSERT_EQ(outline->topLevelItemCount(), 3);
    EXPECT_EQ(outline->topLevelItem(2)->text(0), u"Página 3"_s);
    outline->setCurrentItem(outline->topLevelItem(2));  // the clerk's pick
    EXPECT_EQ(Form.PageNo(), 3);
    Click("btnFirst");
    EXPECT_EQ(outline->currentItem(), outline->topLevelItem(0));
    Click("btnOutline");
    EXPECT_FALSE(outline->isVisible());

    int setups = 0;
    Form.OnPageSetup = [&](QPrinter& Printer) {
        ++setups;
        Printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    QPageLayout::Orientation printed = QPageLayout::Portrait;
    Form.OnPrint = [&](const TfrxPreparedPages&, QPrinter& Printer) { printed = Printer.pageLayout().orientation(); };
    Click("btnPageSetup");
    Click("btnPrint");
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(printed, QPageLayout::Landscape);

    QTemporaryDir dir;
    Form.PDFExport.ShowProgress = false;
    Form.PDFExport.FileName = dir.filePath(u"rapida.pdf"_s);
    Form.OnSaveFileName = [](const QString&) -> QString {
        ADD_FAILURE() << "the quick export asked for a file";
        return {};
    };
    Click("btnQuickExport");
    EXPECT_TRUE(PdfText(dir.filePath(u"rapida.pdf"_s)).contains(u"Página 2"_s));
}

// Escape closes the preview as the close box does.
TEST_F(PreviewTest, EscapeCloses) {
    Form.show();
    QTest::keyClick(Form.findChild<QScrollArea*>(), Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.result(), QDialog::Rejected);
}

TEST(Preview, WithoutPagesEverythingIsIdle) {
    const TfrxPreparedPages none;
    TfrxPreviewForm form(none);
    EXPECT_EQ(form.PageNo(), 0);
    form.Next();
    form.Last();
    EXPECT_EQ(form.PageNo(), 0);
    EXPECT_FALSE(form.Find(u"x"_s));
    for (const char* name : {"btnPrint", "btnPageSetup", "btnExport", "btnQuickExport", "btnNext", "btnFirst"})
        EXPECT_FALSE(form.findChild<QToolButton*>(QLatin1String(name))->isEnabled()) << name;
}
