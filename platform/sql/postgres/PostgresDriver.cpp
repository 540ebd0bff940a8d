/*
 * Runs SQL on a PostgreSQL server through one libpq connection and turns the answers into column
 * descriptions and Variant rows. Exec and Query go through Run, which parses the text and binds
 * its parameters; QueryReadOnly wraps its statement in a transaction or savepoint that it undoes
 * afterwards, and reads row by row when a sandbox is set. Control statements such as savepoints
 * bypass that path and go through ExecControl. All of them share FConn, whose transaction state
 * decides whether a savepoint is needed.
 */
#include "platform/sql/postgres/PostgresDriver.h"

#include "platform/sql/SqlText.h"

#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <libpq-fe.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Type oids of the catalog (pg_type.h is not part of the client headers).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

// Size stays 0 for types without a declared length.
TSqlColumn ResultColumn(PGresult* R, int i) {
    TSqlColumn column{QString::fromUtf8(PQfname(R, i)), TSqlFieldType::Text, 0};
    switch (PQftype(R, i)) {
        case BoolOid: column.DataType = TSqlFieldType::Boolean; break;
        case ByteaOid: column.DataType = TSqlFieldType::Blob; break;
        case Int2Oid: column.DataType = TSqlFieldType::SmallInt; break;
        case Int4Oid: column.DataType = TSqlFieldType::Integer; break;
        case Int8Oid:
        // An oid is unsigned 32-bit, so values above 2147483647 would not fit the signed Integer
        // type.
        case OidOid: column.DataType = TSqlFieldType::LargeInt; break;
        case Float4Oid:
        case Float8Oid:
        case NumericOid: column.DataType = TSqlFieldType::Float; break;
        case DateOid: column.DataType = TSqlFieldType::Date; break;
        case TimestampOid:
        case TimestamptzOid: column.DataType = TSqlFieldType::DateTime; break;
        case BpcharOid:
        case VarcharOid:
            // For example varchar(20) has modifier 24 and gives Size 20; a varchar without a limit
            // has modifier -1 and gives 0.
            column.Size = PQfmod(R, i) > 4 ? PQfmod(R, i) - 4 : 0;  // the modifier counts a 4-byte header
            break;
        default: break;  // text, name and anything else read as text
    }
    return column;
}

// Parses the text form of a value, which is what the server sends because both send calls ask for
// result format 0. Type must be the one ResultColumn chose for the same column.
Variant ResultValue(PGresult* R, int Row, int i, TSqlFieldType Type) {
    // The null test comes first because PQgetvalue returns an empty string for NULL, which would
    // otherwise pass for real data.
    if (PQgetisnull(R, Row, i)) return Null();
    const char* raw = PQgetvalue(R, Row, i);
    switch (Type) {
        case TSqlFieldType::Boolean: return Variant(raw[0] == 't');
        case TSqlFieldType::SmallInt:
        case TSqlFieldType::Integer:
        case TSqlFieldType::LargeInt: return IntegerValue(QByteArray(raw).toLongLong(), Type);
        case TSqlFieldType::Float: return QByteArray(raw).toDouble();
        case TSqlFieldType::Date:
        case TSqlFieldType::DateTime: return SqlDateTimeValue(QString::fromLatin1(raw));
        case TSqlFieldType::Blob: {
            size_t length = 0;
            // The text form \x4142 decodes to the two bytes 41 and 42. libpq allocates the buffer,
            // so the bytes are copied into value before PQfreemem releases it.
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &length);
            const QByteArray value(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
            PQfreemem(bytes);
            return BlobValue(value);
        }
        default: return QString::fromUtf8(raw, PQgetlength(R, Row, i));
    }
}

// One parameter as libpq takes it: text for most values, typed where the server cannot infer
// the type from an untyped literal (dates compared with timestamps, Booleans, binary data).
struct TPgParam {
    QByteArray Data;
    bool Null = false;
    // Zero leaves the type for the server to infer from the context.
    Oid Type = 0;
    // 0 sends Data as text, 1 as raw binary.
    int Format = 0;
};

