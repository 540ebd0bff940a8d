#include "platform/report/PDFExport.h"
#include "platform/report/PageRenderer.h"
#include "ReportTestSupport.h"
#include "SampleSlip.h"

using namespace vcl;
using namespace Qt::StringLiterals;

// Writes the sample slips as a PDF and a PNG of the first page into the build folder.
TEST(SampleSlip, PdfAndPngForAPerson) {
    const TfrxPreparedPages pages = sample::SampleSlips(3);
    ASSERT_EQ(pages.Count(), 2);  // two slips to the page
    TfrxPDFExport pdf;
    pdf.FileName = QStringLiteral(VELKOR_TEST_BINARY_DIR "/sample-slip.pdf");
    pdf.ShowProgress = false;
    pdf.Export(pages);
    ASSERT_TRUE(RenderPageImage(pages.Page(0), 150.0 / fr1in).save(QStringLiteral(VELKOR_TEST_BINARY_DIR "/sample-slip.png")));

    const QStringList lines = PdfLines(pdf.FileName);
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
    ASSERT_GE(lines.size(), expected.size()) << PdfText(pdf.FileName).toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}
