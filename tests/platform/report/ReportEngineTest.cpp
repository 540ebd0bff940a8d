#include "platform/report/PageRenderer.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/TextLayout.h"
#include "MemDataset.h"
#include "ReportTestSupport.h"

#include <cmath>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The templates set no margins, so this is the page's default of 10 mm, about 37.8 units.
const double Margin = MmToUnits(10);

// A host with two datasets, "TblDatos" and "TblConceptos", and a report whose page holds Bands.
QString Template(const QString& Bands, const QString& ReportProps = {}) {
    // Both texts go in through one arg call, which does not search what it has just inserted, so a
    // '%2.2m' inside Bands survives as it is. DataSet properties refer to a component's name,
    // Datos, while expressions use its UserName, TblDatos. PaperSize 1 gives Letter, as the paging
    // test confirms.
    return uR"(object Host: TReportHost
  object Datos: TMemDataset
    UserName = 'TblDatos'
  end
  object Conceptos: TMemDataset
    UserName = 'TblConceptos'
  end
  object Report: TfrxReport
    OnGetValue = ReportGetValue
%1    DataSets = <
      item
        DataSet = Datos
      end
      item
        DataSet = Conceptos
      end>
    object Page1: TfrxReportPage
      PaperSize = 1
      OnBeforePrint = PageBeforePrint
%2    end
  end
end
)"_s.arg(ReportProps, Bands);
}

// One memo in a band, at the band's top left corner unless told.
QString Memo(const QString& Name, const QString& Text, const QString& More = {}) {
    // More comes after the standard properties, so a Left or Width in it overrides the one above:
    // the later value wins when the template is read. Text goes between single quotes and so must
    // not contain a bare one itself.
    return uR"(        object %1: TfrxMemoView
          Left = 10
          Width = 300
          Height = 15
          Text = '%2'
%3        end
)"_s.arg(Name, Text, More);
}

QString Band(const QString& Class, const QString& Name, double Top, double Height, const QString& Body) {
    // Body has to be the last argument filled in. Its memos may carry formats like '%2.2m', and a
    // later arg call would overwrite the %2 in them.
    return u"      object %1: %2\n        Top = %3\n        Height = %4\n%5      end\n"_s.arg(Name, Class).arg(Top).arg(Height).arg(Body);
}

const TfrxPreparedText* FindText(const TfrxPreparedPage& Page, const QString& Text) {
    // Matches the stored text exactly, markup included, and gives the first hit in object order;
    // the pointer refers into Page.
    for (const auto& o : Page.Objects)
        if (const auto* t = std::get_if<TfrxPreparedText>(&o); t && t->Text == Text)
            return t;
    return nullptr;
}

double TopOf(const TfrxPreparedPage& Page, const QString& Text) {
    const TfrxPreparedText* t = FindText(Page, Text);
    EXPECT_TRUE(t) << Text.toStdString();
    // NAN makes the caller's EXPECT_NEAR fail as well, where following a null pointer would crash.
    return t ? t->Rect.top() : NAN;
}

QList<TMemDataset::TRow> Rows(int Count, const std::function<TMemDataset::TRow(int)>& Row) {
    QList<TMemDataset::TRow> rows;
    for (int i = 0; i < Count; ++i)
        rows << Row(i);
    return rows;
}

}  // namespace

