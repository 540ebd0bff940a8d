/*
 * Checks the demo data generator in two ways: by counting rows with SQL, and by writing whole
 * databases out as text and comparing the texts. Generated fills a new SQLite database and dumps
 * it, which gives the reference that the per-engine tests hold their own dump against. Those tests
 * work on C, the connection TEngineTest opens to a throwaway database for each test.
 */
#include "suite/demo/DemoDatabase.h"

#include "platform/rtl/Exceptions.h"
#include "suite/appserver/Schema.h"
#include "tests/support/EngineTest.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The fixed month anchors the date limits in HoldsWhatWasAsked: NM_PRENO must lie within March
// 2026, NM_ACUMU in the six months from 2025-09-01 up to that March.
TDemoOptions Options(int Employees, quint64 Seed = 7) {
    TDemoOptions o;
    o.Employees = Employees;
    o.Seed = Seed;
    o.Month = QDate(2026, 3, 1);
    return o;
}

// Values of the default case carry their type's name, so an integer 1 and a text '1' give
// different lines, and a column read back with another type fails the comparison.
QString Text(const Variant& V) {
    if (VarType(V) == varString) return QString::fromLatin1(BlobBytes(V).toHex());  // a blob
    switch (VarType(V)) {
        case varNull: return u"null"_s;
        // 17 significant digits tell any two different doubles apart; fewer could hide a small
        // difference between engines.
        case varDouble: return QString::number(V.AsDouble(), 'g', 17);
        case varDate: return SqlDateTimeText(V.AsDate());
        default: return VarTypeAsText(VarType(V)) + u" '"_s + V.AsString() + u"'"_s;
    }
}

// Every row of every table of the schema, in key order, as text.
QString Dump(TSqlConnection& C) {
    QStringList lines;
    for (const TTableDef& table : SuiteTables()) {
        QStringList key;
        for (const char* k : table.Key) key << QLatin1StringView(k);
        // SQL promises no row order without ORDER BY, so the key's columns fix it; the values
        // within a row are compared by position.
        const TSqlResult r =
            C.Query(u"SELECT * FROM "_s + QLatin1StringView(table.Name) + u" ORDER BY "_s + key.join(u", "_s));
        for (const auto& row : r.Rows) {
            QStringList values;
            for (const Variant& v : row) values << Text(v);
            lines << QLatin1StringView(table.Name) + u": "_s + values.join(u" | "_s);
        }
    }
    return lines.join(u'\n');
}

QString Generated(const TDemoOptions& O) {
    TTestDatabase db(u"SQLite"_s);
    const auto c = db.Connect();
    GenerateDemoDatabase(*c, O);
    return Dump(*c);
}

TEST(DemoDatabase, OneSeedGivesOneContent) {
    const QString first = Generated(Options(30));
    EXPECT_EQ(first, Generated(Options(30)));
    EXPECT_NE(first, Generated(Options(30, 8)));
}

class DemoDatabaseTest : public TEngineTest {
protected:
    // The statement has to answer at least one row, as a COUNT without GROUP BY does even for an
    // empty table.
    int Number(const QString& Sql) { return C->Query(Sql).Rows.at(0).at(0).AsInteger(); }
};

