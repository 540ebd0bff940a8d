/*
 * Tests the plain functions that build a log line, strip driver prefixes from error messages and
 * choose the log's SQL for an engine. They take values and return text, so no database or data
 * module is needed.
 */
#include "framework/data/UGnLog.h"

#include <gtest/gtest.h>

using namespace GnLog;
using namespace Qt::StringLiterals;
using vcl::Variant;

TEST(LineaLog, CodeIsANumberRoundedOrItsText) {
    // A code that converts to a number is written as a rounded integer, so 7.6 gives 8 and "007"
    // gives 7. Null leaves the place before the colon empty, while an unassigned value counts as
    // 0.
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
    // The owner in 'DBO.X' goes along with the prefixes. A bracket is removed only if its text is
    // a known prefix, so "[ODBC SQL Server Driver]" stays although "[ODBC]" goes.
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
    // cast marks the update that appends with + after a CAST, and every other name gets the ||
    // form. rowNumber marks the insert that supplies RMT_ERRO itself, which only "ORA" does.
    const struct { const char* driver; bool cast; bool rowNumber; } cases[] = {
        {"MSSQL", true, false}, {"ORA", false, true}, {"ora", false, false},
        {"mssql", false, false}, {"SQLite", false, false}, {"PG", false, false},
    };
    for (const auto& c : cases) {
        const QString update = SqlActualizarLog(QString::fromLatin1(c.driver)).join(u'\n');
        const QString insert = SqlInsertarLog(QString::fromLatin1(c.driver)).join(u'\n');
        EXPECT_EQ(update.contains(u"CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO"_s), c.cast)
            << c.driver;
        EXPECT_EQ(update.contains(u"TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO"_s), !c.cast) << c.driver;
        EXPECT_EQ(insert.contains(u", RMT_ERRO "_s), c.rowNumber) << c.driver;
        EXPECT_EQ(insert.contains(u", :PIN_RMT_ERRO "_s), c.rowNumber) << c.driver;
    }
}
