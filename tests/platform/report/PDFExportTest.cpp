#include "platform/report/PDFExport.h"
#include "platform/report/PageRenderer.h"
#include "platform/rtl/Exceptions.h"
#include "ReportTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class PDFExportTest : public testing::Test {
protected:
    // Pdf is a copy, so the caller can change its settings and export again; the second export
    // replaces the first file.
    QString Export(const TfrxPreparedPages& Pages, TfrxPDFSettings Pdf = {}) {
        Pdf.FileName = Dir.filePath(u"out.pdf"_s);
        Pdf.ShowProgress = false;
        Pdf.Export(Pages);
        return Pdf.FileName;
    }
    QTemporaryDir Dir;
};

}  // namespace

TEST_F(PDFExportTest, TextReadsBackInReadingOrderWithAccents) {
    TfrxPreparedPages pages;
    TfrxPreparedPage& page = pages.AddPage(LetterPage);
    // Placed bottom-up and right to left: the reader still sees rows top-down, left to right.
    page.Add(TextAt(400, 300, 200, 15, u"Año 2026"_s));
    page.Add(TextAt(40, 300, 300, 15, u"Bonificación señor Núñez"_s));
    page.Add(TextAt(40, 100, 300, 15, u"IDENTIFICACION :"_s));
    pages.AddPage(LetterPage).Add(TextAt(40, 40, 300, 15, u"Segunda página"_s));

    const QString text = PdfText(Export(pages));
    const QStringList pagesText = text.split(u'\f');
    // Pages are parted by a form feed; one after the last page would add an empty piece, so the
    // count may exceed 2.
    ASSERT_GE(pagesText.size(), 2);
    EXPECT_TRUE(pagesText[0].simplified().contains(u"IDENTIFICACION : Bonificación señor Núñez Año 2026"_s)) << text.toStdString();
    EXPECT_TRUE(pagesText[1].contains(u"Segunda página"_s));
    EXPECT_LT(text.indexOf(u"IDENTIFICACION"_s), text.indexOf(u"Bonificación"_s));
}

TEST_F(PDFExportTest, PageSizeMetadataAndBoldMarkup) {
    TfrxPreparedPages pages;
    TfrxPreparedText& t = pages.AddPage(LetterPage).Add(TextAt(40, 40, 500, 15, u"<b>101:</b>  <i>x</i>"_s));
    t.Restyle([&](auto& S) { S.AllowHTML = true; });
    TfrxPDFSettings pdf;
    pdf.Author = u"Nómina"_s;
    pdf.Subject = u"Desprendibles de pago"_s;
    const QString file = Export(pages, pdf);

    EXPECT_TRUE(PdfText(file).simplified().contains(u"101: <i>x</i>"_s));
    const QString info = PopplerOutput(u"pdfinfo"_s, {file}).simplified();
    EXPECT_TRUE(info.contains(u"612 x 792 pts"_s)) << info.toStdString();  // Letter
    EXPECT_TRUE(info.contains(u"Title: Desprendibles de pago"_s)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Creator: Nómina"_s)) << info.toStdString();
    const QString fonts = PopplerOutput(u"pdffonts"_s, {file});
    EXPECT_TRUE(fonts.contains(u"LiberationSans-Bold"_s)) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(u"LiberationSans "_s) || fonts.contains(u"LiberationSans\n"_s)
                || fonts.contains(u"LiberationSans-Regular"_s)) << fonts.toStdString();

    // With HTML tags not interpreted the markup prints as it stands.
    pdf.HTMLTags = false;
    EXPECT_TRUE(PdfText(Export(pages, pdf)).simplified().contains(u"<b>101:</b> <i>x</i>"_s));
}

TEST_F(PDFExportTest, LandscapePagesKeepTheirSize) {
    TfrxPreparedPages pages;
    // The text spans 900 to 1000, beyond the 816 units of an upright Letter page, so it needs the
    // swapped width.
    pages.AddPage(QSizeF(LetterPage.height(), LetterPage.width())).Add(TextAt(900, 40, 100, 15, u"derecha"_s));
    const QString file = Export(pages);
    EXPECT_TRUE(PopplerOutput(u"pdfinfo"_s, {file}).contains(u"792 x 612 pts"_s));
    EXPECT_TRUE(PdfText(file).contains(u"derecha"_s));
}

TEST_F(PDFExportTest, BadRequestsFailClearlyAndKeepTheOldFile) {
    TfrxPreparedPages pages;
    pages.AddPage(LetterPage).Add(TextAt(40, 40, 300, 15, u"nuevo"_s));
    const QString existing = Dir.filePath(u"out.pdf"_s);
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Gives back the message so that each refusal can be compared; an export that succeeds yields
    // a text that matches none of them.
    auto failure = [&](TfrxPDFSettings pdf, const TfrxPreparedPages& p) -> QString {
        pdf.ShowProgress = false;
        try {
            pdf.Export(p);
        } catch (const Exception& E) {
            return E.Message();
        }
        return u"no error"_s;
    };
    TfrxPDFSettings restricted;
    restricted.FileName = existing;
    restricted.Permissions = ePrint | eCopy;
    EXPECT_EQ(failure(restricted, pages), u"Exportación a PDF: no se pueden restringir los permisos del documento."_s);
    TfrxPDFSettings empty;
    empty.FileName = existing;
    EXPECT_EQ(failure(empty, TfrxPreparedPages()), u"El reporte no tiene páginas."_s);
    EXPECT_EQ(failure(TfrxPDFSettings(), pages), u"Exportación a PDF: falta el nombre del archivo."_s);
    TfrxPDFSettings nowhere;
    nowhere.FileName = Dir.filePath(u"falta/out.pdf"_s);
    EXPECT_TRUE(failure(nowhere, pages).startsWith(u"No se puede crear el archivo \""_s + nowhere.FileName + u"\": "_s));

    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two of the refused exports named this path, and neither may have truncated it.
    EXPECT_EQ(f.readAll(), "old");
}

TEST(PreparedPages, BadPageSizeAndIndex) {
    TfrxPreparedPages pages;
    EXPECT_THROW(pages.AddPage(QSizeF(0, 100)), Exception);
    // The refused page was not added, so index 0 is still out of range.
    EXPECT_THROW(pages.Page(0), EListError);
}
