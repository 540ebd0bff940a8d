/*
 * Checks the text helpers behind the error log: the HTML line with its code, the cleaning of
 * driver messages, and the UPDATE and INSERT statements picked by engine name. Each test feeds a
 * table of inputs to pure text functions, with no database and no shared state. Blanks in the
 * expected texts are significant throughout.
 */
#include "framework/data/UGnLog.h"

#include <gtest/gtest.h>

using namespace GnLog;
using namespace Qt::StringLiterals;
using vcl::Variant;

TEST(LineaLog, CodeIsANumberRoundedOrItsText) {
    // Text that converts to a number takes the numeric path, so "007" loses its zeros and prints
    // 7, while "E12" stays as it is. Null and Unassigned differ: the first leaves the code empty,
    // the second prints 0.
    const struct { const char* name; Variant code; const char* expected; } cases[] = {
        {"integer", 7, "<b>7:</b>  msg"},
        {"fraction rounds", 7.6, "<b>8:</b>  msg"},
        {"text that is no number", u"E12"_s, "<b>E12:</b>  msg"},
        {"text that is a number", u"007"_s, "<b>7:</b>  msg"},
        {"null", vcl::Null(), "<b>:</b>  msg"},
        {"unassigned", Variant(), "<b>0:</b>  msg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineaLog(c.code, u"msg"_s), QString::fromUtf8(c.expected)) << c.name;
}

TEST(LimpiarMensajeError, DropsTheDriverPrefixesOnly) {
    // The first row shows that "DBO." is also removed from inside the message, not just the
    // bracketed prefixes at its start. The third shows that an unlisted bracket stays.
    const struct { const char* message; const char* expected; } cases[] = {
        {"[Microsoft][SQL Server]Invalid object name 'DBO.X'.", "Invalid object name 'X'."},
        {"[microsoft][sql server native client 11.0] x ", " x "},  // any case; blanks stay
        {"[ODBC SQL Server Driver]Timeout", "[ODBC SQL Server Driver]Timeout"},
        {"[FireDAC][Phys][ODBC]fallo", "fallo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimpiarMensajeError(QString::fromUtf8(c.message)), QString::fromUtf8(c.expected)) << c.message;
}

// The engine names are compared exactly: "ora" and "mssql" are some other engine.
TEST(SqlLog, StatementsByEngineName) {
    // The update appends to the stored TXT_ERRO after a line break instead of replacing it.
    // Statements are compared list element by list element.
    const QStringList castUpdate{
        u" UPDATE GN_DLOGE SET "_s,
        u" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO "_s,
        u" WHERE COD_EMPR = :PSM_COD_EMPR "_s,
        u"   AND RMT_LOGP = :PIN_RMT_LOGP "_s,
        u"   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "_s,
        u"   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "_s,
        u"   AND RMT_THRD = :PIN_RMT_THRD "_s};
    // A copy that differs in element 1 alone; castUpdate keeps its own text.
    QStringList pipeUpdate = castUpdate;
    pipeUpdate[1] = u" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO "_s;
    const QStringList plainInsert{
        u" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, "_s,
        u"                       COD_EMPR, RMT_LOGP, COD_USUA, "_s,
        u"                       COD_PROG, FEC_PROC, "_s,
        u"                       RMT_THRD, TXT_ERRO  "_s,
        u") "_s,
        u" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, "_s,
        u"         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, "_s,
        u"         :PST_COD_PROG, :PDT_FEC_PROC, "_s,
        u"         :PIN_RMT_THRD, :PST_TXT_ERRO  "_s,
        u") "_s};
    QStringList rowNumberInsert = plainInsert;
    // The later position goes first. Index 9 is the parenthesis closing VALUES and index 4 the one
    // closing the columns; inserting at 4 first would push the former to 10.
    rowNumberInsert.insert(9, u", :PIN_RMT_ERRO "_s);
    rowNumberInsert.insert(4, u", RMT_ERRO "_s);
    // MSSQL alone gets the CAST form and ORA alone the RMT_ERRO column; other names fall back to
    // the || update and the plain insert.
    const struct { const char* driver; const QStringList& update; const QStringList& insert; } cases[] = {
        {"MSSQL", castUpdate, plainInsert}, {"ORA", pipeUpdate, rowNumberInsert}, {"ora", pipeUpdate, plainInsert},
        {"mssql", pipeUpdate, plainInsert}, {"SQLite", pipeUpdate, plainInsert}, {"PG", pipeUpdate, plainInsert},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SqlActualizarLog(QString::fromLatin1(c.driver)), c.update) << c.driver;
        EXPECT_EQ(SqlInsertarLog(QString::fromLatin1(c.driver)), c.insert) << c.driver;
    }
}
