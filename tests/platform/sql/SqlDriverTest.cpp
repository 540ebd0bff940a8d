#include "platform/sql/SqlDriver.h"

#include "platform/rtl/Exceptions.h"
#include "tests/support/EngineTest.h"

#include "platform/rtl/DateUtils.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Time parts left out are zero, so At(2026, 1, 1) is midnight at the start of that day.
Variant At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    return Variant::FromDate(EncodeDateTime(y, m, d, h, n, s, ms));
}

// Several tests create a table called NUMS with a plain CREATE TABLE, so each test relies on
// starting with a database that does not hold one.
class SqlDriverTest : public TEngineTest {
protected:
    // The column type for raw bytes has a different name on each engine; the result is spliced
    // into a CREATE TABLE text.
    QString Blob() const { return IsPg() ? u"BYTEA"_s : u"BLOB"_s; }

    // N runs from 1 to Count and S is 'n' in each row. A Count of 0 leaves an empty table, which
    // the two-thread test relies on.
    void CreateNumbers(int Count) {
        C->Exec(u"CREATE TABLE NUMS (N INTEGER, S VARCHAR(10))"_s);
        for (int i = 1; i <= Count; ++i) C->Exec(u"INSERT INTO NUMS VALUES (:N, :S)"_s, {{u"N"_s, i}, {u"S"_s, u"n"_s}});
    }
    // The table name is joined into the text because a parameter can stand for a value but not for
    // a table. Pass fixed names here.
    qint64 Count(const QString& Table) { return C->Query(u"SELECT COUNT(*) FROM "_s + Table).Rows[0][0].AsInt64(); }
};

TEST_P(SqlDriverTest, ValuesAndColumnTypesRoundTrip) {
    C->Exec(u"CREATE TABLE T (I2 SMALLINT, I4 INTEGER, I8 BIGINT, F DOUBLE PRECISION, S VARCHAR(12), M TEXT, "
            u"D DATE, TS TIMESTAMP, B "_s + Blob() + u")"_s);
    const QByteArray bytes("\x00\x01\xff'\\", 5);
    const TSqlParams values = {{u"I2"_s, 7},
                               {u"I4"_s, 100000},
                               {u"I8"_s, qlonglong(1) << 40},
                               {u"F"_s, 1234567.125},
                               {u"S"_s, u"Nómina 'x'"_s},
                               {u"M"_s, u""_s},
                               {u"D"_s, At(2026, 3, 5)},
                               {u"TS"_s, At(2026, 3, 5, 7, 9, 1, 250)},
                               {u"B"_s, BlobValue(bytes)}};
    const QString insert = u"INSERT INTO T VALUES (:I2, :I4, :I8, :F, :S, :M, :D, :TS, :B)"_s;
    EXPECT_EQ(C->Exec(insert, values), 1);
    TSqlParams nulls = values;
    for (TSqlParam& p : nulls) p.Value = Null();
    C->Exec(insert, nulls);

    const TSqlResult r = C->Query(u"SELECT * FROM T ORDER BY I2"_s);
    const struct {
        const char* name;
        TSqlFieldType type;
        int size;
        TVarType varType;
    } columns[] = {
        {"I2", TSqlFieldType::SmallInt, 0, varSmallint}, {"I4", TSqlFieldType::Integer, 0, varInteger},
        {"I8", TSqlFieldType::LargeInt, 0, varInt64},    {"F", TSqlFieldType::Float, 0, varDouble},
        {"S", TSqlFieldType::Text, 12, varUString},      {"M", TSqlFieldType::Text, 0, varUString},
        {"D", TSqlFieldType::Date, 0, varDate},          {"TS", TSqlFieldType::DateTime, 0, varDate},
        {"B", TSqlFieldType::Blob, 0, varString},  // one character per byte
    };
    ASSERT_EQ(r.Columns.size(), std::size(columns));
    ASSERT_EQ(r.Rows.size(), 2u);
    // Nulls sort first on SQLite and last on PostgreSQL.
    const std::size_t full = IsPg() ? 0 : 1, empty = 1 - full;
    for (std::size_t i = 0; i < r.Columns.size(); ++i) {
        EXPECT_EQ(r.Columns[i].Name.toUpper(), QString::fromUtf8(columns[i].name));
        EXPECT_EQ(r.Columns[i].DataType, columns[i].type) << columns[i].name;
        EXPECT_EQ(r.Columns[i].Size, columns[i].size) << columns[i].name;
        const Variant& value = r.Rows[full][i];
        EXPECT_EQ(VarType(value), columns[i].varType) << columns[i].name;
        if (columns[i].type == TSqlFieldType::Blob)
            EXPECT_EQ(BlobBytes(value), bytes);
        else
            EXPECT_EQ(value, values[i].Value) << columns[i].name;
        EXPECT_TRUE(VarIsNull(r.Rows[empty][i])) << columns[i].name;
    }
    EXPECT_EQ(r.Value(full, u"s"_s), u"Nómina 'x'"_s);
    EXPECT_THROW(r.Value(0, u"missing"_s), EDatabaseError);

    // A blob read back binds as the same bytes.
    C->Exec(u"INSERT INTO T (I2, B) VALUES (9, :B)"_s, {{u"B"_s, r.Value(full, u"B"_s)}});
    const TSqlResult again = C->Query(u"SELECT B FROM T WHERE I2 = 9"_s);
    EXPECT_EQ(VarType(again.Rows[0][0]), varString);
    EXPECT_EQ(BlobBytes(again.Rows[0][0]), bytes);
}

