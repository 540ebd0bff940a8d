/*
 * Runs SQL on a SQLite database through the engine's C interface. A statement goes through
 * Compile, which translates the markers and insists on a single statement, then Prepare, which
 * binds the parameters, and then Step, either drained by Exec or collected by Fetch. QueryReadOnly
 * adds a keyword test, the engine's own read-only test and, with a sandbox set, an authorizer
 * during compilation and a deadline and answer caps during the run. SQLite types values rather
 * than columns, so the reading functions reconcile the declared type with what is stored.
 */
#include "platform/sql/SqliteDriver.h"

#include "platform/sql/SqlText.h"

#include "platform/rtl/Exceptions.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int BusyTimeoutMs = 15000;

// CHR(n): the character of code point n, as the other engines spell it (SQLite calls it CHAR).
void ChrFunction(sqlite3_context* Context, int, sqlite3_value** Args) {
    if (sqlite3_value_type(Args[0]) == SQLITE_NULL) {
        sqlite3_result_null(Context);
        return;
    }
    // The engine converts the argument, so CHR('65') works like CHR(65) and gives "A".
    const sqlite3_int64 code = sqlite3_value_int64(Args[0]);
    if (code < 0 || code > 0x10FFFF) {
        sqlite3_result_error(Context, "CHR: code point out of range", -1);
        return;
    }
    const char32_t character = char32_t(code);
    const QByteArray text = QString::fromUcs4(&character, 1).toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because text dies with
    // this function.
    sqlite3_result_text(Context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// UPPER of a number is the number itself, as the servers that convert implicitly compare it
// (UPPER(COD_EMPR) = :PSM_COD_EMPR); texts get ASCII upper case like the built-in function.
void UpperFunction(sqlite3_context* Context, int, sqlite3_value** Args) {
    switch (sqlite3_value_type(Args[0])) {
        case SQLITE_NULL:
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            sqlite3_result_value(Context, Args[0]);
            return;
        default: break;
    }
    // The text is fetched before its length: fetching may convert the value, and the length must
    // be that of the converted text.
    const auto* text = sqlite3_value_text(Args[0]);
    QByteArray upper(reinterpret_cast<const char*>(text), sqlite3_value_bytes(Args[0]));
    // Works byte by byte on UTF-8. The bytes of a non-ASCII character lie outside a to z, so "é"
    // passes through unchanged.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    sqlite3_result_text(Context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

// Column type from the declared type, by the same words SQLite uses for its affinities.
TSqlColumn DeclaredColumn(const char* Name, const char* DeclType) {
    TSqlColumn column{QString::fromUtf8(Name), TSqlFieldType::Unknown, 0};
    const QString decl = QString::fromUtf8(DeclType).toUpper();
    auto has = [&decl](const char* word) { return decl.contains(QLatin1StringView(word)); };
    // An expression has no declared type; the engine answers null for it, which arrives here as an
    // empty string.
    if (decl.isEmpty()) return column;
    if (has("BOOL")) {
        column.DataType = TSqlFieldType::Boolean;
    } else if (has("DATETIME") || has("TIMESTAMP")) {
        column.DataType = TSqlFieldType::DateTime;
    } else if (has("DATE")) {
        column.DataType = TSqlFieldType::Date;
    } else if (has("INT")) {
        column.DataType = has("BIG") || has("INT8")                    ? TSqlFieldType::LargeInt
                          : has("SMALL") || has("TINY") || has("INT2") ? TSqlFieldType::SmallInt
                                                                       : TSqlFieldType::Integer;
    } else if (has("CHAR") || has("CLOB") || has("TEXT")) {
        column.DataType = TSqlFieldType::Text;
        // Takes the first number after the parenthesis: VARCHAR(40) gives 40, while plain TEXT
        // leaves 0 for unbounded.
        static const QRegularExpression size(u"\\(\\s*(\\d+)"_s);
        const auto match = size.match(decl);
        if (match.hasMatch()) column.Size = match.captured(1).toInt();
    } else if (has("BLOB")) {
        column.DataType = TSqlFieldType::Blob;
    } else if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC")) {
        column.DataType = TSqlFieldType::Float;
    }
    return column;
}

// Integer counts only when Storage is SQLITE_INTEGER. Null storage would come out as Text, so
// Fetch does not ask for nulls.
TSqlFieldType StorageType(int Storage, sqlite3_int64 Integer) {
    switch (Storage) {
        case SQLITE_INTEGER:
            return Integer == static_cast<int>(Integer) ? TSqlFieldType::Integer : TSqlFieldType::LargeInt;
        case SQLITE_FLOAT: return TSqlFieldType::Float;
        case SQLITE_BLOB: return TSqlFieldType::Blob;
        default: return TSqlFieldType::Text;
    }
}

QString TextOf(sqlite3_stmt* S, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(S, i)), sqlite3_column_bytes(S, i));
}

