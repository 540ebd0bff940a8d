#include "platform/report/Report.h"
#include "platform/vcl/ResourceWriter.h"
#include "ReportTestSupport.h"
#include "SlipReport.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Objects beyond the slip's memos, each with settings away from its defaults.
const QString Extras = uR"(object Host: TReportHost
  object Datos: TMemDataset
    UserName = 'TblDatos'
  end
  object Report: TfrxReport
    DataSets = <
      item
        DataSet = Datos
      end>
    object Page1: TfrxReportPage
      Orientation = poLandscape
      OnBeforePrint = PageBeforePrint
      object Master: TfrxMasterData
        Top = 10
        Height = 60
        DataSet = Datos
        AllowSplit = True
        object Boxed: TfrxMemoView
          Width = 200
          Height = 15
          Frame.Typ = [ftLeft, ftTop, ftBottom]
          Frame.Width = 1.5
          Frame.Color = clNavy
          Highlight.Condition = '(<LINE> MOD 2)<>0'
          Highlight.ApplyFont = True
          Highlight.Font.Style = [fsBold, fsItalic]
          Text = '[TblDatos."N"] de [TOTALPAGES#]'
        end
        object Rule: TfrxLineView
          Top = 20
          Width = 200
          Color = clGreen
          LineWidth = 2.5
        end
        object Logo: TfrxPictureView
          Left = 300
          Width = 40
          Height = 30
          KeepAspectRatio = False
          Center = True
        end
      end
    end
  end
end
)"_s;

void ExpectSamePages(const TfrxPreparedPages& A, const TfrxPreparedPages& B) {
    ASSERT_EQ(A.Count(), B.Count());
    for (int p = 0; p < A.Count(); ++p) {
        ASSERT_EQ(A.Page(p).Objects.size(), B.Page(p).Objects.size()) << "page " << p;
        EXPECT_EQ(A.Page(p).Size, B.Page(p).Size) << "page " << p;
        for (size_t i = 0; i < A.Page(p).Objects.size(); ++i) {
            const auto& a = A.Page(p).Objects[i];
            const auto& b = B.Page(p).Objects[i];
            ASSERT_EQ(a.index(), b.index()) << "page " << p << " object " << i;
            if (const auto* t = std::get_if<TfrxPreparedText>(&a)) {
                const auto& u = std::get<TfrxPreparedText>(b);
                EXPECT_EQ(t->Text, u.Text);
                EXPECT_EQ(t->Rect, u.Rect) << t->Text.toStdString();
                EXPECT_EQ(t->Style->Font.Bold, u.Style->Font.Bold) << t->Text.toStdString();
                EXPECT_EQ(t->Style->HAlign, u.Style->HAlign) << t->Text.toStdString();
                EXPECT_EQ(t->Style->Frame.Any(), u.Style->Frame.Any()) << t->Text.toStdString();
            }
        }
    }
}

}  // namespace

// A template written back to a resource reads into the same report: writing the re-read one
// gives the same text, and both prepare the same pages.
TEST(ReportResource, WrittenTemplateReadsBackUnchanged) {
    auto slip = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), 3);
    const QString slipText = WriteComponentResource(slip.get());
    auto slipAgain = ReadSlipHostText(slipText, 3);
    // The second write is compared with the first, not with the template file, so the writer is
    // free to lay out or order things differently from the source.
    EXPECT_EQ(WriteComponentResource(slipAgain.get()), slipText);
    ASSERT_TRUE(slip->Report()->PrepareReport() && slipAgain->Report()->PrepareReport());
    ExpectSamePages(slip->Report()->PreparedPages(), slipAgain->Report()->PreparedPages());

    auto extras = ReadHost(Extras);
    TBitmap logo;
    logo.LoadFromResourceName(u"BBOK"_s);
    // The template text gives Logo no picture, so the bytes are set here, before writing, to make
    // the resource carry binary data as well.
    extras->Report()->Find<TfrxPictureView>(u"Logo"_s)->SetPictureData(logo.Data());
    const QString extrasText = WriteComponentResource(extras.get());
    auto extrasAgain = ReadHost(extrasText);
    EXPECT_EQ(WriteComponentResource(extrasAgain.get()), extrasText);
    // Matching text alone would not notice a setting that is lost on the first read, since both
    // writes would then lack it. These checks look at the values themselves, each set in Extras.
    auto* boxed = extrasAgain->Report()->Find<TfrxMemoView>(u"Boxed"_s);
    EXPECT_EQ(boxed->Frame()->Typ(), TfrxFrame::ftLeft | TfrxFrame::ftTop | TfrxFrame::ftBottom);
    EXPECT_EQ(boxed->Frame()->Color(), clNavy);
    EXPECT_EQ(boxed->Highlight()->Font()->Style(), fsBold | fsItalic);
    EXPECT_EQ(extrasAgain->Report()->Find<TfrxPictureView>(u"Logo"_s)->PictureData(), logo.Data());
    EXPECT_TRUE(extrasText.contains(u"OnBeforePrint = PageBeforePrint"_s));
    // Rows are given to both hosts only after the text has been written and read, so each needs
    // its own SetData before it can prepare.
    for (auto* host : {extras.get(), extrasAgain.get()})
        host->Data(u"Datos"_s)->SetData({u"N"_s}, {{1}, {2}});
    ASSERT_TRUE(extras->Report()->PrepareReport() && extrasAgain->Report()->PrepareReport());
    ExpectSamePages(extras->Report()->PreparedPages(), extrasAgain->Report()->PreparedPages());
    // Two rows give two bands on a single page: the first number is the row's N and the second the
    // page total. The line and the picture do not show up because PageTexts keeps only text
    // objects.
    EXPECT_EQ(PageTexts(extrasAgain->Report()->PreparedPages().Page(0)), (QStringList{u"1 de 1"_s, u"2 de 1"_s}));
}

TEST(ReportPrint, NoDefaultPrinterIsAClearError) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), 1);
    try {
        host->Report()->Print();
        FAIL() << "printed without a printer";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"No hay una impresora predeterminada: no se puede imprimir el reporte."_s);
    }
    // Print prepares before it looks for a printer, so the one page remains even though printing
    // failed.
    EXPECT_EQ(host->Report()->PreparedPages().Count(), 1);  // prepared all the same
}

// Printing prepares when nothing is prepared and sends every page to the printer.
TEST(ReportPrint, PrintsToAPdfPrinter) {
    QTemporaryDir dir;
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"slips.pdf"_s));
    host->Report()->Print(printer);

    // Nothing called PrepareReport here, so the pages counted were made by Print. Two slips of six
    // lines fit on a Letter page and the third goes to a second one.
    ASSERT_EQ(host->Report()->PreparedPages().Count(), 2);
    const QString file = dir.filePath(u"slips.pdf"_s);
    EXPECT_TRUE(PopplerOutput(u"pdfinfo"_s, {file}).simplified().contains(u"Pages: 2"_s));
    const QString text = PdfText(file).simplified();
    EXPECT_TRUE(text.contains(u"NOMBRES : PÉREZ GÓMEZ, JOSÉ ÁNGEL"_s)) << text.toStdString();
    // The heading of the totals row appears once per slip, so three of them show that no slip was
    // lost at the page break.
    EXPECT_EQ(text.count(u"TOTALES"_s), 3);
}