TPgParam PgParam(const Variant& V) {
    switch (BindKind(V)) {
        case TBindKind::Null: return {{}, true};
        case TBindKind::Boolean: return {V.AsBoolean() ? "true" : "false", false, BoolOid};
        case TBindKind::Integer: return {QByteArray::number(V.AsInt64())};
        // The shortest form that reads back as the same double, so 0.1 is sent as 0.1 and no
        // digits are lost.
        case TBindKind::Float: return {QByteArray::number(V.AsDouble(), 'g', QLocale::FloatingPointShortest)};
        case TBindKind::Date: return {SqlDateTimeText(V.AsDate()).toLatin1(), false, TimestampOid};
        // Binary format passes the bytes unescaped, and the server then relies on the length
        // given, so zero bytes inside the blob survive.
        case TBindKind::Blob: return {BlobBytes(V), false, ByteaOid, 1};
        case TBindKind::Text: break;
    }
    return {V.AsString().toUtf8()};
}

void IgnoreNotice(void*, const char*) {}

// Trimmed because libpq ends its messages with a line break.
QString PgText(const char* Message) { return u"PG: "_s + QString::fromUtf8(Message).trimmed(); }

}  // namespace

void TPostgresConnection::TClearer::operator()(pg_result* Result) const { PQclear(Result); }

TPostgresConnection::TPostgresConnection(const QString& ConnectionString) {
    FConn = PQconnectdb(ConnectionString.toUtf8().constData());
    if (PQstatus(FConn) != CONNECTION_OK) {
        // The message belongs to the connection object, so it is copied before PQfinish frees it.
        // A failed attempt still leaves an object that has to be finished.
        const QString message = PgText(PQerrorMessage(FConn));
        PQfinish(FConn);
        FConn = nullptr;
        Fail(message);
    }
    // Without a processor of its own, libpq prints server notices to stderr.
    PQsetNoticeProcessor(FConn, IgnoreNotice, nullptr);
    if (PQsetClientEncoding(FConn, "UTF8") != 0) Fail(PgText(PQerrorMessage(FConn)));
    // Fixes the form of the date text that ResultValue parses, whatever default the server,
    // database or role sets.
    ExecControl(u"SET DateStyle = 'ISO, YMD'"_s);
}

TPostgresConnection::~TPostgresConnection() { PQfinish(FConn); }