TEST_P(DemoDatabaseTest, HoldsWhatWasAsked) {
    const TDemoSummary s = GenerateDemoDatabase(*C, Options(25));
    // The literal counts belong to 25 employees and the default seed, so a change to either can
    // move them. Date limits are half-open: a time late on 2026-03-31 still counts as March.
    // BOX_MAIL needs its own IS NULL test, since NOT LIKE on a null is not true and would leave
    // the row out.
    const struct {
        const char* sql;
        int expected;
    } counts[] = {
        {"SELECT COUNT(*) FROM BI_EMPLE", 25},
        {"SELECT COUNT(*) FROM NM_CONTR", s.Contracts},
        {"SELECT COUNT(*) FROM GN_EMPRE", 3},
        {"SELECT COUNT(*) FROM GN_EMPRE WHERE EMP_DEFA = 'S' AND SER_CORR IS NULL", 1},
        {"SELECT COUNT(DISTINCT TIP_USUA) FROM GN_USUAR", 3},
        {"SELECT COUNT(*) FROM GN_USUAR WHERE IND_BLOQ = 'S'", 1},
        {"SELECT COUNT(*) FROM GN_USUAR U WHERE NOT EXISTS (SELECT 1 FROM GN_UEMPR E WHERE E.COD_USUA = U.COD_USUA)", 1},
        {"SELECT COUNT(*) FROM GN_PROGR WHERE COD_PROG = 'VNmVolan'", 1},
        {"SELECT COUNT(*) FROM NM_CONTR WHERE NRO_CONT = '12A'", 1},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT FOR_PAGO FROM NM_CONTR) F", 4},
        {"SELECT COUNT(*) FROM BI_EMPLE WHERE BOX_MAIL IS NULL OR BOX_MAIL NOT LIKE '%@%'", 5},
        {"SELECT COUNT(*) FROM NM_CONTR WHERE COD_CARE IS NULL", 2},
        {"SELECT COUNT(*) FROM NM_CONTR WHERE FOR_PAGO = 'G' AND (COD_ENTI IS NULL OR NRO_CUEN IS NULL)", 0},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT TIP_NOMI FROM NM_ACUMU) T", 5},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT COD_CONC FROM NM_ACUMU) T", 12},
        {"SELECT COUNT(*) FROM NM_PRENO WHERE FEC_LIQU < '2026-03-01' OR FEC_LIQU >= '2026-04-01'", 0},
        {"SELECT COUNT(*) FROM NM_ACUMU WHERE FEC_LIQU < '2025-09-01' OR FEC_LIQU >= '2026-03-01'", 0},
        // an active contract without figures, and a retired one with figures only before it left
        {"SELECT COUNT(*) FROM NM_CONTR A WHERE IND_ACTI = 'A' AND NOT EXISTS (SELECT 1 FROM NM_PRENO P WHERE "
         "P.COD_EMPR = A.COD_EMPR AND P.COD_EMPL = A.COD_EMPL AND P.NRO_CONT = A.NRO_CONT)",
         2},
        {"SELECT COUNT(*) FROM NM_PRENO P, NM_CONTR A WHERE P.COD_EMPR = A.COD_EMPR AND P.COD_EMPL = A.COD_EMPL "
         "AND P.NRO_CONT = A.NRO_CONT AND A.IND_ACTI = 'I'",
         0},
    };
    for (const auto& c : counts) EXPECT_EQ(Number(QString::fromUtf8(c.sql)), c.expected) << c.sql;
    EXPECT_EQ(s.Employees, 25);
    EXPECT_EQ(s.Companies, 3);
    EXPECT_EQ(s.Figures, Number(u"SELECT COUNT(*) FROM NM_PRENO"_s) + Number(u"SELECT COUNT(*) FROM NM_ACUMU"_s));
}

TEST_P(DemoDatabaseTest, TranslationServiceAddressOnlyWhenGiven) {
    TDemoOptions options = Options(1);
    GenerateDemoDatabase(*C, options);
    EXPECT_EQ(Number(u"SELECT COUNT(*) FROM GN_WEBSE"_s), 0);
    // The first run left rows, and without Replace a second one is refused.
    options.Replace = true;
    options.TranslationURL = u"http://127.0.0.1:54310/SVWsIdrel.svc/soap"_s;
    GenerateDemoDatabase(*C, options);
    const TSqlResult r = C->Query(u"SELECT TIP_SERV, WES_URLU FROM GN_WEBSE"_s);
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0][0].AsString(), u"EML"_s);
    EXPECT_EQ(r.Rows[0][1].AsString(), options.TranslationURL);
}

TEST_P(DemoDatabaseTest, MailSettingsOnlyWhenAsked) {
    TDemoOptions options = Options(1);
    GenerateDemoDatabase(*C, options);
    EXPECT_EQ(Number(u"SELECT COUNT(*) FROM GN_EMPRE WHERE SER_CORR IS NULL AND PUE_RTOC IS NULL"_s), 3);
    options.Replace = true;
    options.MailHost = u"127.0.0.1"_s;
    options.MailPort = 2525;
    GenerateDemoDatabase(*C, options);
    EXPECT_EQ(Number(u"SELECT COUNT(*) FROM GN_EMPRE WHERE SER_CORR = '127.0.0.1' AND PUE_RTOC = 2525 "
                     "AND USA_ETLS = 'S' AND USA_GMAI = 'S'"_s),
              3);
}

TEST_P(DemoDatabaseTest, EveryEngineHoldsTheSameRows) {
    GenerateDemoDatabase(*C, Options(12));
    // In the PG case this compares two engines; in the SQLite case, two runs on the same one.
    EXPECT_EQ(Dump(*C), Generated(Options(12)));
}

TEST_P(DemoDatabaseTest, RefusesADatabaseWithRowsUnlessReplacing) {
    GenerateDemoDatabase(*C, Options(3));
    // A row from outside the generator serves as marker: it has to outlive the refused call and be
    // gone after the replacing one.
    C->Exec(u"INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA) VALUES ('F', 1, 'T')"_s);
    EXPECT_THROW(GenerateDemoDatabase(*C, Options(3)), EDatabaseError);
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(Number(u"SELECT COUNT(*) FROM GN_NOTAS"_s), 1);  // nothing was touched
    TDemoOptions replace = Options(3);
    replace.Replace = true;
    GenerateDemoDatabase(*C, replace);
    EXPECT_EQ(Number(u"SELECT COUNT(*) FROM GN_NOTAS"_s), 0);
    // A row left over from the first filling would show up as a difference from a new database.
    EXPECT_EQ(Dump(*C), Generated(Options(3)));
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoDatabaseTest, VelkorEngines(), EngineName());

}  // namespace