// Slip-like: one master row per employee, its concept lines, and a group footer that the
// handler moves by 272.16 - lines x 15.12 (negative beyond 18 lines) and fills with the total.
TEST(ReportEngine, MasterDetailFooterMovesAndTotals) {
    // A band's Top in the template is not its place on paper: Master has Top 80, but its first row
    // prints at the margin. The group header has no height and serves to open the group that the
    // footer closes.
    auto host = ReadHost(Template(
        Band(u"TfrxMasterData"_s, u"Master"_s, 80, 40, u"        DataSet = Datos\n        OnBeforePrint = MasterBeforePrint\n"_s + Memo(u"MName"_s, u"[TblDatos.\"NOMBRE\"]"_s))
        + Band(u"TfrxGroupHeader"_s, u"Group"_s, 120, 0, u"        Condition = 'TblConceptos.\"EMPRESA\"'\n"_s)
        + Band(u"TfrxDetailData"_s, u"Detail"_s, 150, 17.01, u"        DataSet = Conceptos\n        OnBeforePrint = DetailBeforePrint\n"_s
               + Memo(u"DValor"_s, u"[TblConceptos.\"VALOR\"]"_s, u"          Top = 1.89\n          DisplayFormat.Kind = fkNumeric\n          DisplayFormat.FormatStr = '%2.2m'\n"_s))
        + Band(u"TfrxGroupFooter"_s, u"Footer"_s, 200, 30, u"        OnBeforePrint = FooterBeforePrint\n"_s
               + Memo(u"FTotal"_s, u"Total [gExTotal]"_s, u"          Top = 18\n"_s))));
    TfrxReport* report = host->Report();
    const int lines[] = {5, 20};  // moves of 196.56 and -30.24
    host->Data(u"Datos"_s)->SetData({u"NOMBRE"_s, u"ID"_s}, Rows(2, [&](int i) { return TMemDataset::TRow{u"Empleado %1"_s.arg(i), i}; }));
    TMemDataset* concepts = host->Data(u"Conceptos"_s);
    QList<TMemDataset::TRow> rows;
    for (int e = 0; e < 2; ++e)
        for (int l = 0; l < lines[e]; ++l)
            rows << TMemDataset::TRow{e, 1, 100.0};
    // Rows 0 to 4 belong to the first employee and 5 to 24 to the second. EMPRESA is 1 throughout,
    // so the group closes because an employee's rows end, not because its condition changes.
    concepts->SetData({u"ID"_s, u"EMPRESA"_s, u"VALOR"_s}, rows);

    int count = 0;
    double total = 0;
    host->OnMaster = [&](QObject*) {
        const int id = report->FieldValue(u"TblDatos"_s, u"ID"_s).AsInteger();
        // This moves no cursor by itself; it works because the engine calls First() on the detail
        // after the master's handler, which then starts at row 0 or row 5.
        concepts->SetRange(id == 0 ? 0 : lines[0], id == 0 ? lines[0] : lines[0] + lines[1]);  // the scroll's filter
        count = 0;
        total = 0;
    };
    host->OnDetail = [&](QObject*) {
        ++count;
        total += report->Calc(u"<TblConceptos.\"VALOR\">"_s).AsDouble();
    };
    host->OnFooter = [&](QObject*) {
        // The handler runs before the footer is placed, so the change to CurY moves this band and
        // what follows it.
        report->Engine().SetCurY(report->Engine().CurY() + 272.16 - count * 15.12);
        // Set in time for [gExTotal], because the memo's text is worked out after the handler
        // returns.
        report->SetVariable(u"gExTotal"_s, total);
    };
    ASSERT_TRUE(report->PrepareReport());

    EXPECT_EQ(concepts->FirstCalls, 2);  // the detail starts over for each master row
    ASSERT_EQ(report->PreparedPages().Count(), 1);
    const TfrxPreparedPage& p = report->PreparedPages().Page(0);
    double y = Margin;
    for (int e = 0; e < 2; ++e) {
        const double slip = 40 + lines[e] * 17.01 + 272.16 - lines[e] * 15.12 + 30;
        EXPECT_NEAR(TopOf(p, u"Empleado %1"_s.arg(e)), y, 0.01) << e;
        const double footer = y + 40 + lines[e] * 17.01 + 272.16 - lines[e] * 15.12;
        EXPECT_NEAR(TopOf(p, u"Total %1"_s.arg(lines[e] * 100)), footer + 18, 0.01) << "lines " << lines[e];
        y += slip;
    }
    EXPECT_EQ(PageTexts(p).count(u"$ 100,00"_s), 25);
    EXPECT_EQ(host->Calls.count(u"Footer"_s), 2);  // the group never changes within one employee
}

TEST(ReportEngine, PageHeaderFooterBreaksAndPageNumbers) {
    auto host = ReadHost(Template(
        Band(u"TfrxPageHeader"_s, u"Header"_s, 10, 20, Memo(u"HText"_s, u"Página [PAGE#]"_s))
        + Band(u"TfrxMasterData"_s, u"Master"_s, 80, 20, u"        DataSet = Datos\n"_s + Memo(u"MRow"_s, u"Fila [LINE#]"_s))
        + Band(u"TfrxPageFooter"_s, u"PFooter"_s, 300, 20, Memo(u"FText"_s, u"Pie [PAGE#]"_s))));
    host->Data(u"Datos"_s)->SetData({u"N"_s}, Rows(60, [](int i) { return TMemDataset::TRow{i}; }));
    TfrxReport* report = host->Report();
    ASSERT_TRUE(report->PrepareReport());

    // Letter's 1056 units less two margins leave 980.4. Header and footer take 40 of them, and
    // 940.4 / 20 gives 47 rows, so 13 of the 60 go to the second page.
    const double printable = LetterPage.height() - 2 * Margin;
    const int perPage = int((printable - 40) / 20);  // 47
    ASSERT_EQ(report->PreparedPages().Count(), 2);
    for (int p = 0; p < 2; ++p) {
        const TfrxPreparedPage& page = report->PreparedPages().Page(p);
        EXPECT_EQ(page.Size, LetterPage);
        EXPECT_NEAR(TopOf(page, u"Página %1"_s.arg(p + 1)), Margin, 0.01);
        EXPECT_NEAR(TopOf(page, u"Pie %1"_s.arg(p + 1)), Margin + printable - 20, 0.01);
        EXPECT_NEAR(FindText(page, u"Página %1"_s.arg(p + 1))->Rect.left(), Margin + 10, 0.01);
    }
    const TfrxPreparedPage& second = report->PreparedPages().Page(1);
    EXPECT_NEAR(TopOf(report->PreparedPages().Page(0), u"Fila %1"_s.arg(perPage)), Margin + 20 + (perPage - 1) * 20, 0.01);
    // The numbering runs on over the page break, and the row that did not fit begins right under
    // the repeated header.
    EXPECT_NEAR(TopOf(second, u"Fila %1"_s.arg(perPage + 1)), Margin + 20, 0.01);
    EXPECT_TRUE(FindText(second, u"Fila 60"_s));
}

