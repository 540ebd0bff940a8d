#include "platform/report/PageRenderer.h"
#include "platform/report/Preview.h"
#include "platform/vcl/Forms.h"
#include "ReportTestSupport.h"
#include "SlipReport.h"
#include "tests/support/ScreenCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The prepared pages belong to the report inside the host, so a caller must keep the returned
// pointer alive while it uses them. EXPECT is used because an ASSERT cannot return from a function
// with a result.
std::unique_ptr<TSlipHost> PreparedSlips(int Count, int Lines = 6) {
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), Count, Lines);
    EXPECT_TRUE(host->Report()->PrepareReport());
    return host;
}

}  // namespace

// The template, walked by the engine, places every text where the hand-made layout does.
TEST(SampleSlip, TemplateMatchesTheHandLayout) {
    auto host = PreparedSlips(3);
    const TfrxPreparedPages& ours = host->Report()->PreparedPages();
    const TfrxPreparedPages expected = sample::SampleSlips(3);
    ASSERT_EQ(ours.Count(), expected.Count());
    for (int p = 0; p < ours.Count(); ++p) {
        std::vector<const TfrxPreparedText*> want;
        for (const auto& o : expected.Page(p).Objects)
            if (const auto* t = std::get_if<TfrxPreparedText>(&o); t && !t->Text.isEmpty())
                want.push_back(t);
        const auto& got = ours.Page(p).Objects;
        ASSERT_EQ(got.size(), want.size()) << "page " << p;
        for (size_t i = 0; i < want.size(); ++i) {
            const auto& t = std::get<TfrxPreparedText>(got[i]);
            EXPECT_EQ(t.Text, want[i]->Text) << "page " << p << " object " << i;
            EXPECT_NEAR(t.Rect.left(), want[i]->Rect.left(), 0.01) << t.Text.toStdString();
            EXPECT_NEAR(t.Rect.top(), want[i]->Rect.top(), 0.01) << t.Text.toStdString();
            EXPECT_NEAR(t.Rect.width(), want[i]->Rect.width(), 0.01) << t.Text.toStdString();
            EXPECT_EQ(t.Style->HAlign, want[i]->Style->HAlign) << t.Text.toStdString();
        }
    }
}

// Writes the slips as a PDF (through the template's export component) and a PNG of the first
// page into the build folder.
TEST(SampleSlip, PdfAndPngForAPerson) {
    auto host = PreparedSlips(3);
    TfrxReport* report = host->Report();
    auto* pdf = qobject_cast<TfrxPDFExport*>(host->FindComponent(u"frxPDFExport1"_s));
    ASSERT_TRUE(pdf);
    pdf->FileName = QStringLiteral(VELKOR_TEST_BINARY_DIR "/sample-slip.pdf");
    pdf->ShowProgress = false;
    report->Export(*pdf);
    // The scale is pixels per report unit: 150 dots per inch over the units in an inch, so a
    // Letter page comes out at about 1275 x 1650 pixels.
    ASSERT_TRUE(RenderPageImage(report->PreparedPages().Page(0), 150.0 / fr1in).save(QStringLiteral(VELKOR_TEST_BINARY_DIR "/sample-slip.png")));

    // The component's author and subject are the document's creator and title.
    const QString info = PopplerOutput(u"pdfinfo"_s, {pdf->FileName}).simplified();
    EXPECT_TRUE(info.contains(u"Title: Desprendibles de pago"_s) && info.contains(u"Creator: Velkor"_s)) << info.toStdString();

    const QStringList lines = PdfLines(pdf->FileName);
    // Covers the first slip in full plus the company line of the second, which shows that nothing
    // is printed between them. Blank cells leave no trace, because PdfLines squeezes runs of
    // spaces.
    const QStringList expected = {
        u"Industrias Andinas S.A.S."_s,
        u"NOMBRES : PÉREZ GÓMEZ, JOSÉ ÁNGEL 1 De 01/mar/2026 al 31/mar/2026"_s,
        u"IDENTIFICACION : 79123456 SEDE TRABAJO : Bogotá"_s,
        u"AREA : Producción y logística"_s,
        u"Cuenta No. : 0012-3456-00 Salario $ 2.850.000,00"_s,
        u"DESCRIPCION CONCEPTO CANTIDAD DEVENGADO DEDUCIDO SALDOS"_s,
        u"Sueldo básico 30,00 $ 2.850.000,00"_s,
        u"Auxilio de transporte 30,00 $ 162.000,00"_s,
        u"Horas extra nocturnas 4,00 $ 95.000,00"_s,
        u"Aporte salud 1,00 $ 114.000,00"_s,
        u"Aporte pensión 1,00 $ 114.000,00"_s,
        u"Préstamo de vivienda 1,00 $ 250.000,00 $ 3.750.000,00"_s,
        u"TOTALES $ 3.107.000,00 $ 478.000,00"_s,
        u"Neto $ 2.629.000,00"_s,
        u"Industrias Andinas S.A.S."_s,
    };
    // The remaining slips add more lines, so only a minimum is required; it also keeps lines[i]
    // below within range.
    ASSERT_GE(lines.size(), expected.size()) << PdfText(pdf->FileName).toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(SampleSlip, OptionsOfTheRun) {
    {
        auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), 3);
        // Both options have to be set before PrepareReport. Without OnePerSheet the same three
        // slips take two pages.
        host->OnePerSheet = true;
        host->NoSalary = true;
        ASSERT_TRUE(host->Report()->PrepareReport());
        EXPECT_EQ(host->Report()->PreparedPages().Count(), 3);  // one employee per sheet
        const QStringList texts = PageTexts(host->Report()->PreparedPages().Page(0));
        EXPECT_FALSE(texts.contains(u"Salario"_s));
        // The salary equals the amount of the "Sueldo básico" line, so the figure is still on the
        // page. What must not happen is that it appears before the column headings, where the
        // salary cell would be.
        EXPECT_FALSE(texts.contains(u"$ 2.850.000,00"_s) && texts.indexOf(u"$ 2.850.000,00"_s) < texts.indexOf(u"DESCRIPCION CONCEPTO"_s));
    }
    // Beyond 18 lines the footer stays right under the last line.
    auto host = PreparedSlips(1, 20);
    const TfrxPreparedPage& page = host->Report()->PreparedPages().Page(0);
    double lastLine = 0, totals = 0;
    for (const auto& o : page.Objects) {
        const auto& t = std::get<TfrxPreparedText>(o);
        if (t.Text == u"Auxilio de transporte"_s)  // the 20th line
            lastLine = t.Rect.top();
        if (t.Text == u"TOTALES"_s)
            totals = t.Rect.top();
    }
    // From the text of the last line to the totals: 17.01 for the line step, less the 1.89 the
    // text is set down, plus the 18.00 above the totals, 33.12 in all. No filler is added, as 20
    // lines use it up.
    EXPECT_NEAR(totals - lastLine, 17.01 - 1.89 + 18.0, 0.01);
}

