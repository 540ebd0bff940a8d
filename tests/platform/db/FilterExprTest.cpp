/*
 * Checks filter expressions both through a client dataset, by the IDs of the records left visible,
 * and by building TFilterExpr directly, for the text of its errors. The dataset tests set a
 * filter, switch filtering on and read the ID column. The last test compares filters answered by
 * the index with the same conditions tested record by record.
 */
#include "platform/db/FilterExpr.h"

#include "DbFixtures.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;
using dbtest::Column;
using dbtest::ErrorOf;

namespace {

// Five records with a gap for each Null rule: 3 has no date, 4 has no ACTIVO value and 5 has no
// contract. Contracts "12A" and "12a" differ only in case, and belong to different companies.
std::unique_ptr<TClientDataSet> Concepts() {
    return dbtest::MakeDataSet(
        {{u"EMPRESA"_s, ftSmallint}, {u"EMPLEADO"_s, ftFloat}, {u"CONTRATO"_s, ftString, 12},
         {u"FECHA"_s, ftDate}, {u"ACTIVO"_s, ftBoolean}, {u"ID"_s, ftInteger}},
        {{short(1), 10.0, u"12A"_s, Variant::FromDate(46000), true, 1},
         {short(1), 10.0, u"12B"_s, Variant::FromDate(46001), false, 2},
         {short(1), 20.5, u"O'Neil"_s, Null(), true, 3},
         {short(2), 10.0, u"12a"_s, Variant::FromDate(46002), Null(), 4},
         {short(2), 30.0, Null(), Variant::FromDate(46003), true, 5}});
}

}  // namespace

TEST(FilterExpr, SelectsTheMatchingRecords) {
    // The bare field ACTIVO selects the true values, so record 4, which is Null, stays out. The
    // date filter depends on day/month order: 10/12/2025 is day 46001, so only 46002 and 46003
    // come after it; read as October it would let records 1 and 2 in as well.
    const struct { const char* filter; const char* ids; } cases[] = {
        {"EMPRESA = 1", "1,2,3"},
        {"empresa = 1 AND EMPLEADO = 10 AND CONTRATO = '12A'", "1"},  // the per-employee filter
        {"EMPRESA = 2 or EMPLEADO > 20", "3,4,5"},
        {"NOT (EMPRESA = 1)", "4,5"},
        {"EMPLEADO >= 20.5 and EMPLEADO <= 30", "3,5"},
        {"EMPLEADO <> 10", "3,5"},
        {"EMPLEADO < 1e2", "1,2,3,4,5"},
        {"ID > -1 AND ID < 3", "1,2"},
        {"CONTRATO = 'O''Neil'", "3"},  // doubled quote
        {"CONTRATO = '12*'", "1,2,4"},  // partial compare
        {"CONTRATO <> '12*'", "3"},     // Null matches no comparison
        {"CONTRATO IS NULL", "5"},
        {"CONTRATO IS NOT NULL AND FECHA IS NULL", "3"},
        {"ACTIVO", "1,3,5"},
        {"[CONTRATO] = '12B'", "2"},
        {"'12B' = CONTRATO", "2"},
        {"10 < EMPLEADO", "3,5"},  // mirrored
        {"FECHA > '10/12/2025'", "4,5"},  // the date format of the settings
        {"((EMPRESA = 1)) and (ID = 2 or ID = 3)", "2,3"},
        {"1 = 1", "1,2,3,4,5"},
    };
    auto ds = Concepts();
    for (const auto& c : cases) {
        ds->SetFiltered(false);
        ds->SetFilter(QString::fromUtf8(c.filter));
        ds->SetFiltered(true);
        EXPECT_EQ(Column(*ds, u"ID"_s), QString::fromUtf8(c.ids)) << c.filter;
    }
}

TEST(FilterExpr, OptionsCaseAndPartialCompare) {
    // Without options '12a' finds record 4 alone, and ignoring case adds record 1. The company
    // condition in the third case keeps record 4 out, as it belongs to company 2. With
    // foNoPartialCompare the asterisk is an ordinary character, so '12*' finds nothing.
    const struct { TFilterOptions options; const char* filter; const char* ids; } cases[] = {
        {{}, "CONTRATO = '12a'", "4"},
        {foCaseInsensitive, "CONTRATO = '12a'", "1,4"},
        {foCaseInsensitive, "EMPRESA = 1 AND CONTRATO = '12A'", "1"},
        {foCaseInsensitive, "CONTRATO = 'o''n*'", "3"},
        {foNoPartialCompare, "CONTRATO = '12*'", ""},
    };
    auto ds = Concepts();
    for (const auto& c : cases) {
        // Filtering is off while options and text change, so no mix of the new options with the
        // old text is ever applied.
        ds->SetFiltered(false);
        ds->SetFilterOptions(c.options);
        ds->SetFilter(QString::fromUtf8(c.filter));
        ds->SetFiltered(true);
        EXPECT_EQ(Column(*ds, u"ID"_s), QString::fromUtf8(c.ids)) << c.filter;
    }
}

