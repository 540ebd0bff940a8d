/*
 * Checks the printing of prepared pages, both to the default printer and to one passed in. The
 * pages are built by hand, so no template is involved, and the printed PDF is read back with
 * poppler tools.
 */
#include "platform/report/ReportPrinter.h"
#include "platform/rtl/Exceptions.h"
#include "ReportTestSupport.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(ReportPrinter, NoDefaultPrinterIsAClearError) {
    // With a default printer the call below would really print, so the test runs only where none
    // is set.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    TfrxPreparedPages pages;
    pages.AddPage(LetterPage);
    try {
        PrintPreparedPages(pages);
        FAIL() << "printed without a printer";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"No hay una impresora predeterminada: no se puede imprimir el reporte."_s);
    }
}

TEST(ReportPrinter, PrintsEveryPageAtItsSize) {
    QTemporaryDir dir;
    TfrxPreparedPages pages;
    pages.AddPage(LetterPage).Add(TextAt(40, 40, 300, 15, u"Impresión uno"_s));
    pages.AddPage(QSizeF(MmToUnits(210), MmToUnits(148))).Add(TextAt(40, 40, 300, 15, u"Impresión dos"_s));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"impreso.pdf"_s));
    PrintPreparedPages(pages, printer);

    const QString file = dir.filePath(u"impreso.pdf"_s);
    // pdftotext ends a page with a form feed, so two pages can split into three items, the last
    // one empty; hence "at least two".
    const QStringList text = PdfText(file).split(u'\f');
    ASSERT_GE(text.size(), 2);
    EXPECT_TRUE(text[0].contains(u"Impresión uno"_s));
    EXPECT_TRUE(text[1].contains(u"Impresión dos"_s));
    // 210 x 148 mm is about 595.3 x 419.5 points, shown by pdfinfo as 595 x 420.
    const QString info = PopplerOutput(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"2"_s, file}).simplified();
    EXPECT_TRUE(info.contains(u"Page 1 size: 612 x 792 pts"_s)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Page 2 size: 595 x 420 pts"_s)) << info.toStdString();
}