QByteArray BytesOf(sqlite3_stmt* S, int i) {
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(S, i)), sqlite3_column_bytes(S, i));
}

// The value as stored, when the declared type does not fit it (SQLite does not enforce types).
Variant StoredValue(sqlite3_stmt* S, int i) {
    switch (sqlite3_column_type(S, i)) {
        case SQLITE_NULL: return Null();
        case SQLITE_INTEGER: return IntegerValue(sqlite3_column_int64(S, i), TSqlFieldType::Integer);
        case SQLITE_FLOAT: return sqlite3_column_double(S, i);
        case SQLITE_BLOB: return BlobValue(BytesOf(S, i));
        default: return TextOf(S, i);
    }
}

// Converts only where the storage suits the column's type and otherwise falls back to StoredValue,
// so no value is lost: a text "n/a" in an INTEGER column comes back as that text, and a 3 in a
// REAL column comes back as the double 3.0. Nulls and blob columns take the fallback too.
Variant ColumnValue(sqlite3_stmt* S, int i, TSqlFieldType Type) {
    const int storage = sqlite3_column_type(S, i);
    switch (Type) {
        case TSqlFieldType::SmallInt:
        case TSqlFieldType::Integer:
        case TSqlFieldType::LargeInt:
            if (storage == SQLITE_INTEGER) return IntegerValue(sqlite3_column_int64(S, i), Type);
            break;
        case TSqlFieldType::Float:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_column_double(S, i);
            break;
        case TSqlFieldType::Boolean:
            if (storage == SQLITE_INTEGER) return Variant(sqlite3_column_int64(S, i) != 0);
            break;
        case TSqlFieldType::Date:
        case TSqlFieldType::DateTime:
            if (storage == SQLITE_TEXT) return SqlDateTimeValue(TextOf(S, i));
            break;
        case TSqlFieldType::Text:
            // Numbers stored in a text column are converted by the engine, so 42 reads as "42".
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT || storage == SQLITE_TEXT) return TextOf(S, i);
            break;
        default: break;
    }
    return StoredValue(S, i);
}