TEST_P(SqlDriverTest, ANewDatabaseFileIsItsOwnersAlone) {
    if (IsPg()) GTEST_SKIP() << "a file of the embedded engine";
    C->Exec(u"CREATE TABLE T (N INTEGER)"_s);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(FDb->Database()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// With N from 1 to 5 and a low value of 2, the condition becomes N >= 2 AND N <= 3, which leaves
// the rows 2 and 3.
TEST_P(SqlDriverTest, ParametersBindByName) {
    CreateNumbers(5);
    // One name twice binds both places; names ignore case; unused values are allowed.
    const TSqlResult r = C->Query(u"SELECT N FROM NUMS WHERE N >= :LOW AND N <= :low + 1 ORDER BY N"_s,
                                  {{u"Low"_s, 2}, {u"UNUSED"_s, 0}});
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0][0].AsInteger(), 2);
    EXPECT_EQ(r.Rows[1][0].AsInteger(), 3);
    // A value is never pasted into the text.
    EXPECT_EQ(C->Query(u"SELECT COUNT(*) FROM NUMS WHERE S = :S"_s, {{u"S"_s, u"n' OR '1'='1"_s}}).Rows[0][0].AsInteger(), 0);
    // A try block is used because the message is checked too. FAIL() leaves the test if nothing is
    // thrown, and the message gives the name without its colon.
    try {
        C->Query(u"SELECT N FROM NUMS WHERE N = :MISSING"_s);
        FAIL() << "unbound parameter accepted";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message(), u"Parameter 'MISSING' has no value"_s);
    }
}

// As on the servers that convert implicitly: UPPER of a number compares as that number.
TEST_P(SqlDriverTest, UpperOfANumberIsTheNumber) {
    if (IsPg()) GTEST_SKIP() << "the suite's schema declares it on PostgreSQL";
    C->Exec(u"CREATE TABLE EMPR (COD_EMPR SMALLINT, NOM_EMPR VARCHAR(20))"_s);
    C->Exec(u"INSERT INTO EMPR VALUES (2, 'andina ñ')"_s);
    // SQLite does not treat the text '2' and the number 2 as equal, so a count of 1 shows that
    // UPPER passed the number through unchanged.
    EXPECT_EQ(C->Query(u"SELECT COUNT(*) FROM EMPR WHERE UPPER(COD_EMPR) = :P"_s, {{u"P"_s, short(2)}}).Rows[0][0].AsInteger(), 1);
    const TSqlResult r = C->Query(u"SELECT UPPER(NOM_EMPR), UPPER(NULL), UPPER(2.5) FROM EMPR"_s);
    // Only ASCII letters are raised: the words become capitals while ñ stays as it is.
    EXPECT_EQ(r.Rows[0][0].AsString(), u"ANDINA ñ"_s);
    EXPECT_TRUE(VarIsNull(r.Rows[0][1]));
    EXPECT_EQ(r.Rows[0][2].AsDouble(), 2.5);
}