// The page's handler asks a listed variable through OnGetValue and makes each master row begin a page.
TEST(ReportEngine, NewPagePerMasterRowFromAVariable) {
    // A name that starts with a blank opens a category, and the name after it belongs to that
    // category.
    const QString variables = u"    Variables = <\n      item\n        Name = ' Reporte'\n      end\n      item\n        Name = 'gBoPorHoja'\n      end>\n"_s;
    for (const bool perSheet : {true, false}) {
        auto host = ReadHost(Template(Band(u"TfrxMasterData"_s, u"Master"_s, 80, 100, u"        DataSet = Datos\n"_s + Memo(u"M"_s, u"[TblDatos.\"N\"]"_s)), variables));
        TfrxReport* report = host->Report();
        EXPECT_EQ(report->CategoryOf(u"gBoPorHoja"_s), u" Reporte"_s);
        host->Data(u"Datos"_s)->SetData({u"N"_s}, Rows(3, [](int i) { return TMemDataset::TRow{i}; }));
        host->OnValue = [&](const QString& Name, Variant& Value) {
            if (Name == u"gBoPorHoja"_s)
                Value = perSheet;
        };
        // The page's handler comes before the first master row, early enough for StartNewPage to
        // count.
        host->OnPage = [&](QObject*) { report->Find<TfrxDataBand>(u"Master"_s)->SetStartNewPage(report->Variable(u"gBoPorHoja"_s).AsBoolean()); };
        ASSERT_TRUE(report->PrepareReport());
        // Three rows give three pages, not four: the first row stays on the page that is already
        // open.
        EXPECT_EQ(report->PreparedPages().Count(), perSheet ? 3 : 1) << perSheet;
        // Text 2 is the third row, since N counts from 0: at the top of page 3, or under two rows
        // of 100 on the single page.
        EXPECT_NEAR(TopOf(report->PreparedPages().Page(perSheet ? 2 : 0), u"2"_s), Margin + (perSheet ? 0 : 200), 0.01);
    }
}

TEST(ReportEngine, GroupsChangeAndFootersSeeTheGroupsLastRow) {
    // Headers run from the outer group to the inner one and footers from the inner to the outer.
    // The two conditions are written differently, with and without angle brackets, and both have
    // to work.
    auto host = ReadHost(Template(
        Band(u"TfrxGroupHeader"_s, u"GEmp"_s, 60, 15, u"        Condition = 'TblDatos.\"EMP\"'\n"_s + Memo(u"GH"_s, u"Empresa [TblDatos.\"EMP\"]"_s))
        + Band(u"TfrxGroupHeader"_s, u"GArea"_s, 70, 15, u"        Condition = '<TblDatos.\"AREA\">'\n"_s + Memo(u"AH"_s, u"Área [TblDatos.\"AREA\"]"_s))
        + Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n"_s + Memo(u"M"_s, u"[TblDatos.\"NOMBRE\"]"_s))
        + Band(u"TfrxGroupFooter"_s, u"FArea"_s, 100, 15, Memo(u"AF"_s, u"fin área [TblDatos.\"NOMBRE\"]"_s))
        + Band(u"TfrxGroupFooter"_s, u"FEmp"_s, 110, 15, Memo(u"EF"_s, u"fin empresa [TblDatos.\"NOMBRE\"]"_s))));
    host->Data(u"Datos"_s)->SetData({u"EMP"_s, u"AREA"_s, u"NOMBRE"_s},
                                    {{1, u"a"_s, u"Ana"_s}, {1, u"a"_s, u"Blas"_s}, {1, u"b"_s, u"Ciro"_s}, {2, u"b"_s, u"Dora"_s}});
    ASSERT_TRUE(host->Report()->PrepareReport());
    // Ciro changes AREA alone, so just the area closes and reopens. Dora changes EMP while AREA
    // stays b, yet the inner group closes and reopens with the outer one. A change shows only when
    // the next row is read, but the footers still have to print the row before it, such as Blas.
    EXPECT_EQ(PageTexts(host->Report()->PreparedPages().Page(0)),
              (QStringList{u"Empresa 1"_s, u"Área a"_s, u"Ana"_s, u"Blas"_s, u"fin área Blas"_s, u"Área b"_s, u"Ciro"_s,
                           u"fin área Ciro"_s, u"fin empresa Ciro"_s, u"Empresa 2"_s, u"Área b"_s, u"Dora"_s,
                           u"fin área Dora"_s, u"fin empresa Dora"_s}));
}

