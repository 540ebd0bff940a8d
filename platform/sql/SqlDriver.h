#pragma once
#include "platform/rtl/Variants.h"
#include "platform/sql/SqlText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace vcl {

// Column types as far as the engine tells them: SQLite by the declared type of a table column
// (else by the values), PostgreSQL by the result's type.
enum class TSqlFieldType { Unknown, SmallInt, Integer, LargeInt, Float, Boolean, Text, Date, DateTime, Blob };

struct TSqlColumn {
    QString Name;
    TSqlFieldType DataType = TSqlFieldType::Unknown;
    int Size = 0;  // declared length of a text column; 0 for unbounded text and other types
};

struct TSqlParam {
    QString Name;  // without the colon; compared without regard to case
    Variant Value;
};
using TSqlParams = std::vector<TSqlParam>;

struct TSqlResult {
    std::vector<TSqlColumn> Columns;
    std::vector<std::vector<Variant>> Rows;

    // -1 when the result has no such column; names compare without regard to case.
    int ColumnIndex(const QString& Name) const;
    const Variant& Value(std::size_t Row, const QString& Column) const;
};

// What the statements QueryReadOnly runs for clients may do: read the listed tables but none of
// their secret columns, call ordinary functions only, run under a role of their own (PostgreSQL)
// and within a time, and answer at most so many rows and bytes. Anything else fails with a clear
// error naming the limit.
struct TSqlSandbox {
    QStringList Tables;         // the tables a statement may read, in any case
    QStringList SecretColumns;  // "TABLE.COLUMN", never read
    QString Role;               // PostgreSQL: SET LOCAL ROLE for the statement
    int TimeoutMs = 10000;
    qint64 MaxRows = 100000;
    qint64 MaxBytes = 4 * 1024 * 1024;  // text and blob bytes of the answer; 8 for other values
};

// A direct connection to one database. Statements take :NAME parameters, bound by name (never
// pasted into the text); a text must hold exactly one statement. Failures raise EDatabaseError
// with the engine's message. A connection belongs to one thread at a time.
class TSqlConnection {
public:
    virtual ~TSqlConnection();

    // "SQLite" with a database file path, "PG" with a libpq connection string.
    static std::unique_ptr<TSqlConnection> Open(const QString& DriverName, const QString& Database);

    virtual QString DriverName() const = 0;

    // Runs a statement and answers the rows it inserted, changed or deleted.
    virtual qint64 Exec(const QString& Sql, const TSqlParams& Params = {}) = 0;
    virtual TSqlResult Query(const QString& Sql, const TSqlParams& Params = {}) = 0;
    // Runs a SELECT that must not write; anything else is refused and changes nothing. Inside the
    // sandbox when one is set.
    virtual TSqlResult QueryReadOnly(const QString& Sql, const TSqlParams& Params = {}) = 0;
    void SetSandbox(const TSqlSandbox& Sandbox) { FSandbox = Sandbox; }
    virtual bool IsSingleStatement(const QString& Sql) = 0;

    void StartTransaction();
    void Commit();
    void Rollback();
    virtual bool InTransaction() const = 0;

    QString LastError() const { return FLastError; }

protected:
    virtual void ExecControl(const QString& Sql) = 0;  // transaction control, no parameters
    virtual QString BeginStatement() const { return QStringLiteral("BEGIN"); }
    // Before COMMIT: a transaction the engine has already aborted is rolled back and reported.
    virtual void CheckCommittable() {}
    [[noreturn]] void Fail(const QString& Message);
    void ClearError() { FLastError.clear(); }
    // Clears the last error and translates the markers; a foreign marker fails.
    TSqlMarkers Markers(const QString& Sql, TSqlDialect Dialect);
    const Variant& ParamValue(const TSqlParams& Params, const QString& Name);
    const std::optional<TSqlSandbox>& Sandbox() const { return FSandbox; }

private:
    QString FLastError;
    std::optional<TSqlSandbox> FSandbox;
};

// Counts an answer against the sandbox's caps as its rows come in; raises EDatabaseError once
// one is passed. No caps without a sandbox.
class TAnswerMeter {
public:
    explicit TAnswerMeter(const std::optional<TSqlSandbox>& Sandbox) : FSandbox(Sandbox) {}
    void Row();
    void Bytes(qint64 Count);

private:
    const std::optional<TSqlSandbox>& FSandbox;
    qint64 FRows = 0;
    qint64 FBytes = 0;
};

// Values of the columns: Null for SQL NULL; SmallInt, Integer and LargeInt as 16-, 32- and 64-bit
// integers; Float as double; Boolean; Text as a string; Date and DateTime as dates; Blob as a byte
// string (varString, one character per byte, as fields and data packets keep blobs). Parameters
// take any variant: Empty and Null bind NULL, a byte string and an array (its elements) bind bytes.

// Dates travel as "yyyy-MM-dd HH:mm:ss" (milliseconds only when present), so that text
// comparisons order them; these convert between the text and the date value.
QString SqlDateTimeText(TDateTime Value);
Variant SqlDateTimeValue(const QString& Text);  // a text that is not such a date comes back as text

// How an engine binds a parameter value.
enum class TBindKind { Null, Boolean, Integer, Float, Date, Blob, Text };
TBindKind BindKind(const Variant& Value);

// A column value of an integer column, typed by the column (16, 32 or 64 bits).
Variant IntegerValue(qint64 Value, TSqlFieldType Type);

Variant BlobValue(const QByteArray& Bytes);  // a byte string
QByteArray BlobBytes(const Variant& Value);  // of a byte string, or of an array's elements, each one byte

// The SELECT family a read-only statement must belong to.
bool IsQueryKeyword(const QString& Keyword);

}  // namespace vcl