TEST_P(SqlDriverTest, DatesCompareInOrder) {
    C->Exec(u"CREATE TABLE EV (ID INTEGER, AT_ TIMESTAMP)"_s);
    // The times are in ascending order, and the third is half a second after the second, so losing
    // the milliseconds would show.
    const Variant times[] = {At(2025, 12, 31, 23, 59, 59), At(2026, 1, 1), At(2026, 1, 1, 0, 0, 0, 500),
                               At(2026, 1, 31, 12), At(2026, 2, 1)};
    // Rows go in from latest to earliest, so the ascending result must come from ORDER BY and not
    // from the order of insertion.
    for (int i = 0; i < 5; ++i)
        C->Exec(u"INSERT INTO EV VALUES (:ID, :AT)"_s, {{u"ID"_s, i}, {u"AT"_s, times[4 - i]}});
    // The range includes its start and excludes its end. Midnight on 1 January is in and midnight
    // on 1 February is out, which leaves times[1] to times[3], hence the i + 1 below.
    const TSqlResult r = C->Query(u"SELECT AT_ FROM EV WHERE AT_ >= :A AND AT_ < :B ORDER BY AT_"_s,
                                  {{u"A"_s, At(2026, 1, 1)}, {u"B"_s, At(2026, 2, 1)}});
    ASSERT_EQ(r.Rows.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Rows[i][0].AsDate(), times[i + 1].AsDate()) << i;
}

TEST_P(SqlDriverTest, ExecAnswersRowsChanged) {
    CreateNumbers(5);
    // The rows 3, 4 and 5 match, so the answer is 3.
    EXPECT_EQ(C->Exec(u"UPDATE NUMS SET S = 'x' WHERE N > :N"_s, {{u"N"_s, 2}}), 3);
    EXPECT_EQ(C->Exec(u"DELETE FROM NUMS WHERE N = 99"_s), 0);
    // A SELECT answers 0 although five rows match, because the result counts changes and not rows
    // read. Creating a table counts as 0 too.
    EXPECT_EQ(C->Exec(u"SELECT * FROM NUMS"_s), 0);
    EXPECT_EQ(C->Exec(u"CREATE TABLE OTHER (A INTEGER)"_s), 0);
    EXPECT_EQ(C->Exec(u"DELETE FROM NUMS"_s), 5);
}

TEST_P(SqlDriverTest, TransactionsCommitAndRollBack) {
    CreateNumbers(1);
    EXPECT_FALSE(C->InTransaction());
    C->StartTransaction();
    EXPECT_TRUE(C->InTransaction());
    // Transactions do not nest: a second start throws, and the first one stays open.
    EXPECT_THROW(C->StartTransaction(), EDatabaseError);
    C->Exec(u"INSERT INTO NUMS VALUES (2, 'a')"_s);
    // A failing statement leaves the transaction and its earlier work in place.
    EXPECT_THROW(C->Exec(u"INSERT INTO NO_SUCH_TABLE VALUES (1)"_s), EDatabaseError);
    EXPECT_TRUE(C->InTransaction());
    // PostgreSQL by itself rejects further statements in a transaction after one has failed, so
    // this insert and the commit show that the connection recovers from the error without losing
    // row 2.
    C->Exec(u"INSERT INTO NUMS VALUES (3, 'b')"_s);
    C->Commit();
    EXPECT_FALSE(C->InTransaction());
    // Row 1 from the setup plus the rows 2 and 3 from the transaction.
    EXPECT_EQ(Count(u"NUMS"_s), 3);

    C->StartTransaction();
    C->Exec(u"DELETE FROM NUMS"_s);
    C->Rollback();
    EXPECT_EQ(Count(u"NUMS"_s), 3);
    // With no transaction open, both calls are errors and not silent no-ops.
    EXPECT_THROW(C->Commit(), EDatabaseError);
    EXPECT_THROW(C->Rollback(), EDatabaseError);
}

TEST_P(SqlDriverTest, ErrorsNameTheEngineMessage) {
    const QString engine = IsPg() ? u"PG: "_s : u"SQLite: "_s;
    try {
        C->Query(u"SELECT * FROM NO_SUCH_TABLE"_s);
        FAIL() << "unknown table accepted";
    } catch (const EDatabaseError& E) {
        EXPECT_TRUE(E.Message().startsWith(engine)) << E.Message().toStdString();
        // PostgreSQL folds unquoted names to lower case and SQLite reports them as written, so the
        // comparison ignores case.
        EXPECT_TRUE(E.Message().contains(u"no_such_table"_s, Qt::CaseInsensitive)) << E.Message().toStdString();
        EXPECT_EQ(C->LastError(), E.Message());
    }
    // A statement that succeeds clears the message left by the failed one.
    C->Query(u"SELECT 1"_s);
    EXPECT_EQ(C->LastError(), QString());
}