// A memo that wraps grows its stretched band; objects under it shift when they overlap it, and
// a memo that stretches to the band reaches the band's new bottom.
TEST(ReportEngine, StretchShiftAndMaxHeight) {
    // At 60 units wide the eight words wrap; the Width here overrides the 300 from Memo.
    const QString grow = u"          StretchMode = smActualHeight\n          Width = 60\n"_s;
    auto host = ReadHost(Template(
        Band(u"TfrxMasterData"_s, u"Master"_s, 80, 40, u"        DataSet = Datos\n        Stretched = True\n"_s
             + Memo(u"Long"_s, u"uno dos tres cuatro cinco seis siete ocho"_s, grow)
             + Memo(u"Under"_s, u"debajo"_s, u"          Top = 20\n          ShiftMode = smWhenOverlapped\n"_s)
             + Memo(u"Aside"_s, u"al lado"_s, u"          Top = 20\n          Left = 400\n          Width = 100\n          ShiftMode = smWhenOverlapped\n"_s)
             + Memo(u"Tall"_s, u"alto"_s, u"          Left = 600\n          Width = 100\n          StretchMode = smMaxHeight\n"_s))));
    host->Data(u"Datos"_s)->SetData({u"N"_s}, Rows(2, [](int i) { return TMemDataset::TRow{i}; }));
    ASSERT_TRUE(host->Report()->PrepareReport());
    const TfrxPreparedPage& page = host->Report()->PreparedPages().Page(0);
    const TfrxPreparedText* longText = FindText(page, u"uno dos tres cuatro cinco seis siete ocho"_s);
    ASSERT_TRUE(longText);
    const double growth = CalcTextHeight(*longText) - 15;
    // More than 30 takes the memo's bottom past 45, below the top of Under at 20 and past the
    // band's designed height of 40, so shifting and stretching are both really put to work.
    ASSERT_GT(growth, 30);
    EXPECT_NEAR(longText->Rect.height(), 15 + growth, 0.01);
    // Under moves down by the whole growth, not just until it is clear of the memo above.
    EXPECT_NEAR(TopOf(page, u"debajo"_s), Margin + 20 + growth, 0.01);
    // Same Top and ShiftMode, but at Left 400 it does not overlap the grown memo and stays.
    EXPECT_NEAR(TopOf(page, u"al lado"_s), Margin + 20, 0.01);
    const double band = 35 + growth;  // the shifted memo's bottom
    EXPECT_NEAR(FindText(page, u"alto"_s)->Rect.bottom(), Margin + band, 0.01);
    // FindText would return the first row's memo again, so the second is found by counting.
    double secondRow = NAN;
    int seen = 0;
    for (const auto& o : page.Objects)
        if (const auto* t = std::get_if<TfrxPreparedText>(&o); t && t->Text == u"alto"_s && ++seen == 2)
            secondRow = t->Rect.top();
    EXPECT_NEAR(secondRow, Margin + band, 0.01);
}

