// The pay-slip template of the data module, prepared over its result datasets.
#include "PayslipFixture.h"

#include "platform/report/DisplayFormat.h"
#include "platform/rtl/DateUtils.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QTemporaryDir>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Expected amounts go through MoneyFormat too, so the tests do not spell out separators or
// decimals.
QString Money(double Value) { return FormatNumber(MoneyFormat, Value); }

// The data module beside a form that carries only the option boxes, with slips filled by hand.
class Slips : public ::testing::Test {
protected:
    void SetUp() override {
        // Fill writes its rows under company 1, and the concepts are filtered by the current
        // company, so another tag would leave the slips without lines.
        Application->SetTag(1);
        for (const char* name : {"ChckBNoSal", "CBUnoPorHoja"}) {
            // The form owns the boxes, which is how FindComponent reaches them by name and why
            // nobody deletes them here.
            auto* box = new TCheckBox(&FForm);
            box->SetName(QString::fromLatin1(name));
        }
        FDtm.reset(CreateForm<TDtmNmRDesp>(nullptr));
        FDtm->EnlazarForma(&FForm);
        // This period is printed in the heading of each slip, as "De 01/mar/2026 al 31/mar/2026".
        gDtFechaInicial = EncodeDate(2026, 3, 1);
        gDtFechaFinal = EncodeDate(2026, 3, 31);
    }

    void Check(const char* Name, bool Value) {
        qobject_cast<TCheckBox*>(FForm.FindComponent(QString::fromLatin1(Name)))->SetChecked(Value);
    }

    // Kind "I" makes Amount an earning; any other kind makes it a deduction.
    struct TLine {
        const char* Kind;
        double Amount, Balance;
    };

    // One slip per employee; each employee has the same lines.
    void Fill(int Employees, const std::vector<TLine>& Lines) {
        // Employee codes start at 1001 and the contract is always "1". Both tables carry the same
        // company, code and contract, which is what ties the concepts to their slip. Three
        // employees with two lines each give 3 slips and 6 concept rows.
        for (int e = 1; e <= Employees; ++e) {
            FDtm->TblDatos->AppendRecord({short(1), 1000.0 + e, u"1"_s, u"EMPRESA DEMO"_s, u"EMPLEADO %1"_s.arg(e),
                                          u"SEDE"_s, u"AREA"_s, u"0012"_s, 2500000.0});
            // The numbering restarts for each employee, so "CONCEPTO 1" exists once per slip.
            int i = 0;
            for (const TLine& l : Lines) {
                // Just one of the two amount columns is filled: {"D", 30, 1500} is stored as
                // earned 0, deducted 30, balance 1500.
                const bool earning = QLatin1StringView(l.Kind) == u"I"_s;
                FDtm->TblConceptos->AppendRecord({short(1), 1000.0 + e, u"1"_s, u"CONCEPTO %1"_s.arg(++i), 1,
                                                  earning ? l.Amount : 0.0, earning ? 0.0 : l.Amount, l.Balance,
                                                  QString::fromLatin1(l.Kind)});
            }
        }
    }

    TfrxPreparedPages& Prepare() {
        FDtm->frxDesprendible->PrepareReport();
        return FDtm->frxDesprendible->PreparedPages();
    }

    // Takes the first object whose whole text is equal, not one that merely contains it, and gives
    // null when there is none.
    const TfrxPreparedText* Find(const TfrxPreparedPage& Page, const QString& Text) const {
        for (const auto& o : Page.Objects)
            if (const auto* t = std::get_if<TfrxPreparedText>(&o); t && t->Text == Text) return t;
        return nullptr;
    }

    // The texts of the line whose description is Description, by column title.
    QMap<QString, QString> Row(const TfrxPreparedPage& Page, const QString& Description) const {
        // A cell is found by position: its top must match the description's and its left edge the
        // column heading's, each within 0.5. The headings must therefore be on the same page. A
        // cell that was not printed gets no entry, and reading it from the map gives an empty
        // text.
        const TfrxPreparedText* d = Find(Page, Description);
        QMap<QString, QString> row;
        if (!d) return row;
        const QStringList titles = {u"DESCRIPCION CONCEPTO"_s, u"CANTIDAD"_s, u"DEVENGADO"_s, u"DEDUCIDO"_s, u"SALDOS"_s};
        for (const QString& title : titles) {
            const TfrxPreparedText* h = Find(Page, title);
            for (const auto& o : Page.Objects)
                if (const auto* t = std::get_if<TfrxPreparedText>(&o);
                    t && qAbs(t->Rect.top() - d->Rect.top()) < 0.5 && qAbs(t->Rect.left() - h->Rect.left()) < 0.5)
                    row[title] = t->Text;
        }
        return row;
    }