// A null Result counts as a failure: PQresultStatus reports a fatal error for it, and the text
// then comes from the connection. A single-row result is not listed as success here, so
// FetchMetered tests the status itself.
QString TPostgresConnection::ResultError(pg_result* Result) const {
    const ExecStatusType status = PQresultStatus(Result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return {};
    const char* primary = Result ? PQresultErrorField(Result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return PgText(primary ? primary : PQerrorMessage(FConn));
}

// A statement's text and parameters as libpq takes them; Values point into Params.
struct TPostgresConnection::TStatement {
    QByteArray Text;
    std::vector<TPgParam> Params;
    std::vector<Oid> Types;
    std::vector<const char*> Values;
    std::vector<int> Lengths, Formats;

    int Count() const { return static_cast<int>(Params.size()); }
};

// Rejects empty and multiple statements before anything is sent. Parameters follow the order of
// markers.Names, which is the order in which libpq numbers them.
TPostgresConnection::TStatement TPostgresConnection::Statement(const QString& Sql, const TSqlParams& Params) {
    const TSqlMarkers markers = Markers(Sql, TSqlDialect::PostgreSQL);
    const int statements = CountStatements(Sql, TSqlDialect::PostgreSQL);
    if (statements == 0) Fail(u"The SQL text holds no statement"_s);
    if (statements > 1) Fail(u"The SQL text holds more than one statement"_s);
    TStatement s;
    s.Text = markers.Text.toUtf8();
    for (const QString& name : markers.Names) s.Params.push_back(PgParam(ParamValue(Params, name)));
    for (const TPgParam& p : s.Params) {
        s.Types.push_back(p.Type);
        // Only a null pointer means SQL NULL. An empty string still has a non-null constData, so
        // it arrives as an empty string.
        s.Values.push_back(p.Null ? nullptr : p.Data.constData());
        s.Lengths.push_back(static_cast<int>(p.Data.size()));
        s.Formats.push_back(p.Format);
    }
    // The pointers in Values stay valid when the structure is moved out, because the byte arrays
    // keep their data on the heap.
    return s;
}

TPostgresConnection::TResult TPostgresConnection::Send(const QString& Sql, const TSqlParams& Params) {
    const TStatement s = Statement(Sql, Params);
    return TResult(PQexecParams(FConn, s.Text.constData(), s.Count(), s.Types.data(), s.Values.data(), s.Lengths.data(),
                                s.Formats.data(), 0));
}

TPostgresConnection::TResult TPostgresConnection::Run(const QString& Sql, const TSqlParams& Params) {
    // Remembered rather than asked again later, since the statement may change the state: a BEGIN
    // run from idle opens a transaction in which no vcl_statement savepoint exists to release.
    const bool guarded = InTransaction();
    if (guarded) ExecControl(u"SAVEPOINT vcl_statement"_s);
    TResult result;
    try {
        result = Send(Sql, Params);
    } catch (const EDatabaseError&) {
        // Send throws while preparing the text and parameters, before the server has seen the
        // statement, so there is nothing to roll back.
        if (guarded) ExecControl(u"RELEASE SAVEPOINT vcl_statement"_s);
        throw;
    }
    // Read before the next control statement, which would overwrite the connection's error
    // message.
    const QString error = ResultError(result.get());
    if (!error.isEmpty()) {
        if (guarded) {
            // After an error the server refuses ordinary statements until this rollback. Rolling
            // back keeps the savepoint itself, so it is released as well.
            ExecControl(u"ROLLBACK TO SAVEPOINT vcl_statement"_s);
            ExecControl(u"RELEASE SAVEPOINT vcl_statement"_s);
        }
        Fail(error);
    }
    if (guarded) ExecControl(u"RELEASE SAVEPOINT vcl_statement"_s);
    return result;
}

TSqlResult TPostgresConnection::Fetch(pg_result* Result) const {
    TSqlResult result;
    // Must precede AppendRows, which takes the number and types of the values from Into.Columns.
    AddColumns(result, Result);
    result.Rows.reserve(static_cast<std::size_t>(PQntuples(Result)));
    AppendRows(result, Result);
    return result;
}

void TPostgresConnection::AddColumns(TSqlResult& Into, pg_result* Result) {
    const int columns = PQnfields(Result);
    for (int i = 0; i < columns; ++i) Into.Columns.push_back(ResultColumn(Result, i));
}

// A blob counts its own bytes, not those of its text form; anything else its text's.
void TPostgresConnection::AppendRows(TSqlResult& Into, pg_result* Result, TAnswerMeter* Meter) {
    const int rows = PQntuples(Result);
    const std::size_t columns = Into.Columns.size();
    for (int r = 0; r < rows; ++r) {
        // Counted before the row's values are converted, while the bytes are counted value by
        // value as they are read.
        if (Meter) Meter->Row();
        std::vector<Variant> row;
        row.reserve(columns);
        for (std::size_t i = 0; i < columns; ++i) {
            const int c = static_cast<int>(i);
            row.push_back(ResultValue(Result, r, c, Into.Columns[i].DataType));
            if (!Meter || VarIsNull(row.back())) continue;
            Meter->Bytes(Into.Columns[i].DataType == TSqlFieldType::Blob ? row.back().AsString().size()
                                                                         : PQgetlength(Result, r, c));
        }
        Into.Rows.push_back(std::move(row));
    }
}

// Rows come one at a time and are counted as they come, so that an endless or huge answer stops
// at its cap without being loaded first.
TSqlResult TPostgresConnection::FetchMetered(const QString& Sql, const TSqlParams& Params, TAnswerMeter& Meter) {
    {
        // The inner scope frees the parameters as soon as they are sent; libpq has copied them
        // into its own buffer by then.
        const TStatement s = Statement(Sql, Params);
        if (!PQsendQueryParams(FConn, s.Text.constData(), s.Count(), s.Types.data(), s.Values.data(), s.Lengths.data(),
                               s.Formats.data(), 0))
            Fail(PgText(PQerrorMessage(FConn)));
    }
    // libpq accepts this only directly after sending, before the first result is fetched.
    if (!PQsetSingleRowMode(FConn)) {
        Abandon();
        Fail(u"PG: the answer cannot be read row by row"_s);
    }
    TSqlResult result;
    TResult failure;
    bool described = false;
    try {
        // Reads until libpq returns null, even after a failure, so that the connection is ready
        // for the next command. Three rows arrive as three single-row results and a closing result
        // with no rows.
        while (TResult part{PQgetResult(FConn)}) {
            const ExecStatusType status = PQresultStatus(part.get());
            if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
                if (!failure) failure = std::move(part);
                continue;
            }
            // Columns are taken from the first part only. For an empty answer that is the closing
            // result, so the caller still gets the column descriptions.
            if (!std::exchange(described, true)) AddColumns(result, part.get());
            AppendRows(result, part.get(), &Meter);
        }
    } catch (const EDatabaseError&) {
        Abandon();
        throw;
    }
    if (!failure) return result;
    const char* state = PQresultErrorField(failure.get(), PG_DIAG_SQLSTATE);
    // The cancel sent by Abandon cannot be mistaken for the time limit here, because Abandon
    // discards the results that follow it.
    if (state && qstrcmp(state, "57014") == 0)  // cancelled by the time limit
        Fail(u"The statement exceeded the time limit of %1 ms"_s.arg(Sandbox()->TimeoutMs));
    Fail(ResultError(failure.get()));
}

// Cancels the running statement and reads what the server still sends, until it waits again.
void TPostgresConnection::Abandon() {
    // Without the cancel, the loop below would have to read a huge answer to its end. The cancel
    // is only a request; if the statement has already finished, the loop just reads what remains.
    if (PGcancel* cancel = PQgetCancel(FConn)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }
    while (TResult rest{PQgetResult(FConn)}) {
    }
}

qint64 TPostgresConnection::Exec(const QString& Sql, const TSqlParams& Params) {
    const TResult result = Run(Sql, Params);
    // A statement that returns rows reports 0, including INSERT with RETURNING.
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK) return 0;
    // The count is an empty string for commands such as CREATE TABLE, which converts to 0; an
    // UPDATE of three rows gives 3.
    return QByteArray(PQcmdTuples(result.get())).toLongLong();
}

