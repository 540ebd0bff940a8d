/*
 * Checks ConstruirSQLQBE on its own, with no dialog. It turns rows of value, type letter and field
 * name, plus a list of ordering items, into the text to append to a query. Most tests are tables
 * of input and exact expected text, so a changed space fails them too. They go from a single row
 * to the keyword guard, the connectors, the table prefix and the ordering, and end with all the
 * parts together.
 */
#include "framework/controls/UGNDLG.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The date pattern passed to the builder. A date row that still equals it, in capitals or not,
// counts as untouched.
const QString Sesion = u"dd/mm/yyyy"_s;

// Builds one row with no ordering. By default the result starts with " and " and the field has no
// prefix, so a case shows only what the value and its type do.
QString Uno(const char* Valor, const char* Tipo, const char* Campo = "CAMPO", int ClausulaWhere = 0,
            const char* Tabla = "") {
    return ConstruirSQLQBE({{QString::fromUtf8(Valor), QString::fromUtf8(Tipo), QString::fromUtf8(Campo)}}, {},
                           ClausulaWhere, QString::fromUtf8(Tabla), Sesion);
}

}  // namespace

TEST(ConstruirSQLQBE, OneRowByTypeAndExpression) {
    const struct { const char* valor; const char* tipo; const char* expected; } cases[] = {
        // strings
        {"juan%", "S", " and (UPPER(CAMPO) like UPPER('juan%'))"},
        {"O'Brien", "S", " and (UPPER(CAMPO) like UPPER('O''Brien'))"},
        {"O''Brien", "S", ""},  // two quotes in a row are dropped ...
        {"EXPR( CAMPO = 'O''Brien' )", "S", " and ( CAMPO = 'O''Brien' )"},  // ... unless raw
        {"123", "S", " and (CAMPO = '123')"},
        {"12,5", "S", " and (CAMPO = '12,5')"},  // the process-wide decimal separator
        {"IS NULL", "S", " and (UPPER(CAMPO) IS NULL)"},
        {"is null", "S", " and (UPPER(CAMPO) like UPPER('is null'))"},
        {"= 'ANA'", "S", " and (CAMPO = 'ANA')"},
        {"<> 'ANA'", "S", " and (CAMPO <> 'ANA')"},
        {" in ('A','B')", "S", " and (CAMPO  in ('A','B'))"},
        {"Ingeniero", "S", " and (CAMPO Ingeniero)"},  // "in" at the start passes as an operator
        // memos
        {"IN ('a')", "M", ""},
        {"IS NOT NULL", "M", " and (CAMPO IS NOT NULL)"},
        {"hola%", "M", " and (CAMPO like 'hola%')"},
        {"it's", "M", " and (CAMPO like 'it''s')"},
        // numbers and others
        {"100", "I", " and (CAMPO=100)"},
        {"  > 100  ", "I", " and (CAMPO > 100)"},
        {"between 1 and 5", "I", " and (CAMPO between 1 and 5)"},
        {"   ", "I", ""},
        {"", "I", ""},
        {"7", "B", " and (CAMPO=7)"},  // any other letter counts as "I"
        // dates
        {"01/02/2023", "D", " and (CAMPO = '01/02/2023')"},
        {" 01/02/2023 ", "D", " and (CAMPO = '01/02/2023')"},
        {"> '01/02/2023'", "D", " and (CAMPO > '01/02/2023')"},
        {"dd/mm/yyyy", "D", ""},  // an untouched row
        {"DD/MM/YYYY", "D", ""},
        {"01/mm/yyyy", "D", ""},  // partly typed
        {"01/02/yyyy", "D", ""},
        {"   ", "D", ""},
        // raw fragments, any type
        {"EXPR( CAMPO > 100 )", "I", " and ( CAMPO > 100 )"},
        {"  expr(CAMPO > 1) ", "S", " and (CAMPO > 1)"},
        {"EXPR (A = 1) or EXPR(B = 2)", "I", " and (A = 1) or (B = 2)"},
        {"EXPRESS(1)", "I", " and (CAMPO EXPRESS(1))"},  // not the word expr
    };
    for (const auto& c : cases)
        EXPECT_EQ(Uno(c.valor, c.tipo).toStdString(), c.expected) << c.valor << " / " << c.tipo;
}

TEST(ConstruirSQLQBE, KeywordGuardDropsTheRowWhereverTheWordStands) {
    // The guard looks for the word anywhere and in either case, so harmless text is dropped too:
    // "border" contains "order" and "insertar" contains "insert". An EXPR( ) fragment is not
    // exempt.
    const char* vetados[] = {
        "Alternativa", "1; DROP TABLE NM_CONTR", "EXPR( (select 1) = 1 )", "x'; delete from GN_USUAR --",
        "= 'a' union select", "insertar", "update", "CREATE", "MODIFY", "grant", "border",
    };
    for (const char* valor : vetados)
        for (const char* tipo : {"S", "M", "I", "D"})
            EXPECT_EQ(Uno(valor, tipo, "CAMPO", 1).toStdString(), "") << valor << " / " << tipo;
}