TEST_P(SqlDriverTest, TextsOfMoreThanOneStatementAreRefused) {
    CreateNumbers(2);
    // The text is refused as a whole: the count below is still 2, so not even its first DELETE
    // ran.
    EXPECT_THROW(C->Exec(u"DELETE FROM NUMS WHERE N = 1; DELETE FROM NUMS"_s), EDatabaseError);
    EXPECT_THROW(C->Exec(u"  -- nothing\n"_s), EDatabaseError);
    EXPECT_EQ(Count(u"NUMS"_s), 2);
    // A closing semicolon or comment adds no statement, and a semicolon in quotes does not
    // separate. Empty text holds none, so it is not single. The unknown table still passes,
    // because the answer does not depend on the statement being runnable.
    const struct {
        const char* sql;
        bool single;
    } cases[] = {
        {"SELECT * FROM NUMS WHERE S = :S", true},
        {"SELECT * FROM NUMS;", true},
        {"SELECT * FROM NUMS; -- done", true},
        {"SELECT ';' FROM NUMS", true},
        {"SELECT 1; SELECT 2", false},
        {"SELECT 1; DROP TABLE NUMS", false},
        {"", false},
        {"SELECT * FROM UNKNOWN_TABLE", true},
    };
    for (const auto& c : cases) EXPECT_EQ(C->IsSingleStatement(QString::fromUtf8(c.sql)), c.single) << c.sql;
}

TEST_P(SqlDriverTest, ReadOnlyQueriesRefuseWrites) {
    CreateNumbers(3);
    EXPECT_EQ(C->QueryReadOnly(u"SELECT N FROM NUMS WHERE N > :N"_s, {{u"N"_s, 1}}).Rows.size(), 2u);
    // The list covers plain writes, a write behind WITH, transaction control, a schema change and
    // a second statement after a harmless first one.
    const char* refused[] = {
        "DELETE FROM NUMS",
        "INSERT INTO NUMS VALUES (9, 'x')",
        "WITH D AS (SELECT 1) DELETE FROM NUMS",
        "BEGIN",
        "DROP TABLE NUMS",
        "SELECT 1; DELETE FROM NUMS",
    };
    // Run once outside and once inside a transaction. NUMS must hold three rows at each call,
    // since the last step counts them.
    auto check = [&] {
        for (const char* sql : refused) EXPECT_THROW(C->QueryReadOnly(QString::fromUtf8(sql)), EDatabaseError) << sql;
        if (IsPg()) {  // a data-modifying CTE passes the keyword test; the read-only transaction stops it
            EXPECT_THROW(C->QueryReadOnly(u"WITH D AS (DELETE FROM NUMS RETURNING N) SELECT * FROM D"_s),
                         EDatabaseError);
        }
        EXPECT_EQ(Count(u"NUMS"_s), 3);
    };
    check();
    EXPECT_FALSE(C->InTransaction());
    // Inside an open transaction: refused alike, and the transaction stays open and writable.
    C->StartTransaction();
    // Gives the transaction uncommitted work of its own, then takes the row out again so that
    // check() still finds three.
    C->Exec(u"INSERT INTO NUMS VALUES (4, 'y')"_s);
    C->Exec(u"DELETE FROM NUMS WHERE N = 4"_s);
    check();
    EXPECT_EQ(C->QueryReadOnly(u"SELECT N FROM NUMS"_s).Rows.size(), 3u);
    EXPECT_TRUE(C->InTransaction());
    C->Exec(u"INSERT INTO NUMS VALUES (5, 'z')"_s);
    C->Commit();
    EXPECT_EQ(Count(u"NUMS"_s), 4);
}

