/*
 * Builds a fresh TDtmGnLibre in each test and compares what its resource loaded with expected
 * text. The first test looks up datasets by component name, has layout::Describe turn each into
 * lines and compares those with a table of class, SQL, filter, parameter and field lines. The
 * second reads the settings and type mapping rules of the connection DBGnLibre. The tests share no
 * state, so they can run in any order. A deliberate change to the module's resource has to be
 * repeated in these expectations.
 */
#include "framework/data/UGnLibre.h"

#include "tests/support/DataModuleLayout.h"

#include <QMetaEnum>
#include <gtest/gtest.h>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

using layout::Lines;

// The datasets of the service data module, as its resource leaves them.
TEST(GnLibreResource, DataSetsFieldsAndParameters) {
    // With a null owner no other component frees the module, so the unique_ptr has to. The
    // datasets found below are borrowed from it and must not be deleted here.
    std::unique_ptr<TDtmGnLibre> dtm(CreateForm<TDtmGnLibre>(nullptr));
    // Each row holds a component name and the full description expected for it, in the order
    // Describe writes it: class, SQL, filter, parameters, fields, as far as the dataset has them.
    // A row with only a class line, such as QryTemporal, therefore also asserts that no SQL,
    // parameter or field was loaded. The {IF MSSQL}...{fi} marks are expected as stored, before an
    // engine is chosen. Spacing inside the SQL lines counts too, as in "sql   AND".
    const struct {
        const char* name;
        QStringList layout;
    } cases[] = {
        {"CdsRptErrores", Lines({"class TClientDataSet", "field TXT_ERRO text 1024"})},
        {"CdsRptErrorAux", Lines({"class TClientDataSet", "field TEX_EROR memo"})},
        {"QryGnDloge",
         Lines({"class SClientDataSet", "provider DtsPGnDloge", "param PSM_COD_EMPR int16 input",
                "param PIN_RMT_LOGP int32 input", "param PST_COD_PROG text input", "field COD_EMPR int16 required",
                "field RMT_LOGP int32 required", "field COD_USUA fixed 8 required", "field COD_PROG fixed 8 required",
                "field FEC_PROC datetime required", "field RMT_ERRO int32 required", "field TXT_ERRO memo"})},
        {"QryGnProgr",
         Lines({"class SQuery", "sql SELECT COD_PROG", "sql FROM GN_PROGR",
                "sql WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)", "param PSTCODPROG text input",
                "field COD_PROG fixed 8"})},
        {"QryGnDlogeCount",
         Lines({"class SQuery", "sql SELECT COUNT(COD_EMPR) AS CONTEO", "sql FROM GN_DLOGE",
                "sql WHERE COD_EMPR = :PSM_COD_EMPR", "sql   AND RMT_LOGP = :PIN_RMT_LOGP",
                "sql   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)",
                "sql   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)", "sql   AND RMT_THRD = :PIN_RMT_THRD",
                "param PSM_COD_EMPR untyped input", "param PIN_RMT_LOGP untyped input",
                "param PST_COD_USUA untyped input", "param PST_COD_PROG untyped input",
                "param PIN_RMT_THRD untyped input"})},
        {"QryGnDlogeIns", Lines({"class SQuery"})},
        {"QryUpdGnDloge",
         Lines({"class SQuery", "sql UPDATE GN_DLOGE", "sql SET",
                "sql TXT_ERRO = {IF MSSQL}CAST(TXT_ERRO AS NVARCHAR(MAX)) +CHAR(13)+CHAR(10) + {fi}",
                "sql            {IF ORA}TXT_ERRO || CHR(13)||CHR(10) || {fi} :PST_TXT_ERRO",
                "sql WHERE (COD_EMPR = :PSM_COD_EMPR)", "sql   AND (RMT_LOGP = :PIN_RMT_LOGP)",
                "sql   AND (UPPER (COD_USUA) LIKE UPPER (:PST_COD_USUA))",
                "sql   AND (UPPER (COD_PROG) LIKE UPPER (:PST_COD_PROG))", "sql   AND (FEC_PROC = :PDT_FEC_PROC)",
                "sql   AND (RMT_THRD = :PIN_RMT_THRD)", "param PST_TXT_ERRO untyped input",
                "param PSM_COD_EMPR untyped input", "param PIN_RMT_LOGP untyped input",
                "param PST_COD_USUA untyped input", "param PST_COD_PROG untyped input",
                "param PDT_FEC_PROC untyped input", "param PIN_RMT_THRD untyped input"})},
        {"QryInsGnDlogeCache",
         Lines({"class TADQuery", "cached updates", "sql SELECT ACT_USUA, ACT_HORA, ACT_ESTA,",
                "sql COD_EMPR, RMT_LOGP, COD_USUA,", "sql COD_PROG, FEC_PROC, RMT_ERRO,", "sql RMT_THRD, TXT_ERRO",
                "sql FROM GN_DLOGE", "sql WHERE 1 = 0", "field ACT_USUA text 8 required",
                "field ACT_HORA datetime required", "field ACT_ESTA fixed 1 required", "field COD_EMPR int16",
                "field RMT_LOGP int32", "field COD_USUA fixed 8", "field COD_PROG fixed 8", "field FEC_PROC datetime",
                "field RMT_ERRO int32 read-only auto-increment by the server seed 1 step 1", "field RMT_THRD int32",
                "field TXT_ERRO memo"})},
        {"QryInsGnDloge",
         Lines({"class SQuery", "sql SELECT *", "sql FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}",
                "sql WHERE COD_EMPR = :PSM_COD_EMPR", "sql   AND RMT_LOGP = :PIN_RMT_LOGP",
                "sql   AND UPPER(LTRIM(RTRIM(COD_USUA))) = UPPER(RTRIM(LTRIM(:PST_COD_USUA)))",
                "sql   AND UPPER(LTRIM(RTRIM(COD_PROG))) = UPPER(RTRIM(LTRIM(:PST_COD_PROG)))",
                "sql   AND RMT_THRD = :PIN_RMT_THRD", "param PSM_COD_EMPR untyped input",
                "param PIN_RMT_LOGP untyped input", "param PST_COD_USUA untyped input",
                "param PST_COD_PROG untyped input", "param PIN_RMT_THRD untyped input"})},
        {"QryTemporal", Lines({"class SQuery"})},
        {"QryPais",
         Lines({"class SClientDataSet", "sql select * from gn_paise", "filter cod_pais > 0 (on)",
                "field cod_pais int16 \"Pais\"", "field nom_pais text 40 \"Nombre Pais\"", "field abr_pais text 8",
                "field ind_pais int32", "field cod_mone int16", "field act_usua text 8", "field act_hora datetime",
                "field act_esta text 1"})},
        {"QryDpto",
         Lines({"class SClientDataSet", "sql select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0",
                "filter cod_dpto > 0 (on)", "field cod_dpto int16", "field nom_mpio text 30 \"Nombre Departamento\"",
                "field cod_pais int16"})},
        {"QryMpio",
         Lines({"class SClientDataSet",
                "sql select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0",
                "filter cod_mpio > 0 (on)", "field cod_pais int16", "field cod_dpto int16", "field cod_mpio int16",
                "field nom_mpio text 30"})},
        {"QryLoca",
         Lines({"class SClientDataSet",
                "sql select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0",
                "filter cod_loca > 0 (on)"})},
    };
    for (const auto& c : cases) {
        // The cast yields null both for a name the module doesn't have and for a component that is
        // not a TDataSet, so one check covers the two cases.
        auto* d = qobject_cast<TDataSet*>(dtm->FindComponent(QString::fromLatin1(c.name)));
        // Fatal, because Describe needs a real dataset; the rows after a missing one are not
        // checked in that run.
        ASSERT_NE(d, nullptr) << c.name;
        // Joining makes the order of the lines part of the comparison: two swapped fields fail
        // just like a missing one. Both sides become std::string so that a failure prints readable
        // text, and the check is not fatal, so the remaining datasets are still compared.
        EXPECT_EQ(layout::Describe(d).join(u'\n').toStdString(), c.layout.join(u'\n').toStdString()) << c.name;
    }
}