TSqlResult TPostgresConnection::Query(const QString& Sql, const TSqlParams& Params) {
    const TResult result = Run(Sql, Params);
    return Fetch(result.get());
}

// The statement's time limit and role, both undone with the transaction or savepoint.
void TPostgresConnection::EnterSandbox(const TSqlSandbox& Sandbox) {
    // SET LOCAL takes effect only inside a transaction, so QueryReadOnly opens its transaction or
    // savepoint first.
    ExecControl(u"SET LOCAL statement_timeout = %1"_s.arg(Sandbox.TimeoutMs));
    if (Sandbox.Role.isEmpty()) return;
    const QByteArray role = Sandbox.Role.toUtf8();
    // SET ROLE takes no parameters, so the name goes into the text as a quoted identifier: a"b
    // becomes "a""b", and upper case is kept.
    char* quoted = PQescapeIdentifier(FConn, role.constData(), static_cast<size_t>(role.size()));
    if (!quoted) Fail(PgText(PQerrorMessage(FConn)));
    const QString text = u"SET LOCAL ROLE "_s + QString::fromUtf8(quoted);
    // Freed before ExecControl, which may throw.
    PQfreemem(quoted);
    ExecControl(text);
}

TSqlResult TPostgresConnection::QueryReadOnly(const QString& Sql, const TSqlParams& Params) {
    // Looks at the first keyword only; a write further inside the statement is left to the
    // server's read-only mode to refuse.
    if (!IsQueryKeyword(FirstKeyword(Sql, TSqlDialect::PostgreSQL))) Fail(u"Only a SELECT statement is accepted"_s);
    const bool nested = InTransaction();
    ExecControl(nested ? u"SAVEPOINT vcl_read_only"_s : u"BEGIN READ ONLY"_s);
    // Setting read-only mode inside a savepoint lasts until the savepoint is rolled back.
    if (nested) ExecControl(u"SET TRANSACTION READ ONLY"_s);
    // Also works after a failed statement, since an aborted transaction still accepts both forms
    // of rollback.
    auto undo = [&] {
        ExecControl(nested ? u"ROLLBACK TO SAVEPOINT vcl_read_only"_s : u"ROLLBACK"_s);
        if (nested) ExecControl(u"RELEASE SAVEPOINT vcl_read_only"_s);
    };
    TSqlResult result;
    TAnswerMeter meter(Sandbox());
    try {
        if (Sandbox()) {
            EnterSandbox(*Sandbox());
            result = FetchMetered(Sql, Params, meter);
        } else {
            const TResult answer = Send(Sql, Params);
            const QString error = ResultError(answer.get());
            if (!error.isEmpty()) Fail(error);
            result = Fetch(answer.get());
        }
    } catch (const EDatabaseError& E) {
        // Copied first, because undo runs control statements that clear the connection's stored
        // error.
        const QString message = E.Message();
        undo();
        Fail(message);
    }
    undo();
    return result;
}