// A band taller than the room left splits between lines when it may, else moves to the next page.
TEST(ReportEngine, SplitOrMoveToTheNextPage) {
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << u"línea %1"_s.arg(i);
    for (const bool split : {true, false}) {
        auto host = ReadHost(Template(
            Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n        Stretched = True\n        AllowSplit = %1\n"_s.arg(split ? u"True"_s : u"False"_s)
                 + Memo(u"M"_s, u"[TblDatos.\"T\"]"_s, u"          StretchMode = smActualHeight\n"_s))));
        // The short first row puts page 1 in use, so that the long one has somewhere to move from.
        host->Data(u"Datos"_s)->SetData({u"T"_s}, {{u"primera"_s}, {lines.join(u"\r\n"_s)}});
        TfrxReport* report = host->Report();
        ASSERT_TRUE(report->PrepareReport());
        ASSERT_EQ(report->PreparedPages().Count(), 2) << split;
        const QStringList first = PageTexts(report->PreparedPages().Page(0));
        const QStringList second = PageTexts(report->PreparedPages().Page(1));
        const auto* rest = std::get_if<TfrxPreparedText>(&report->PreparedPages().Page(1).Objects.front());
        ASSERT_TRUE(rest);
        EXPECT_NEAR(rest->Rect.top(), Margin, 0.01);
        if (split) {
            ASSERT_EQ(first.size(), 2);
            EXPECT_LE(std::get<TfrxPreparedText>(report->PreparedPages().Page(0).Objects.back()).Rect.bottom(), LetterPage.height() - Margin + 0.01);
            // Every line once, in order, over the two pages.
            const QString joined = (first[1] + QChar::LineSeparator + second[0]);
            // The split pieces part their lines with LineSeparator instead of the field's CR LF.
            // One is put between the two halves, and skipping empty parts makes it harmless if a
            // piece already ends with one.
            EXPECT_EQ(joined.split(QChar::LineSeparator, Qt::SkipEmptyParts), lines);
        } else {
            EXPECT_EQ(first, QStringList{u"primera"_s});
            EXPECT_EQ(second, QStringList{lines.join(u"\r\n"_s)});
        }
    }
}

TEST(ReportEngine, MemoFormatsVariablesHighlightAndColours) {
    auto host = ReadHost(Template(Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n"_s
        + Memo(u"Money"_s, u"[TblDatos.\"V\"]"_s, u"          DisplayFormat.Kind = fkNumeric\n          DisplayFormat.FormatStr = '%2.2m'\n          HAlign = haRight\n"_s)
        + Memo(u"Fixed"_s, u"Cant. [TblDatos.\"V\"]"_s, u"          DisplayFormat.Kind = fkNumeric\n          DisplayFormat.FormatStr = '%2.2f'\n"_s)
        + Memo(u"When"_s, u"[TblDatos.\"F\"]"_s, u"          DisplayFormat.Kind = fkDateTime\n          DisplayFormat.FormatStr = 'dd/mmm/yyyy'\n"_s)
        + Memo(u"Var"_s, u"<b>[gStFecha]</b> [1 + 2]"_s, u"          AllowHTML = True\n          Font.Style = [fsBold]\n          Font.Color = clRed\n"_s)
        + Memo(u"Odd"_s, u"[LINE#]"_s, u"          Highlight.Condition = '(<LINE> MOD 2)<>0'\n          Highlight.Color = 15329769\n"_s))));
    host->Data(u"Datos"_s)->SetData({u"V"_s, u"F"_s}, Rows(2, [](int i) { return TMemDataset::TRow{1234.5 * (i + 1), Variant::FromDate(46082.0 + i)}; }));
    host->OnValue = [](const QString& Name, Variant& Value) {
        if (Name == u"gStFecha"_s)  // exact names only
            Value = u"De 01/mar/2026"_s;
    };
    ASSERT_TRUE(host->Report()->PrepareReport());
    const TfrxPreparedPage& page = host->Report()->PreparedPages().Page(0);
    EXPECT_EQ(PageTexts(page), (QStringList{u"$ 1.234,50"_s, u"Cant. 1234,50"_s, u"01/mar/2026"_s, u"<b>De 01/mar/2026</b> 3"_s, u"1"_s,
                                        u"$ 2.469,00"_s, u"Cant. 2469,00"_s, u"02/mar/2026"_s, u"<b>De 01/mar/2026</b> 3"_s, u"2"_s}));
    const TfrxPreparedText* money = FindText(page, u"$ 1.234,50"_s);
    EXPECT_EQ(money->Style->HAlign, TfrxHAlign::haRight);
    EXPECT_EQ(money->Style->Font.Name, u"Arial"_s);
    EXPECT_EQ(money->Style->Font.Height, -11);
    EXPECT_EQ(money->Style->Color, vcl::frxColorBlack);
    EXPECT_EQ(money->Style->FillColor, vcl::frxColorNone);
    const TfrxPreparedText* html = FindText(page, u"<b>De 01/mar/2026</b> 3"_s);
    EXPECT_TRUE(html->Style->AllowHTML && html->Style->Font.Bold);
    EXPECT_EQ(html->Style->Color, qRgb(255, 0, 0));
    EXPECT_EQ(FindText(page, u"1"_s)->Style->FillColor, qRgb(0xE9, 0xE9, 0xE9));  // 15329769 is BGR E9E9E9
    EXPECT_EQ(FindText(page, u"2"_s)->Style->FillColor, vcl::frxColorNone);
}