// Covers the values the connection has straight after loading; the test calls nothing but getters
// on it.
TEST(GnLibreResource, OwnConnectionSettings) {
    std::unique_ptr<TDtmGnLibre> dtm(CreateForm<TDtmGnLibre>(nullptr));
    // Borrowed from the module, so it is used only while dtm is in scope.
    SDatabase* db = dtm->DBGnLibre;
    EXPECT_EQ(db->DriverName(), u"MSSQL"_s);
    // The whole list is compared, so an added, missing or reordered entry fails as well as a
    // changed value.
    EXPECT_EQ(db->Params()->ToStringList(), QStringList({u"Database=VELKOR"_s, u"User_Name=VELKOR"_s}));
    EXPECT_FALSE(db->LoginPrompt());
    EXPECT_FALSE(db->STransac());
    EXPECT_EQ(db->SIsolationLevel(), 0);
    // The handler is checked by its name, not by running it, so renaming the method means changing
    // this text too.
    EXPECT_EQ(db->AfterConnect.MethodName(), "DBGnLibreAfterConnect");
    // The rules listed below belong to this connection's own format options; with the flag off,
    // rules inherited from the level above would apply instead.
    EXPECT_TRUE(db->FormatOptions()->OwnMapRules());
    QStringList rules;
    // Turns enum values into their names, so a mismatch shows dtBCD rather than a number. A value
    // outside the enum has no key and gives an empty name, which then fails the comparison below.
    const QMetaEnum kinds = QMetaEnum::fromType<TADDataType>();
    for (int i = 0; i < db->FormatOptions()->MapRules()->Count(); ++i) {
        // The cast is unchecked and relies on the MapRules collection holding TADMapRule items.
        const auto* rule = static_cast<const TADMapRule*>(db->FormatOptions()->MapRules()->Items(i));
        rules << QString::fromLatin1(kinds.valueToKey(rule->SourceDataType())) + u" -> "_s
                     + QString::fromLatin1(kinds.valueToKey(rule->TargetDataType()));
    }
    // Source and target are joined per rule: dtBCD mapped to dtDouble reads "dtBCD -> dtDouble".
    // Comparing complete lists fixes the number of rules and their order as well.
    EXPECT_EQ(rules, QStringList({u"dtBCD -> dtDouble"_s, u"dtFmtBCD -> dtDouble"_s, u"dtDateTimeStamp -> dtDateTime"_s,
                                  u"dtWideString -> dtAnsiString"_s}));
}

}  // namespace