// An empty text binds as an empty string, not NULL, because constData() does not return a null
// pointer.
int BindText(sqlite3_stmt* S, int k, const QString& Text) {
    const QByteArray utf8 = Text.toUtf8();
    return sqlite3_bind_text(S, k, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// SQLite has no boolean or date storage: booleans are bound as 1 or 0 and dates as text.
// ColumnValue turns them back only when the column's declared type says so.
int Bind(sqlite3_stmt* S, int k, const Variant& V) {
    switch (BindKind(V)) {
        case TBindKind::Null: return sqlite3_bind_null(S, k);
        case TBindKind::Boolean: return sqlite3_bind_int(S, k, V.AsBoolean() ? 1 : 0);
        case TBindKind::Integer: return sqlite3_bind_int64(S, k, V.AsInt64());
        case TBindKind::Float: return sqlite3_bind_double(S, k, V.AsDouble());
        case TBindKind::Date: return BindText(S, k, SqlDateTimeText(V.AsDate()));
        case TBindKind::Blob: {
            const QByteArray bytes = BlobBytes(V);
            return sqlite3_bind_blob(S, k, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        }
        case TBindKind::Text: break;
    }
    return BindText(S, k, V.AsString());
}

// The functions a client statement may call: ordinary ones, nothing that reaches files, the
// engine's settings or extensions.
bool OrdinaryFunction(const char* Name) {
    static const QStringList names = {
        u"abs"_s,     u"avg"_s,      u"char"_s,    u"chr"_s,      u"coalesce"_s, u"count"_s,     u"date"_s,
        u"datetime"_s, u"glob"_s,    u"group_concat"_s, u"hex"_s, u"ifnull"_s,   u"iif"_s,       u"instr"_s,
        u"julianday"_s, u"length"_s, u"like"_s,    u"lower"_s,    u"ltrim"_s,    u"max"_s,       u"min"_s,
        u"nullif"_s,  u"printf"_s,   u"format"_s,  u"replace"_s,  u"round"_s,    u"rtrim"_s,     u"strftime"_s,
        u"substr"_s,  u"substring"_s, u"sum"_s,    u"time"_s,     u"total"_s,    u"trim"_s,      u"typeof"_s,
        u"unicode"_s, u"upper"_s,    u"row_number"_s, u"rank"_s,  u"dense_rank"_s, u"concat"_s,  u"concat_ws"_s,
    };
    return names.contains(QString::fromUtf8(Name), Qt::CaseInsensitive);
}

// Passed to Authorize as its user data. It holds a reference to the sandbox, so it must not
// outlive it.
struct TAuthorizer {
    const TSqlSandbox& Sandbox;
    sqlite3* Db;
    QString Denied;  // what the statement asked for that the sandbox refuses
};

// Called by the engine while it compiles a statement, once for each thing the statement wants to
// do. SQLITE_DENY makes the compilation fail with a general message, so the reason is left in
// Denied for QuerySandboxed to report. Whatever is not listed here is refused.
int Authorize(void* Data, int Action, const char* A1, const char* A2, const char* Database, const char*) {
    auto& a = *static_cast<TAuthorizer*>(Data);
    switch (Action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE: return SQLITE_OK;
        case SQLITE_READ: {
            // No database is named for the statement's own WITH tables, nor for a table read for
            // its rows alone (COUNT(*)), which must be a table of the sandbox all the same.
            if (!Database && (*A2 || sqlite3_table_column_metadata(a.Db, nullptr, A1, nullptr, nullptr, nullptr,
                                                                   nullptr, nullptr, nullptr) != SQLITE_OK))
                return SQLITE_OK;
            // For a table read only for its rows the column is empty, so just the table list can
            // refuse it. Otherwise both names are joined, say "USERS.PASSWORD", and looked up
            // among the secret columns.
            const QString table = QString::fromUtf8(A1), column = QString::fromUtf8(A2);
            if (!a.Sandbox.Tables.contains(table, Qt::CaseInsensitive))
                a.Denied = u"the table "_s + table;
            else if (a.Sandbox.SecretColumns.contains(table + u"."_s + column, Qt::CaseInsensitive))
                a.Denied = u"the column "_s + table + u"."_s + column;
            else
                return SQLITE_OK;
            return SQLITE_DENY;
        }
        case SQLITE_FUNCTION:
            // For this action the function's name comes in the second argument.
            if (OrdinaryFunction(A2)) return SQLITE_OK;
            a.Denied = u"the function "_s + QString::fromUtf8(A2);
            return SQLITE_DENY;
        default:
            a.Denied = u"this kind of statement"_s;
            return SQLITE_DENY;
    }
}

// A nonzero answer makes the engine interrupt the running statement, which Step then sees as an
// error.
int PastDeadline(void* Deadline) { return static_cast<QDeadlineTimer*>(Deadline)->hasExpired() ? 1 : 0; }

}  // namespace

void TSqliteConnection::TFinalizer::operator()(sqlite3_stmt* Statement) const { sqlite3_finalize(Statement); }

TSqliteConnection::TSqliteConnection(const QString& FileName) {
    // A new database file is its owner's alone (the engine's journals take its mode).
    if (!FileName.isEmpty() && !FileName.startsWith(u':') && !QFileInfo::exists(FileName)) {
        // Creating the file first fixes its mode, as the engine would create it with a wider one.
        // A failure is passed over here because the open below reports it. Names starting with a
        // colon, such as ":memory:", are not files.
        const int fd = ::open(QFile::encodeName(FileName).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    const int rc = sqlite3_open_v2(FileName.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // Uses the result code's text, since FDb may be null after a failed open and has no
        // message to give then.
        const QString message = u"SQLite: "_s + QString::fromUtf8(sqlite3_errstr(rc)) + u": "_s + FileName;
        // A failed open can still leave a handle that must be closed, and the destructor does not
        // run when a constructor throws.
        sqlite3_close(FDb);
        FDb = nullptr;
        Fail(message);
    }
    sqlite3_busy_timeout(FDb, BusyTimeoutMs);
    sqlite3_extended_result_codes(FDb, 1);
    // Takes the place of the built-in function for this connection only. SQLITE_DETERMINISTIC
    // promises the same result for the same argument, which lets the engine use it in indexes and
    // factor out repeated calls.
    sqlite3_create_function(FDb, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, UpperFunction, nullptr,
                            nullptr);
    sqlite3_create_function(FDb, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ChrFunction, nullptr, nullptr);
    ExecControl(u"PRAGMA journal_mode=WAL"_s);
}

// The v2 call accepts a null handle and, should a statement still be open, puts off the real
// closing until that is finalized.
TSqliteConnection::~TSqliteConnection() { sqlite3_close_v2(FDb); }

// The engine's message belongs to the latest call on FDb, so this must come straight after the
// call that failed.
void TSqliteConnection::FailEngine() { Fail(u"SQLite: "_s + QString::fromUtf8(sqlite3_errmsg(FDb))); }

// Names receives the parameter names in marker order: the first one belongs to ?1. It is filled
// only on success.
TSqliteConnection::TStatement TSqliteConnection::Compile(const QString& Sql, QStringList& Names) {
    const TSqlMarkers markers = Markers(Sql, TSqlDialect::SQLite);
    const QByteArray text = markers.Text.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(FDb, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK)
        FailEngine();
    // Owned from here on, so the failures below free the statement as they throw.
    TStatement statement(raw);
    if (!statement) Fail(u"The SQL text holds no statement"_s);
    sqlite3_stmt* second = nullptr;
    // tail points into text, just past the first statement. Compiling the rest is how a second
    // statement is found: blanks, comments or a closing semicolon give no error and a null
    // statement, while "SELECT 1; SELECT 2" gives one. A rest that does not compile is refused
    // with the same message.
    const int rest = static_cast<int>(text.constData() + text.size() - tail);
    if (sqlite3_prepare_v2(FDb, tail, rest, &second, nullptr) != SQLITE_OK || second) {
        sqlite3_finalize(second);
        Fail(u"The SQL text holds more than one statement"_s);
    }
    Names = markers.Names;
    return statement;
}

TSqliteConnection::TStatement TSqliteConnection::Prepare(const QString& Sql, const TSqlParams& Params) {
    QStringList names;
    TStatement statement = Compile(Sql, names);
    for (qsizetype k = 0; k < names.size(); ++k) {
        // Positions count from 1, the list from 0. Only names the statement uses are looked up, so
        // surplus entries in Params are ignored.
        if (Bind(statement.get(), static_cast<int>(k + 1), ParamValue(Params, names[k])) != SQLITE_OK) FailEngine();
    }
    return statement;
}

// True means a row is ready to read, false that the statement has finished. Errors, including a
// stop by PastDeadline, throw.
bool TSqliteConnection::Step(sqlite3_stmt* Statement) {
    const int rc = sqlite3_step(Statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) FailEngine();
    return false;
}

TSqlResult TSqliteConnection::Fetch(sqlite3_stmt* Statement, TAnswerMeter* Meter) {
    TSqlResult result;
    const int count = sqlite3_column_count(Statement);
    for (int i = 0; i < count; ++i)
        result.Columns.push_back(DeclaredColumn(sqlite3_column_name(Statement, i), sqlite3_column_decltype(Statement, i)));
    // Expressions have no declared type: the first value that is not null tells it.
    std::vector<bool> guessed(count, false);
    while (Step(Statement)) {
        if (Meter) {
            // Counted before the values are copied, so a row over a cap is not built. Text counts
            // in bytes as stored and nulls count 8 like numbers: a 5-byte text beside an integer
            // adds 13.
            Meter->Row();
            for (int i = 0; i < count; ++i) {
                const int storage = sqlite3_column_type(Statement, i);
                Meter->Bytes(storage == SQLITE_TEXT || storage == SQLITE_BLOB ? sqlite3_column_bytes(Statement, i) : 8);
            }
        }
        std::vector<Variant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            TSqlColumn& column = result.Columns[i];
            const int storage = sqlite3_column_type(Statement, i);
            // Nulls are skipped until a value turns up. A column that never has one stays Unknown,
            // and its rows hold nulls.
            if (column.DataType == TSqlFieldType::Unknown && storage != SQLITE_NULL) {
                column.DataType = StorageType(storage, sqlite3_column_int64(Statement, i));
                // Only guessed columns may be widened by the next branch; a declared type stands.
                // Values 5 and then 3000000000 in an expression turn Integer into LargeInt, while
                // the rows already read keep their 32-bit values.
                guessed[i] = true;
            } else if (guessed[i] && column.DataType == TSqlFieldType::Integer && storage == SQLITE_INTEGER &&
                       StorageType(storage, sqlite3_column_int64(Statement, i)) == TSqlFieldType::LargeInt) {
                column.DataType = TSqlFieldType::LargeInt;
            }
            row.push_back(ColumnValue(Statement, i, column.DataType));
        }
        result.Rows.push_back(std::move(row));
    }
    return result;
}

qint64 TSqliteConnection::Exec(const QString& Sql, const TSqlParams& Params) {
    TStatement statement = Prepare(Sql, Params);
    // A difference of running totals, so a statement that changes no rows, such as CREATE TABLE,
    // answers 0 and not the count of the statement before it. Rows changed by triggers are
    // included.
    const sqlite3_int64 before = sqlite3_total_changes64(FDb);
    // Steps to the end, as a statement with RETURNING hands out rows before it is done.
    while (Step(statement.get())) {
    }
    return sqlite3_total_changes64(FDb) - before;
}

// Does not ask whether the statement writes; one without result columns runs and gives an empty
// result.
TSqlResult TSqliteConnection::Query(const QString& Sql, const TSqlParams& Params) {
    TStatement statement = Prepare(Sql, Params);
    return Fetch(statement.get());
}

TSqlResult TSqliteConnection::QuerySandboxed(const QString& Sql, const TSqlParams& Params, const TSqlSandbox& Sandbox) {
    TAuthorizer authorizer{Sandbox, FDb, {}};
    // Must be set before Prepare, since the authorizer is consulted at compilation.
    sqlite3_set_authorizer(FDb, Authorize, &authorizer);
    TStatement statement;
    {
        // Removes the authorizer however the block is left; otherwise the engine would keep a
        // pointer to a local variable and go on restricting other statements of this connection.
        const auto unset = qScopeGuard([this] { sqlite3_set_authorizer(FDb, nullptr, nullptr); });
        try {
            statement = Prepare(Sql, Params);
        } catch (const EDatabaseError&) {
            // An empty Denied means the failure had another cause, such as a syntax error or a
            // missing parameter, and that error goes on unchanged.
            if (!authorizer.Denied.isEmpty()) Fail(u"SQLite: a client statement may not use "_s + authorizer.Denied);
            throw;
        }
    }
    if (!sqlite3_stmt_readonly(statement.get())) Fail(u"The statement is not read-only"_s);
    QDeadlineTimer deadline(Sandbox.TimeoutMs);
    // The engine calls PastDeadline about every 1000 of its virtual machine's instructions. The
    // time runs from here, so compilation is not counted.
    sqlite3_progress_handler(FDb, 1000, PastDeadline, &deadline);
    // Declared after deadline and so destroyed before it: the handler is gone before the timer it
    // points to.
    const auto unset = qScopeGuard([this] { sqlite3_progress_handler(FDb, 0, nullptr, nullptr); });
    // The meter keeps a reference to the optional itself, so it is given the connection's member;
    // one made from the Sandbox parameter would be a temporary that dies at once.
    TAnswerMeter meter(this->Sandbox());
    try {
        return Fetch(statement.get(), &meter);
    } catch (const EDatabaseError&) {
        // An interrupted statement carries only the engine's general message, so an expired timer
        // is taken as the cause.
        if (deadline.hasExpired()) Fail(u"The statement exceeded the time limit of %1 ms"_s.arg(Sandbox.TimeoutMs));
        throw;
    }
}

TSqlResult TSqliteConnection::QueryReadOnly(const QString& Sql, const TSqlParams& Params) {
    // The keyword test keeps out BEGIN, ATTACH and PRAGMA, which SQLite counts as read-only.
    if (!IsQueryKeyword(FirstKeyword(Sql, TSqlDialect::SQLite))) Fail(u"Only a SELECT statement is accepted"_s);
    if (Sandbox()) return QuerySandboxed(Sql, Params, *Sandbox());
    TStatement statement = Prepare(Sql, Params);
    // The keyword alone does not settle it: "WITH x AS (SELECT 1) DELETE FROM t" passes that test
    // and is stopped here, before its first step, so nothing has changed.
    if (!sqlite3_stmt_readonly(statement.get())) Fail(u"The statement is not read-only"_s);
    return Fetch(statement.get());
}

// Compiles without binding or running, so parameters need no values and the database stays as it
// is.
bool TSqliteConnection::IsSingleStatement(const QString& Sql) {
    try {
        QStringList names;
        Compile(Sql, names);
        return true;
    } catch (const EDatabaseError&) {
        // A text that does not compile (an unknown table, say) is judged by its lexical form.
        try {
            return CountStatements(Sql, TSqlDialect::SQLite) == 1;
        } catch (const EDatabaseError&) {
            return false;
        }
    }
}

// Asked of the engine rather than tracked, because SQLite ends a transaction by itself after some
// errors. Autocommit is off exactly while one is open.
bool TSqliteConnection::InTransaction() const { return !sqlite3_get_autocommit(FDb); }

void TSqliteConnection::ExecControl(const QString& Sql) {
    ClearError();
    if (sqlite3_exec(FDb, Sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) FailEngine();
}

}  // namespace vcl
