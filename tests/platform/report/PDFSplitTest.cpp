#include "platform/report/PDFSplit.h"
#include "platform/report/PDFExport.h"
#include "platform/rtl/Exceptions.h"
#include "ReportTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class PDFSplitTest : public testing::Test {
protected:
    // Three pages: a name each, the middle one bold and with a filled box.
    static QByteArray ThreePages() {
        TfrxPreparedPages pages;
        pages.AddPage(LetterPage).Add(TextAt(40, 40, 300, 15, u"Página de Núñez"_s));
        TfrxPreparedPage& second = pages.AddPage(LetterPage);
        TfrxPreparedText& bold = second.Add(TextAt(40, 40, 300, 15, u"<b>Página de Ávila</b>"_s));
        bold.Restyle([&](auto& S) { S.AllowHTML = true; });
        second.Add(TfrxPreparedRect{QRectF(40, 80, 100, 30), frxColorBlack, 0xffc0c0ff});
        pages.AddPage(LetterPage).Add(TextAt(40, 40, 300, 15, u"Página de Peña (fin)"_s));
        TfrxPDFSettings pdf;
        pdf.Subject = u"Desprendibles (prueba)"_s;
        pdf.ShowProgress = false;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        pdf.Export(pages, buffer);
        return buffer.data();
    }

    QString Save(const QByteArray& Pdf, const QString& Name) {
        QFile file(Dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Pdf);
        return file.fileName();
    }

    // Page Page (from 1) of a file rendered at 50 dpi.
    QImage Render(const QString& File, int Page) {
        const QString stem = File + u"-p"_s + QString::number(Page);
        PopplerOutput(u"pdftoppm"_s, {u"-r"_s, u"50"_s, u"-f"_s, QString::number(Page), u"-l"_s, QString::number(Page),
                                      u"-singlefile"_s, u"-png"_s, File, stem});
        return QImage(stem + u".png"_s);
    }

    QTemporaryDir Dir;
};

}  // namespace

TEST_F(PDFSplitTest, EachRangeIsADocumentOfItsPagesThatLooksTheSame) {
    const QString whole = Save(ThreePages(), u"whole.pdf"_s);
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QByteArray> parts = SplitPdf(file.readAll(), {{0, 0}, {1, 2}});
    ASSERT_EQ(parts.size(), 2u);
    const QString first = Save(parts[0], u"first.pdf"_s), rest = Save(parts[1], u"rest.pdf"_s);

    EXPECT_EQ(PdfLines(first), QStringList{u"Página de Núñez"_s});
    EXPECT_EQ(PdfLines(rest), (QStringList{u"Página de Ávila"_s, u"Página de Peña (fin)"_s}));
    const QString info = PopplerOutput(u"pdfinfo"_s, {rest}).simplified();
    EXPECT_TRUE(info.contains(u"Pages: 2"_s)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Title: Desprendibles (prueba)"_s)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"612 x 792 pts"_s)) << info.toStdString();
    // The bold face is used on the middle page only, and still travels with it.
    EXPECT_TRUE(PopplerOutput(u"pdffonts"_s, {rest}).contains(u"LiberationSans-Bold"_s));

    const QImage middle = Render(whole, 2);
    ASSERT_FALSE(middle.isNull());
    EXPECT_EQ(Render(rest, 1), middle);
    EXPECT_EQ(Render(first, 1), Render(whole, 1));
    EXPECT_NE(Render(rest, 2), middle);
}

TEST_F(PDFSplitTest, RefusesRangesOutsideThePagesAndFilesItCannotRead) {
    const QByteArray pdf = ThreePages();
    for (const TfrxPageRange& range : std::vector<TfrxPageRange>{{-1, 0}, {2, 3}, {2, 1}})
        EXPECT_THROW(SplitPdf(pdf, {range}), Exception) << range.first << "-" << range.second;
    for (const QByteArray& bad : {QByteArray("not a pdf"), pdf.left(pdf.size() / 2), QByteArray(pdf).replace("xref", "xxxx")})
        EXPECT_THROW(SplitPdf(bad, {{0, 0}}), Exception);
}