// A handler may change a memo's text between rows; texts of one look share one style, and a
// text restyled alone leaves the others as they were.
TEST(ReportEngine, TextsFollowTheirMemoAndShareTheirStyle) {
    auto host = ReadHost(Template(Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n        OnBeforePrint = MasterBeforePrint\n"_s
        + Memo(u"Name"_s, u"Fila [TblDatos.\"N\"]"_s))));
    host->Data(u"Datos"_s)->SetData({u"N"_s}, Rows(3, [](int i) { return TMemDataset::TRow{i + 1}; }));
    int calls = 0;
    host->OnMaster = [&](QObject*) {
        ++calls;
        host->Report()->Find<TfrxMemoView>(u"Name"_s)->SetText(calls == 2 ? u"Segunda"_s : u"Fila [TblDatos.\"N\"]"_s);
    };
    ASSERT_TRUE(host->Report()->PrepareReport());
    EXPECT_EQ(calls, 3);
    const TfrxPreparedPage& page = host->Report()->PreparedPages().Page(0);
    EXPECT_EQ(PageTexts(page), (QStringList{u"Fila 1"_s, u"Segunda"_s, u"Fila 3"_s}));

    const TfrxPreparedText& first = std::get<TfrxPreparedText>(page.Objects[0]);
    const TfrxPreparedText& last = std::get<TfrxPreparedText>(page.Objects[2]);
    EXPECT_EQ(&*first.Style, &*last.Style);
    TfrxPreparedText bold = first;
    bold.Restyle([](TfrxTextStyle& S) { S.Font.Bold = true; });
    EXPECT_TRUE(bold.Style->Font.Bold);
    EXPECT_FALSE(first.Style->Font.Bold || last.Style->Font.Bold);
    EXPECT_EQ(bold.Style->Font.Height, -11);
}