    TForm FForm{nullptr};
    // Declared after the form so that it is destroyed first, while the form it was linked to still
    // exists.
    std::unique_ptr<TDtmNmRDesp> FDtm;
};

TEST_F(Slips, ColumnsAndTotalsFollowTheConceptKinds) {
    // Three earnings of 100 and one deduction of 30 give the totals 300 and 30 and the net 270
    // checked below. The deduction is the fourth line, hence "CONCEPTO 4".
    Fill(1, {{"I", 100, 0}, {"I", 100, 0}, {"I", 100, 0}, {"D", 30, 1500}});
    const TfrxPreparedPage& page = Prepare().Page(0);
    const QMap<QString, QString> earning = Row(page, u"CONCEPTO 1"_s), deduction = Row(page, u"CONCEPTO 4"_s);
    EXPECT_EQ(earning.value(u"DEVENGADO"_s), Money(100));
    EXPECT_EQ(earning.value(u"DEDUCIDO"_s), u""_s);
    EXPECT_EQ(earning.value(u"SALDOS"_s), u""_s);  // a balance of 0 is not shown
    EXPECT_EQ(deduction.value(u"DEVENGADO"_s), u""_s);
    EXPECT_EQ(deduction.value(u"DEDUCIDO"_s), Money(30));
    EXPECT_EQ(deduction.value(u"SALDOS"_s), Money(1500));
    EXPECT_EQ(deduction.value(u"CANTIDAD"_s), u"1,00"_s);
    const QStringList texts = PageTexts(page);
    const qsizetype totals = texts.indexOf(u"TOTALES"_s);
    ASSERT_GE(totals, 0);
    // The five texts from TOTALES on must follow each other in this order, so a missing or extra
    // text in the footer shows up too.
    EXPECT_EQ(texts.mid(totals, 5), QStringList({u"TOTALES"_s, Money(300), Money(30), u"Neto"_s, Money(270)}));
    EXPECT_TRUE(texts.contains(u"De 01/mar/2026 al 31/mar/2026"_s));
}

TEST_F(Slips, FooterMovesUnderRoomForEighteenLinesAndNeverUp) {
    // The move is the extra distance the footer goes down when a slip has fewer than 18 lines. It
    // is 0 at 18 and stays 0 at 20, where a negative move would push the totals into the lines.
    const struct {
        int lines;
        double move;
    } cases[] = {{5, 196.56}, {18, 0}, {20, 0}};
    for (const auto& c : cases) {
        // Fill appends, and each round uses employee 1001 again, so the rows of the round before
        // have to go first.
        FDtm->TblDatos->EmptyDataSet();
        FDtm->TblConceptos->EmptyDataSet();
        Fill(1, std::vector<TLine>(size_t(c.lines), TLine{"I", 10, 0}));
        const TfrxPreparedPage& page = Prepare().Page(0);
        const TfrxPreparedText* names = Find(page, u"NOMBRES :"_s);
        const TfrxPreparedText* totals = Find(page, u"TOTALES"_s);
        ASSERT_TRUE(names && totals) << c.lines;
        // Each line adds 17.01 to the fixed parts. With 5 lines the distance is 102.04 + 85.05 +
        // 196.56 + 18.00 = 401.65, and with 18 lines it is 102.04 + 306.18 + 0 + 18.00 = 426.22.
        EXPECT_NEAR(totals->Rect.top() - names->Rect.top(), 124.72 - 22.68 + c.lines * 17.01 + c.move + 18.00, 0.01)
            << c.lines << " lines";
    }
}