bool TPostgresConnection::IsSingleStatement(const QString& Sql) {
    try {
        // Text that cannot be split into statements raises an error, which counts as not being a
        // single statement.
        return CountStatements(Sql, TSqlDialect::PostgreSQL) == 1;
    } catch (const EDatabaseError&) {
        return false;
    }
}

// Uses the state libpq tracks locally, without asking the server. An aborted transaction counts as
// open, since it still has to be rolled back.
bool TPostgresConnection::InTransaction() const { return PQtransactionStatus(FConn) != PQTRANS_IDLE; }

void TPostgresConnection::CheckCommittable() {
    // The server answers COMMIT in an aborted transaction with a rollback and no error, so without
    // this test the caller would take lost changes for committed. Rolling back first leaves the
    // connection idle when the exception arrives.
    if (PQtransactionStatus(FConn) != PQTRANS_INERROR) return;
    ExecControl(u"ROLLBACK"_s);
    Fail(u"PG: the transaction was aborted by an earlier error and has been rolled back"_s);
}

// Sends the text directly instead of through Run, which itself needs this method for its
// savepoints.
void TPostgresConnection::ExecControl(const QString& Sql) {
    ClearError();
    const TResult result(PQexec(FConn, Sql.toUtf8().constData()));
    const QString error = ResultError(result.get());
    if (!error.isEmpty()) Fail(error);
}

}  // namespace vcl

// The entry point platform_sql looks up when it loads this library by name.
extern "C" __attribute__((visibility("default"))) vcl::TSqlConnection* VelkorOpenPostgres(const QString& ConnectionString) {
    // Nothing here keeps the pointer, so deleting the connection is left to the caller.
    return new vcl::TPostgresConnection(ConnectionString);
}