TEST_P(SqlDriverTest, TwoThreadsWriteOneDatabase) {
    CreateNumbers(0);
    constexpr int Rows = 100;
    QString errors[2];
    // Each thread opens its own connection and writes only its own slot of errors, so no lock is
    // needed. Database errors are caught here because an exception that leaves a thread function
    // ends the whole program.
    auto writer = [this, &errors](int Index) {
        try {
            std::unique_ptr<TSqlConnection> own = FDb->Connect();
            for (int i = 0; i < Rows; ++i) {
                // Rows go in batches of ten: a transaction starts at i = 0, 10, 20 and commits at
                // 9, 19, 29. Rows must stay a multiple of ten, or the last batch would never be
                // committed.
                if (i % 10 == 0) own->StartTransaction();
                // The first thread writes 0 to 99 and the second 100 to 199, so the numbers do not
                // overlap.
                own->Exec(u"INSERT INTO NUMS VALUES (:N, 'w')"_s, {{u"N"_s, Index * Rows + i}});
                if (i % 10 == 9) own->Commit();
            }
        } catch (const EDatabaseError& E) {
            errors[Index] = E.Message();
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    // Both threads must have ended before errors is read and the rows are counted.
    a.join();
    b.join();
    EXPECT_EQ(errors[0] + errors[1], QString());
    EXPECT_EQ(Count(u"NUMS"_s), 2 * Rows);
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlDriverTest, VelkorEngines(), EngineName());

TEST(SqlConnection, OpenFailuresAreDatabaseErrors) {
    EXPECT_THROW(TSqlConnection::Open(u"ORA"_s, u"x"_s), EDatabaseError);
    // SQLite can create a missing file but not a missing folder, so this open has to fail.
    EXPECT_THROW(TSqlConnection::Open(u"SQLite"_s, u"/nonexistent-folder/x.db"_s), EDatabaseError);
    try {
        // The timeout keeps the test from waiting long where the connection attempt is not refused
        // at once.
        TSqlConnection::Open(u"PG"_s, u"host=127.0.0.1 port=1 connect_timeout=2"_s);
        FAIL() << "connected to a closed port";
    } catch (const EDatabaseError& E) {
        EXPECT_TRUE(E.Message().startsWith(u"PG: "_s)) << E.Message().toStdString();
    }
}

}  // namespace

namespace {

class SqlSandboxTest : public SqlDriverTest {
protected:
    void SetUp() override {
        SqlDriverTest::SetUp();
        if (IsSkipped()) return;
        CreateNumbers(3);
        C->Exec(u"CREATE TABLE SECRETO (K VARCHAR(10), CLAVE VARCHAR(10))"_s);
        C->Exec(u"INSERT INTO SECRETO VALUES ('k', 'oculta')"_s);
        C->Exec(u"CREATE TABLE AJENA (X INTEGER)"_s);
        Sandbox.Tables = {u"nums"_s, u"SECRETO"_s};
        Sandbox.SecretColumns = {u"SECRETO.CLAVE"_s};
        Sandbox.TimeoutMs = 300;
        Sandbox.MaxRows = 50;
        Sandbox.MaxBytes = 2000;
        if (IsPg()) {  // the client role reads what it is granted
            Sandbox.Role = FDb->ClientRole();
            C->Exec(u"GRANT USAGE ON SCHEMA "_s + C->Query(u"SELECT current_schema()"_s).Rows[0][0].AsString() +
                    u" TO "_s + Sandbox.Role);
            C->Exec(u"GRANT SELECT ON NUMS TO "_s + Sandbox.Role);
            C->Exec(u"GRANT SELECT (K) ON SECRETO TO "_s + Sandbox.Role);
        }
        C->SetSandbox(Sandbox);
    }

    QString Refusal(const QString& Sql, const TSqlParams& Params = {}) {
        try {
            C->QueryReadOnly(Sql, Params);
        } catch (const EDatabaseError& E) {
            return E.Message();
        }
        return u"(answered)"_s;
    }

    TSqlSandbox Sandbox;
};

TEST_P(SqlSandboxTest, ClientStatementsReadTheirTablesOnly) {
    EXPECT_EQ(C->QueryReadOnly(u"SELECT N, UPPER(S) FROM NUMS WHERE S LIKE 'n%' ORDER BY N"_s).Rows.size(), 3u);
    EXPECT_EQ(C->QueryReadOnly(u"SELECT K FROM SECRETO"_s).Rows.size(), 1u);
    QStringList refused = {u"SELECT CLAVE FROM SECRETO"_s, u"SELECT * FROM SECRETO"_s, u"SELECT X FROM AJENA"_s,
                           u"SELECT N FROM NUMS WHERE N IN (SELECT LENGTH(CLAVE) FROM SECRETO)"_s,
                           u"SELECT N FROM NUMS WHERE EXISTS (SELECT 1 FROM AJENA)"_s};
    if (IsPg())
        refused << u"SELECT pg_read_file('PG_VERSION')"_s << u"SELECT * FROM pg_ls_dir('.')"_s
                << u"SELECT rolpassword FROM pg_authid"_s;
    else
        refused << u"SELECT name FROM sqlite_master"_s << u"SELECT COUNT(*) FROM sqlite_master"_s
                << u"SELECT load_extension('x')"_s
                << u"SELECT fts3_tokenizer('simple')"_s << u"SELECT zeroblob(10)"_s;
    for (const QString& sql : refused) EXPECT_NE(Refusal(sql), u"(answered)"_s) << sql.toStdString();
    if (!IsPg()) {
        EXPECT_EQ(Refusal(u"SELECT CLAVE FROM SECRETO"_s), u"SQLite: a client statement may not use the column SECRETO.CLAVE"_s);
        EXPECT_EQ(Refusal(u"SELECT load_extension('x')"_s), u"SQLite: a client statement may not use the function load_extension"_s);
        // A table read for its rows alone, with no column.
        EXPECT_EQ(Refusal(u"SELECT COUNT(*) FROM sqlite_master"_s), u"SQLite: a client statement may not use the table sqlite_master"_s);
    }
    EXPECT_EQ(C->Query(u"SELECT CLAVE FROM SECRETO"_s).Rows[0][0].AsString(), u"oculta"_s) << "the server's own statements";
}

TEST_P(SqlSandboxTest, AnswersKeepWithinTheirLimits) {
    EXPECT_EQ(Refusal(u"WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 1000) SELECT N FROM R"_s),
              u"The answer exceeds the limit of 50 rows"_s);
    // An endless answer stops at the cap as its rows arrive, well before the time limit.
    EXPECT_EQ(Refusal(u"WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R) SELECT N FROM R"_s).toStdString(),
              "The answer exceeds the limit of 50 rows");
    EXPECT_EQ(C->QueryReadOnly(u"SELECT COUNT(*) FROM NUMS"_s).Rows[0][0].AsInt64(), 3) << "the connection still serves";
    EXPECT_EQ(Refusal(u"SELECT S || :T FROM NUMS"_s, {{u"T"_s, QString(1000, u'x')}}),
              u"The answer exceeds the limit of 2000 bytes"_s);
    EXPECT_EQ(Refusal(u"WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R) SELECT COUNT(*) FROM R"_s).toStdString(),
              "The statement exceeded the time limit of 300 ms");
    EXPECT_EQ(C->QueryReadOnly(u"SELECT COUNT(*) FROM NUMS"_s).Rows[0][0].AsInt64(), 3) << "the connection still serves";
    EXPECT_FALSE(C->InTransaction());
}

// A blob as large as the byte cap comes whole, as a byte string rather than a variant per byte;
// one byte more is refused.
TEST_P(SqlSandboxTest, ABlobAsLargeAsTheByteCapComesAsBytes) {
    C->Exec(u"CREATE TABLE IMAGEN (B "_s + Blob() + u")"_s);
    if (IsPg()) C->Exec(u"GRANT SELECT ON IMAGEN TO "_s + Sandbox.Role);
    Sandbox.Tables << u"IMAGEN"_s;
    Sandbox.MaxBytes = 4 * 1024 * 1024;
    C->SetSandbox(Sandbox);
    QByteArray bytes(Sandbox.MaxBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    C->Exec(u"INSERT INTO IMAGEN VALUES (:B)"_s, {{u"B"_s, BlobValue(bytes)}});
    const TSqlResult r = C->QueryReadOnly(u"SELECT B FROM IMAGEN"_s);
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(VarType(r.Rows[0][0]), varString);
    EXPECT_TRUE(BlobBytes(r.Rows[0][0]) == bytes);
    C->Exec(u"UPDATE IMAGEN SET B = :B"_s, {{u"B"_s, BlobValue(bytes + 'x')}});
    EXPECT_EQ(Refusal(u"SELECT B FROM IMAGEN"_s), u"The answer exceeds the limit of 4194304 bytes"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlSandboxTest, VelkorEngines(), EngineName());

}  // namespace