TEST_F(Slips, OptionsHideTheSalaryAndPutEachSlipOnItsPage) {
    Fill(3, {{"I", 100, 0}, {"D", 10, 0}});
    const int shared = Prepare().Count();
    // Fewer pages than slips means that at least two slips share one.
    EXPECT_LT(shared, 3);
    EXPECT_TRUE(PageTexts(FDtm->frxDesprendible->PreparedPages().Page(0)).contains(u"Salario"_s));
    EXPECT_TRUE(PageTexts(FDtm->frxDesprendible->PreparedPages().Page(0)).contains(Money(2500000)));

    // Only the boxes change between the two preparations, not the data, so the options have to be
    // read each time the report is prepared.
    Check("CBUnoPorHoja", true);
    Check("ChckBNoSal", true);
    TfrxPreparedPages& pages = Prepare();
    ASSERT_EQ(pages.Count(), 3);
    for (int i = 0; i < pages.Count(); ++i) {
        const QStringList texts = PageTexts(pages.Page(i));
        EXPECT_EQ(texts.count(u"NOMBRES :"_s), 1) << i;
        EXPECT_FALSE(texts.contains(u"Salario"_s)) << i;
        // The amount is checked apart from its label, since hiding only the label would still
        // print the salary.
        EXPECT_FALSE(texts.contains(Money(2500000))) << i;
    }
}

// The slips of a real run, exported to PDF and read back.
TEST_P(PayslipModule, RunPrintsOneSlipPerContractWithItsConceptsAndTotals) {
    FDtm->gStTiposDeFormaDePago = u"'G', 'E', 'D', 'C'"_s;
    FDtm->GenerarSQlDatos();
    OpenSelection();
    Run();
    ASSERT_GT(FDtm->TblDatos->RecordCount(), 1);
    struct TSlip {
        QString Name;
        int Lines;
        double Earned, Deducted;
    };
    // The expected values are gathered before printing. On each slip the concepts are filtered to
    // that contract, so RecordCount is its number of lines, while the sums come from the database.
    std::vector<TSlip> slips;
    for (FDtm->TblDatos->First(); !FDtm->TblDatos->Eof(); FDtm->TblDatos->Next()) {
        const double employee = FDtm->TblDatos->FieldByName(u"COD_EMPL"_s)->AsFloat();
        const QString contract = FDtm->TblDatos->FieldByName(u"NRO_CONT"_s)->AsString();
        slips.push_back({FDtm->TblDatos->FieldByName(u"NOM_EMPL"_s)->AsString(), FDtm->TblConceptos->RecordCount(),
                         Total(1, employee, contract, true), Total(1, employee, contract, false)});
    }

    QTemporaryDir folder;
    FDtm->frxDesprendible->PrepareReport();
    FDtm->frxPDFExport1->Export(FDtm->frxDesprendible->PreparedPages(), folder.filePath(u"slips.pdf"_s));
    const QStringList lines = PdfLines(folder.filePath(u"slips.pdf"_s));

    // Walk the slips in print order: heading, concept lines, totals, net.
    size_t slip = 0;
    // Holds -1 outside the concept table. The column heading sets it to 0 and TOTALES puts it back
    // to -1, so only lines between the two are counted.
    int conceptLines = -1;
    for (const QString& line : lines) {
        if (line.startsWith(u"NOMBRES :"_s)) {
            // Stops before an extra heading could index past the last expected slip.
            ASSERT_LT(slip, slips.size()) << line.toStdString();
            EXPECT_EQ(line, u"NOMBRES : "_s + slips[slip].Name + u" De 01/mar/2026 al 31/mar/2026"_s);
        } else if (line.startsWith(u"DESCRIPCION CONCEPTO"_s)) {
            conceptLines = 0;
        } else if (line.startsWith(u"TOTALES"_s)) {
            EXPECT_EQ(line, u"TOTALES "_s + Money(slips[slip].Earned) + u" "_s + Money(slips[slip].Deducted))
                << slips[slip].Name.toStdString();
            EXPECT_EQ(conceptLines, slips[slip].Lines) << slips[slip].Name.toStdString();
            conceptLines = -1;
        } else if (line.startsWith(u"Neto"_s)) {
            EXPECT_EQ(line, u"Neto "_s + Money(slips[slip].Earned - slips[slip].Deducted));
            // The net closes a slip, so the index moves on only here and the heading, totals and
            // net of one slip share it.
            ++slip;
        } else if (conceptLines >= 0) {
            // Any other text line inside the table counts as one concept, so each concept has to
            // come out of the PDF as a single line.
            ++conceptLines;
        }
    }
    // Catches slips that were expected but never printed, which the loop alone would not notice.
    EXPECT_EQ(slip, slips.size());
}

}  // namespace