// The preview goes through the dialog service with the template's PDF settings; each show
// prepares afresh.
TEST(SampleSlip, ShowReportPreviewsThroughTheDialogService) {
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), 3);
    // Must be in place before ShowReport so that the dialog call is answered by the script instead
    // of waiting for a person.
    TScriptedDialogsScope dialogs;
    int pages = 0;
    QString author;
    // The preview is inspected from inside the dialog call, and plain values are copied out for
    // the checks that follow. A page count of -1 means no preview form was found, which differs
    // from an empty preview.
    dialogs->Answer([&](const TDialogCall& Call) {
        auto* preview = static_cast<TForm*>(Call.Subject)->Widget()->findChild<TfrxPreviewForm*>();
        pages = preview ? preview->PageCount() : -1;
        author = preview ? preview->PDFExport.Author : QString();
        return int(mrOk);
    });
    host->Report()->ShowReport(true);
    ASSERT_EQ(dialogs->Calls().size(), 1);
    EXPECT_EQ(dialogs->Calls()[0].Kind, TDialogCall::dkShowModal);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(author, u"Velkor"_s);
    host->Report()->ShowReport(true);
    // Still two pages after the second show: preparing replaces the earlier pages, where appending
    // would have given four.
    EXPECT_EQ(host->Report()->PreparedPages().Count(), 2);
    EXPECT_EQ(dialogs->Calls().size(), 2);
}

// The real preview window ends its modal loop when the clerk clicks its close box or presses
// Escape, and the report can be shown again afterwards.
TEST(SampleSlip, PreviewClosesByItsCloseBoxAndByEscape) {
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), 3);
    const auto previewWindow = [] {
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<TfrxPreviewForm*>())
                window = w;
        return window;
    };
    const std::function<void(QWidget*)> closeWays[] = {
        [](QWidget* Window) {
            QCloseEvent close;  // the close box, as the platform plugin delivers it
            QCoreApplication::sendEvent(Window->windowHandle(), &close);
        },
        [](QWidget* Window) {
            QWidget* focus = Window->findChild<TfrxPreviewForm*>()->focusWidget();
            QTest::keyClick(focus ? focus : Window->findChild<TfrxPreviewForm*>(), Qt::Key_Escape);
        },
        [](QWidget* Window) { QTest::keyClick(Window, Qt::Key_Escape); },  // the window itself has the keyboard
    };
    for (const auto& closeWay : closeWays) {
        bool found = false;
        QPointer<QWidget> shown;
        QTimer::singleShot(0, [&] {
            shown = previewWindow();
            found = shown;
            if (shown)
                closeWay(shown);
        });
        // A preview that does not close would hang here; a timer ends the loop to report it.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (host->Report()->PreviewForm())
                host->Report()->PreviewForm()->SetModalResult(mrAbort);
        });
        guard.start(5000);
        host->Report()->ShowReport(true);
        ASSERT_TRUE(found);
        EXPECT_TRUE(guard.isActive()) << "the preview did not close";
        EXPECT_TRUE(shown.isNull());  // closed and freed
        EXPECT_EQ(host->Report()->PreviewForm(), nullptr);
    }
}

// The preview window as the clerk sees it, with its outline open (the form's empty client area
// lies under the preview).
TEST(SampleSlip, PreviewScreen) {
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), 3);
    TScriptedDialogsScope dialogs;
    bool shown = false;
    dialogs->Answer([&](const TDialogCall& Call) {
        auto* window = static_cast<TForm*>(Call.Subject);
        shown = true;
        auto* preview = window->Widget()->findChild<TfrxPreviewForm*>();
        preview->SetOutlineVisible(true);
        screen_check::Picture(window->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"Preview"_s);
        preview->ZoomToWholePage();  // the whole page in view: nothing cut off
        screen_check::ExpectClean(window->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"Preview"_s,
                                  {u"FormClient/*"_s});
        return int(mrOk);
    });
    host->Report()->ShowReport(true);
    EXPECT_TRUE(shown);
}