TEST(FilterExpr, BadExpressionsNameTheExpression) {
    // Positions count from 1: in "EMPRESA = 1)" the parenthesis is the twelfth character. For an
    // unterminated text the position is that of its opening quote.
    const struct { const char* filter; const char* reason; } cases[] = {
        {"EMPRESA = ", "unexpected end of expression"},
        {"EMPRESA = 1 AND", "unexpected end of expression"},
        {"NOPE = 1", "Field 'NOPE' not found"},
        {"CONTRATO = 'abc", "unterminated text at position 12"},
        {"EMPRESA = 1)", "unexpected ')' at position 12"},
        {"EMPRESA == 1", "unexpected '=' at position 10"},
        {"EMPRESA = 'x'", "'x' does not fit the field 'EMPRESA'"},
        {"EMPRESA", "a condition is expected"},
        {"EMPRESA = CONTRATO", "type mismatch between 'EMPRESA' and 'CONTRATO'"},
        {"EMPRESA ! 1", "unexpected '!' at position 9"},
        {"1 IS NULL", "IS NULL needs a field"},
    };
    // Stands in for a dataset: it maps a name, in any letter case, to an index and a type.
    // Returning nullopt is what leads to the "not found" message for NOPE.
    const TFilterExpr::TResolver resolve = [](const QString& n) -> std::optional<TFilterExpr::TField> {
        if (n.compare(u"EMPRESA"_s, Qt::CaseInsensitive) == 0)
            return TFilterExpr::TField{0, ftSmallint};
        if (n.compare(u"CONTRATO"_s, Qt::CaseInsensitive) == 0)
            return TFilterExpr::TField{1, ftString};
        return std::nullopt;
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.filter);
        // Building the object is enough to raise, as the whole text is parsed and its types
        // checked in the constructor; no record is involved.
        EXPECT_EQ(ErrorOf<EDatabaseError>([&] { TFilterExpr(text, resolve, false, true); }),
                  u"Invalid filter expression '%1': %2"_s.arg(text, QString::fromUtf8(c.reason)))
            << c.filter;
    }
}

TEST(FilterExpr, BadFilterLeavesThePreviousOneInForce) {
    auto ds = Concepts();
    ds->SetFilter(u"EMPRESA = 2"_s);
    ds->SetFiltered(true);
    // The failed call must change neither the stored text nor the visible records, so a caller
    // that catches the error still has a consistent filter.
    EXPECT_THROW(ds->SetFilter(u"EMPRESA = = 1"_s), EDatabaseError);
    EXPECT_EQ(ds->Filter(), u"EMPRESA = 2"_s);
    EXPECT_EQ(Column(*ds, u"ID"_s), u"4,5"_s);
}

// The index answers equality filters; the same records come out as when every record is tested.
TEST(FilterExpr, IndexedAndScannedFiltersAgree) {
    // 3, 7 and 5 have no common factor, so each of the 105 combinations of company, employee and
    // letter occurs two or three times in 300 rows, and none of the filters below comes out empty.
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({short(i % 3), double(i % 7), QString(QChar(u'a' + i % 5)), i});
    auto ds = dbtest::MakeDataSet(
        {{u"EMPRESA"_s, ftSmallint}, {u"EMPLEADO"_s, ftFloat}, {u"CONTRATO"_s, ftString, 1}, {u"ID"_s, ftInteger}}, rows);
    ds->SetFiltered(true);
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 7; ++k) {
            const QString keys = u"EMPRESA = %1 AND EMPLEADO = %2 AND CONTRATO = 'c'"_s.arg(e).arg(k);
            // For example, company 0, employee 0 and 'c' select the IDs 42, 147 and 252.
            ds->SetFilter(keys);
            const QString indexed = Column(*ds, u"ID"_s);
            ds->SetFilter(u"NOT NOT ("_s + keys + u")"_s);  // no top-level equality: scanned
            EXPECT_EQ(indexed, Column(*ds, u"ID"_s)) << keys.toStdString();
        }
    // Edits drop the index: a record that now matches shows up.
    ds->SetFilter(u"EMPRESA = 0 AND EMPLEADO = 0"_s);
    // Both conditions hold for the multiples of 21, from 0 to 294, so this is 15.
    const int before = ds->RecordCount();
    // Record 1 has company 1 and employee 1, so the filter hides it; filtering must be off for
    // Locate to reach it.
    ds->SetFiltered(false);
    ds->Locate(u"ID"_s, 1);
    ds->Edit();
    ds->FieldByName(u"EMPRESA"_s)->SetAsInteger(0);
    ds->FieldByName(u"EMPLEADO"_s)->SetAsFloat(0);
    ds->Post();
    ds->SetFiltered(true);
    // An index kept from before the edit would still give 15 here.
    EXPECT_EQ(ds->RecordCount(), before + 1);
}