TEST(ConstruirSQLQBE, ConnectorsOpenTheWhereOnlyWithTheFirstWrittenRow) {
    // The first two rows give nothing, so the connector has to be chosen when a row is written and
    // not by its position in the list.
    const QList<TFilaQBE> filas{
        {u"IN ('x')"_s, u"M"_s, u"OBS"_s},  // dropped before its connector
        {u"   "_s, u"I"_s, u"NUM"_s},
        {u"5"_s, u"I"_s, u"NUM"_s},
        {u"ana"_s, u"S"_s, u"NOM"_s},
    };
    // NUM is the third row but the first one written, so it takes " where " and NOM follows with "
    // and ".
    EXPECT_EQ(ConstruirSQLQBE(filas, {}, 1, {}, Sesion).toStdString(),
              " where  (NUM=5) and (UPPER(NOM) like UPPER('ana'))");
    EXPECT_EQ(ConstruirSQLQBE(filas, {}, 0, {}, Sesion).toStdString(),
              " and (NUM=5) and (UPPER(NOM) like UPPER('ana'))");
    // Only the two rows that give nothing are left, so there is no clause at all.
    EXPECT_EQ(ConstruirSQLQBE(filas.mid(0, 2), {}, 1, {}, Sesion).toStdString(), "");
}

TEST(ConstruirSQLQBE, TablePrefix) {
    // A closing dot on the table name is optional, and a blank name or a lone dot means no prefix.
    // A field that already has its own prefix keeps it.
    const struct { const char* tabla; const char* campo; const char* expected; } cases[] = {
        {"NM_CONTR", "COD_EMPL", " and (NM_CONTR.COD_EMPL=1)"},
        {"NM_CONTR.", "COD_EMPL", " and (NM_CONTR.COD_EMPL=1)"},
        {"A.", "COD_EMPL", " and (A.COD_EMPL=1)"},
        {".", "COD_EMPL", " and (COD_EMPL=1)"},
        {"  ", "COD_EMPL", " and (COD_EMPL=1)"},
        {"NM_CONTR", "B.COD_EMPL", " and (B.COD_EMPL=1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Uno("1", "I", c.campo, 0, c.tabla).toStdString(), c.expected) << c.tabla << " / " << c.campo;
}

TEST(ConstruirSQLQBE, OrderingTakesMarkedItemsOfOfferedFields) {
    // The values are empty, so no conditions are written and the result is the ordering alone,
    // even with ClausulaWhere at 1.
    const QList<TFilaQBE> filas{{{}, u"S"_s, u"NOM_EMPL"_s}, {{}, u"I"_s, u"COD_EMPL"_s}, {{}, u"S"_s, u"B.APE_EMPL"_s}};
    // An item counts only if it ends in a direction mark and the name before it is one of the
    // fields in filas. The comparison ignores case but the item's spelling is kept, so "nom_empl"
    // comes out as P.nom_empl. Items that fail are skipped without spoiling the commas between the
    // others.
    const struct { QStringList orden; const char* expected; } cases[] = {
        {{u"NOM_EMPL - ASC"_s, u"COD_EMPL - DESC"_s}, " order by P.NOM_EMPL ASC,P.COD_EMPL DESC"},
        {{u"B.APE_EMPL - DESC"_s}, " order by B.APE_EMPL DESC"},
        {{u"NOM_EMPL"_s, u"COD_EMPL - DESC"_s}, " order by P.COD_EMPL DESC"},  // no leading comma
        {{u"NOM_EMPL"_s}, ""},                                                // no bare clause
        {{u"FEC_INGR - ASC"_s}, ""},                                          // not offered
        {{u"NOM_EMPL; DROP TABLE X - ASC"_s, u"COD_EMPL - ASC"_s}, " order by P.COD_EMPL ASC"},
        {{u"nom_empl - ASC"_s}, " order by P.nom_empl ASC"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstruirSQLQBE(filas, c.orden, 1, u"P"_s, Sesion).toStdString(), c.expected)
            << c.orden.join(u'|').toStdString();
}

TEST(ConstruirSQLQBE, ConditionsThenOrdering) {
    // One row for each main form, plus an untouched date row. That last one must add nothing
    // between the final condition and the ordering.
    const QList<TFilaQBE> filas{
        {u"juan%"_s, u"S"_s, u"NOM_EMPL"_s},
        {u"> 100"_s, u"I"_s, u"COD_EMPL"_s},
        {u"01/02/2023"_s, u"D"_s, u"FEC_INGR"_s},
        {u"dd/mm/yyyy"_s, u"D"_s, u"FEC_RETI"_s},
    };
    EXPECT_EQ(ConstruirSQLQBE(filas, {u"NOM_EMPL - DESC"_s}, 1, u"NM_CONTR."_s, Sesion).toStdString(),
              " where  (UPPER(NM_CONTR.NOM_EMPL) like UPPER('juan%')) and (NM_CONTR.COD_EMPL > 100)"
              " and (NM_CONTR.FEC_INGR = '01/02/2023') order by NM_CONTR.NOM_EMPL DESC");
}
