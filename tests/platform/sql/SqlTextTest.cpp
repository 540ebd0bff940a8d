/*
 * Checks the functions that read SQL as text, without a database: turning named markers into
 * engine positions, counting statements and finding the first keyword. Most cases probe what must
 * be skipped, namely quotes, comments and dollar-quoted text, whose rules depend on the dialect
 * passed in.
 */
#include "platform/sql/SqlText.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {
constexpr TSqlDialect Lite = TSqlDialect::SQLite;
constexpr TSqlDialect Pg = TSqlDialect::PostgreSQL;
}  // namespace

// Numbers follow the first appearance of each name: :B, :A, :B becomes $1, $2, $1 with the names
// B,A. Names that differ only in case share one number, and quoted or commented text is copied
// unchanged.
TEST(SqlText, MarkersBecomePositionsByName) {
    const struct {
        TSqlDialect dialect;
        const char* sql;
        const char* text;
        const char* names;
    } cases[] = {
        {Lite, "WHERE A = :P_COD_EMPR AND B = :p_cod_empr", "WHERE A = ?1 AND B = ?1", "P_COD_EMPR"},
        {Pg, "VALUES (:B, :A, :B)", "VALUES ($1, $2, $1)", "B,A"},
        {Pg, "SELECT x::int FROM t WHERE y=:Y", "SELECT x::int FROM t WHERE y=$1", "Y"},
        {Lite, "SELECT ':X', \":Y\", [:Z], `:W` -- :V\n, :U", "SELECT ':X', \":Y\", [:Z], `:W` -- :V\n, ?1", "U"},
        {Lite, "SELECT 'it''s :X' /* :Y */, :Z", "SELECT 'it''s :X' /* :Y */, ?1", "Z"},
        {Pg, "SELECT E'\\' :X', :Y", "SELECT E'\\' :X', $1", "Y"},  // backslash escape in E''
        {Pg, "SELECT $$ :X $$, $f$ :Y $f$, :Z", "SELECT $$ :X $$, $f$ :Y $f$, $1", "Z"},
        {Pg, "SELECT /* a /* :X */ :Y */ :Z", "SELECT /* a /* :X */ :Y */ $1", "Z"},  // nested comment
        {Lite, "SELECT 1", "SELECT 1", ""},
        {Lite, "SELECT 'TIME 10:30'", "SELECT 'TIME 10:30'", ""},
        {Pg, "SELECT a:B, $E:T$", "SELECT a:B, $E:T$", ""},  // after a word: no marker
    };
    for (const auto& c : cases) {
        const TSqlMarkers m = TranslateMarkers(QString::fromUtf8(c.sql), c.dialect);
        // Joining the names checks their number and order in one comparison; an empty string
        // stands for no markers.
        EXPECT_EQ(m.Text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(m.Names.join(u','), QString::fromUtf8(c.names)) << c.sql;
    }
}

// Positions are assigned by the translation, so a text that already carries the engine's own
// markers is rejected instead of being mixed with them.
TEST(SqlText, EngineMarkersAreRefused) {
    const struct {
        TSqlDialect dialect;
        const char* sql;
    } refused[] = {
        {Lite, "SELECT ?"}, {Lite, "SELECT ?1"}, {Lite, "SELECT @x"}, {Lite, "SELECT $x"}, {Pg, "SELECT $1"},
    };
    for (const auto& c : refused)
        EXPECT_THROW(TranslateMarkers(QString::fromUtf8(c.sql), c.dialect), EDatabaseError) << c.sql;
    // The same characters inside quotes, or as part of a name, are not markers.
    EXPECT_NO_THROW(TranslateMarkers(u"SELECT '?', a$b FROM t"_s, Lite));
    EXPECT_NO_THROW(TranslateMarkers(u"SELECT '$1', a$1 FROM t"_s, Pg));
}

// Empty statements do not count: "SELECT 1;;" gives 1 and a lone semicolon gives 0. In E'\';' the
// backslash escapes the quote, so the first semicolon is still inside the string and only the
// second one separates, which gives 2.
TEST(SqlText, CountsStatements) {
    const struct {
        TSqlDialect dialect;
        const char* sql;
        int count;
    } cases[] = {
        {Pg, "SELECT 1", 1},
        {Pg, "SELECT 1;", 1},
        {Pg, "SELECT 1; -- trailing comment", 1},
        {Pg, "SELECT 1; SELECT 2", 2},
        {Pg, "SELECT 1;;", 1},
        {Pg, "SELECT ';' FROM t", 1},
        {Pg, "SELECT \";\" FROM t", 1},
        {Pg, "SELECT 1 -- ; DROP TABLE t\n", 1},
        {Pg, "/* ; */ SELECT 1 /* ; */", 1},
        {Pg, "SELECT $$;$$; DELETE FROM t", 2},
        {Pg, "SELECT E'\\';' ; DELETE FROM t", 2},
        {Pg, "", 0},
        {Pg, " ; -- nothing", 0},
        {Lite, "SELECT [a;b] FROM t", 1},
        {Lite, "SELECT 1; DELETE FROM t", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(CountStatements(QString::fromUtf8(c.sql), c.dialect), c.count) << c.sql;
}

// The keyword comes back in capitals however it was written. A text that starts with a
// parenthesis, or holds nothing, gives an empty string.
TEST(SqlText, FirstKeywordSkipsComments) {
    EXPECT_EQ(FirstKeyword(u"  -- note\n /* x */ select a FROM t"_s, Pg), u"SELECT"_s);
    EXPECT_EQ(FirstKeyword(u"With x AS (SELECT 1) SELECT * FROM x"_s, Lite), u"WITH"_s);
    EXPECT_EQ(FirstKeyword(u"(SELECT 1)"_s, Lite), QString());
    EXPECT_EQ(FirstKeyword(u""_s, Pg), QString());
}