// Bad templates and failing handlers stop preparing with a message naming what is wrong.
TEST(ReportEngine, ErrorsNameWhatIsMissing) {
    const struct {
        const char* name;
        QString band;
        QString expected;
    } cases[] = {
        {"dataset", Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSetName = 'TblNada'\n"_s),
         u"El conjunto de datos \"TblNada\" no existe en el reporte Report."_s},
        {"no dataset", Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, {}), u"La banda \"Master\" no tiene conjunto de datos."_s},
        {"field", Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n"_s + Memo(u"M"_s, u"[TblDatos.\"NADA\"]"_s)),
         u"El campo \"NADA\" no existe en el conjunto de datos \"TblDatos\"."_s},
        {"variable", Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n"_s + Memo(u"M"_s, u"[gNada]"_s)),
         u"La variable \"gNada\" no existe en el reporte Report."_s},
        {"expression", Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n"_s + Memo(u"M"_s, u"[1 +]"_s)),
         u"Expresión no válida \"1 +\": falta un valor."_s},
        {"detail", Band(u"TfrxDetailData"_s, u"Detail"_s, 80, 15, u"        DataSet = Datos\n"_s),
         u"La banda de detalle \"Detail\" no tiene banda maestra."_s},
        {"footer", Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n"_s) + Band(u"TfrxGroupFooter"_s, u"Pie"_s, 90, 15, {}),
         u"El pie de grupo \"Pie\" no tiene encabezado de grupo."_s},
        {"picture", Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n        object Pic: TfrxPictureView\n          FileLink = ':/bitmaps/NADA.bmp'\n        end\n"_s),
         u"No se encuentra la imagen \":/bitmaps/NADA.bmp\" de Pic."_s},
    };
    for (const auto& c : cases) {
        auto host = ReadHost(Template(c.band));
        // One row gives the faulty memos a chance to be worked out.
        host->Data(u"Datos"_s)->SetData({u"N"_s}, {{1}});
        try {
            host->Report()->PrepareReport();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), c.expected) << c.name;
        }
        // The flag must be cleared on the way out of a failure too, not just after a finished run.
        EXPECT_FALSE(host->Report()->Preparing()) << c.name;
    }

    auto host = ReadHost(Template(Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Datos\n        OnBeforePrint = MasterBeforePrint\n"_s)));
    host->Data(u"Datos"_s)->SetData({u"N"_s}, Rows(3, [](int i) { return TMemDataset::TRow{i}; }));
    // Find raises for an unknown name and for a component of another class, so callers need not
    // test for null.
    EXPECT_THROW(host->Report()->Find<TfrxMemoView>(u"Memo99"_s), Exception);
    EXPECT_THROW(host->Report()->Find<TfrxMemoView>(u"Master"_s), Exception);  // not a memo
    host->OnMaster = [](QObject*) { throw EConvertError(u"falla del manejador"_s); };
    // The handler's own exception class comes through the engine; it is not wrapped in a general
    // Exception.
    EXPECT_THROW(host->Report()->PrepareReport(), EConvertError);
    // Three rows were waiting, yet Master appears once. Its failing call is in the list because
    // the host logs before it runs the hook.
    EXPECT_EQ(host->Calls, (QStringList{u"Page1"_s, u"Master"_s}));  // nothing ran after the failure

    try {
        // This one fails while the template is read, before there is a report to prepare: Perdido
        // names no component.
        ReadHost(Template(Band(u"TfrxMasterData"_s, u"Master"_s, 80, 15, u"        DataSet = Perdido\n"_s)));
        ADD_FAILURE() << "missing component read";
    } catch (const Exception& E) {
        EXPECT_TRUE(E.Message().contains(u"Perdido"_s)) << E.Message().toStdString();
    }
}

// The title opens the first page under the page header, the summary closes the last one; a
// footer that shows [TOTALPAGES#] makes a counting pass first, and appended preparations number on.
TEST(ReportEngine, TitleSummaryAndTotalPages) {
    for (const bool total : {true, false}) {
        auto host = ReadHost(Template(
            Band(u"TfrxPageHeader"_s, u"Header"_s, 10, 20, Memo(u"HText"_s, u"Encabezado [PAGE#]"_s))
            + Band(u"TfrxReportTitle"_s, u"Title"_s, 40, 30, Memo(u"TText"_s, u"Título"_s))
            + Band(u"TfrxMasterData"_s, u"Master"_s, 80, 20, u"        DataSet = Datos\n"_s + Memo(u"MRow"_s, u"Fila [LINE#]"_s))
            + Band(u"TfrxReportSummary"_s, u"Summary"_s, 120, 25, Memo(u"SText"_s, u"Resumen"_s))
            + Band(u"TfrxPageFooter"_s, u"PFooter"_s, 300, 20,
                   Memo(u"FText"_s, total ? u"Página [PAGE#] de [TOTALPAGES#]"_s : u"Página [PAGE#]"_s))));
        host->Data(u"Datos"_s)->SetData({u"N"_s}, Rows(60, [](int i) { return TMemDataset::TRow{i}; }));
        TfrxReport* report = host->Report();
        QList<bool> passes;
        host->OnPage = [&](QObject*) { passes << report->Engine().FinalPass(); };
        ASSERT_TRUE(report->PrepareReport());

        // 940.4 units between header and footer: the title and 45 rows, then 15 rows and the summary.
        ASSERT_EQ(report->PreparedPages().Count(), 2) << total;
        // Both pages are first counted with FinalPass false, then made again for real. Without
        // [TOTALPAGES#] one pass is enough.
        EXPECT_EQ(passes, total ? (QList<bool>{false, false, true, true}) : (QList<bool>{true, true})) << total;
        const TfrxPreparedPage& first = report->PreparedPages().Page(0);
        const TfrxPreparedPage& last = report->PreparedPages().Page(1);
        EXPECT_NEAR(TopOf(first, u"Título"_s), Margin + 20, 0.01);
        EXPECT_NEAR(TopOf(first, u"Fila 1"_s), Margin + 50, 0.01);
        // The title and 45 rows take 30 + 900 = 930 of the 940.4 units; a 46th row would need 950.
        EXPECT_NEAR(TopOf(first, u"Fila 45"_s), Margin + 50 + 44 * 20, 0.01);
        EXPECT_NEAR(TopOf(last, u"Fila 46"_s), Margin + 20, 0.01);
        EXPECT_NEAR(TopOf(last, u"Resumen"_s), Margin + 20 + 15 * 20, 0.01);
        EXPECT_FALSE(FindText(last, u"Título"_s));
        EXPECT_FALSE(FindText(first, u"Resumen"_s));
        if (!total)
            continue;
        EXPECT_TRUE(FindText(first, u"Página 1 de 2"_s));
        EXPECT_TRUE(FindText(last, u"Página 2 de 2"_s));

        // Passing false keeps the pages already prepared and adds to them.
        ASSERT_TRUE(report->PrepareReport(false));
        ASSERT_EQ(report->PreparedPages().Count(), 4);
        EXPECT_TRUE(FindText(report->PreparedPages().Page(0), u"Página 1 de 2"_s));  // kept as it was
        EXPECT_TRUE(FindText(report->PreparedPages().Page(2), u"Encabezado 3"_s));
        // The new total takes in the earlier pages, 2 + 2 = 4, while those keep the 2 they were
        // printed with.
        EXPECT_TRUE(FindText(report->PreparedPages().Page(3), u"Página 4 de 4"_s));
    }
}

// Frames come from the memo's Frame; a highlight with ApplyFont changes the font instead of the
// fill; a framed memo without text still prints; lines and resource pictures sit in the band.
TEST(ReportEngine, FramesHighlightFontsLinesAndPictures) {
    auto host = ReadHost(Template(Band(u"TfrxMasterData"_s, u"Master"_s, 80, 60, u"        DataSet = Datos\n"_s
        + Memo(u"Boxed"_s, u"[TblDatos.\"N\"]"_s, uR"(          Frame.Typ = [ftLeft, ftBottom]
          Frame.Width = 2
          Frame.Color = clRed
          Highlight.Condition = '(<LINE> MOD 2)<>0'
          Highlight.Color = 15329769
          Highlight.ApplyFill = False
          Highlight.ApplyFont = True
          Highlight.Font.Height = -13
          Highlight.Font.Color = clBlue
          Highlight.Font.Style = [fsBold]
)"_s)
        + Memo(u"Empty"_s, u""_s, u"          Top = 20\n          Frame.Typ = [ftTop]\n"_s)
        + uR"(        object Rule: TfrxLineView
          Left = 10
          Top = 40
          Width = 200
          Color = clGreen
          LineWidth = 3
        end
        object Logo: TfrxPictureView
          Left = 300
          Top = 20
          Width = 40
          Height = 30
          FileLink = ':/bitmaps/BBOK.bmp'
        end
)"_s)));
    host->Data(u"Datos"_s)->SetData({u"N"_s}, Rows(2, [](int i) { return TMemDataset::TRow{u"fila %1"_s.arg(i + 1)}; }));
    ASSERT_TRUE(host->Report()->PrepareReport());
    const TfrxPreparedPage& page = host->Report()->PreparedPages().Page(0);
    ASSERT_EQ(page.Objects.size(), 8u);

    TBitmap logo;
    logo.LoadFromResourceName(u"BBOK"_s);
    for (int row = 0; row < 2; ++row) {
        const double top = Margin + row * 60;
        const auto& boxed = std::get<TfrxPreparedText>(page.Objects[row * 4]);
        EXPECT_EQ(boxed.Text, u"fila %1"_s.arg(row + 1));
        EXPECT_TRUE(boxed.Style->Frame.Left && boxed.Style->Frame.Bottom && !boxed.Style->Frame.Top && !boxed.Style->Frame.Right) << row;
        EXPECT_EQ(boxed.Style->Frame.Width, 2.0f);
        EXPECT_EQ(boxed.Style->Frame.Color, qRgb(255, 0, 0));
        EXPECT_EQ(boxed.Style->FillColor, vcl::frxColorNone) << row;  // the highlight does not fill
        const bool odd = row == 0;
        EXPECT_EQ(boxed.Style->Font.Bold, odd) << row;
        EXPECT_EQ(boxed.Style->Font.Height, odd ? -13 : -11) << row;
        EXPECT_EQ(boxed.Style->Color, odd ? qRgb(0, 0, 255) : vcl::frxColorBlack) << row;

        const auto& empty = std::get<TfrxPreparedText>(page.Objects[row * 4 + 1]);
        EXPECT_TRUE(empty.Text.isEmpty() && empty.Style->Frame.Top);
        const auto& rule = std::get<TfrxPreparedLine>(page.Objects[row * 4 + 2]);
        EXPECT_EQ(rule.From, QPointF(Margin + 10, top + 40));
        EXPECT_EQ(rule.To, QPointF(Margin + 210, top + 40));
        EXPECT_EQ(rule.Color, qRgb(0, 128, 0));
        EXPECT_EQ(rule.Width, 3.0f);
        const auto& picture = std::get<TfrxPreparedPicture>(page.Objects[row * 4 + 3]);
        EXPECT_LT((picture.Rect.topLeft() - QPointF(Margin + 300, top + 20)).manhattanLength(), 1e-3) << row;
        EXPECT_EQ(picture.Rect.size(), QSizeF(40, 30));
        EXPECT_EQ(picture.Picture.convertToFormat(QImage::Format_RGB32), logo.Image().convertToFormat(QImage::Format_RGB32));
    }
    // The frame and the line reach the page as drawn.
    const QImage image = RenderPageImage(page, 2.0);
    EXPECT_EQ(image.pixelColor(int((Margin + 100) * 2), int((Margin + 40) * 2)).green(), 128);
    const QColor frame = image.pixelColor(int((Margin + 10) * 2), int((Margin + 7) * 2));
    EXPECT_GT(frame.red(), 200);
    EXPECT_LT(frame.green(), 60);
}
