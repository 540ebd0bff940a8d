/*
 * Gives the SQL drivers their engine-independent half. Open picks a driver by name; the
 * transaction calls check the current state, then pass the control statement to the driver's
 * ExecControl. Errors raised through Fail are kept for LastError before they are thrown, and
 * Markers routes translation errors the same way. The remaining functions settle how variants map
 * to bind kinds, how dates and blobs are spelled and how an answer is counted against the sandbox,
 * so a driver need only add its engine's calls.
 */
#include "platform/sql/SqlDriver.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Libraries.h"
#include "platform/sql/SqliteDriver.h"

#include "platform/rtl/DateUtils.h"

#include <QDate>
#include <QTime>

using namespace Qt::StringLiterals;

namespace vcl {

// Where two columns share a name, as in a join of two tables, the first one wins.
int TSqlResult::ColumnIndex(const QString& Name) const {
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// The reference points into Rows and lasts only while Rows is unchanged. An unknown column raises
// EDatabaseError, but a row past the end raises std::out_of_range from at(). The name is searched
// on each call, so a long loop does better to take ColumnIndex once.
const Variant& TSqlResult::Value(std::size_t Row, const QString& Column) const {
    const int index = ColumnIndex(Column);
    if (index < 0) throw EDatabaseError(u"Field '"_s + Column + u"' not found"_s);
    return Rows.at(Row).at(static_cast<std::size_t>(index));
}

TSqlConnection::~TSqlConnection() = default;

namespace {

// The PostgreSQL driver's library, loaded on first use and kept for the process: its
// connections' code lives in it.
std::unique_ptr<TSqlConnection> OpenPostgres(const QString& Database) {
    using TOpen = TSqlConnection* (*)(const QString&);
    // Initialised once, even with several threads calling. A failed load is remembered too: open
    // stays null and later calls throw without trying again.
    static const TOpen open = [] {
        const HMODULE library = LoadLibrary(u"platform_sql_pg"_s);
        return library ? reinterpret_cast<TOpen>(GetProcAddress(library, "VelkorOpenPostgres")) : nullptr;
    }();
    if (!open) throw EDatabaseError(u"The PostgreSQL driver (libplatform_sql_pg.so) does not load"_s);
    return std::unique_ptr<TSqlConnection>(open(Database));
}

}  // namespace

std::unique_ptr<TSqlConnection> TSqlConnection::Open(const QString& DriverName, const QString& Database) {
    if (DriverName.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0)
        return std::make_unique<TSqliteConnection>(Database);
    if (DriverName.compare(u"PG"_s, Qt::CaseInsensitive) == 0)
        return OpenPostgres(Database);
    throw EDatabaseError(u"Unknown database driver '"_s + DriverName + u"'"_s);
}

// Transactions do not nest: a second start fails and leaves the active one as it is.
void TSqlConnection::StartTransaction() {
    if (InTransaction()) Fail(u"A transaction is already active"_s);
    ExecControl(BeginStatement());
}

void TSqlConnection::Commit() {
    if (!InTransaction()) Fail(u"No transaction is active"_s);
    // May throw for a transaction the engine has given up; COMMIT is then not sent.
    CheckCommittable();
    ExecControl(u"COMMIT"_s);
}

void TSqlConnection::Rollback() {
    if (!InTransaction()) Fail(u"No transaction is active"_s);
    ExecControl(u"ROLLBACK"_s);
}

void TSqlConnection::Fail(const QString& Message) {
    FLastError = Message;
    throw EDatabaseError(Message);
}

// TranslateMarkers is a free function and cannot set FLastError, so its error is caught and raised
// again through Fail.
TSqlMarkers TSqlConnection::Markers(const QString& Sql, TSqlDialect Dialect) {
    ClearError();
    try {
        return TranslateMarkers(Sql, Dialect);
    } catch (const EDatabaseError& E) {
        Fail(E.Message());
    }
}

// The reference points into Params, which must outlive its use. A marker without an entry is an
// error, not NULL; to bind NULL, pass an entry holding Null.
const Variant& TSqlConnection::ParamValue(const TSqlParams& Params, const QString& Name) {
    for (const TSqlParam& p : Params)
        if (p.Name.compare(Name, Qt::CaseInsensitive) == 0) return p.Value;
    Fail(u"Parameter '"_s + Name + u"' has no value"_s);
}

// Reaching the limit exactly is allowed: with MaxRows 2 the third row throws. Without a sandbox
// the test stops at FSandbox and nothing is counted.
void TAnswerMeter::Row() {
    if (FSandbox && ++FRows > FSandbox->MaxRows)
        throw EDatabaseError(u"The answer exceeds the limit of %1 rows"_s.arg(FSandbox->MaxRows));
}

void TAnswerMeter::Bytes(qint64 Count) {
    if (FSandbox && (FBytes += Count) > FSandbox->MaxBytes)
        throw EDatabaseError(u"The answer exceeds the limit of %1 bytes"_s.arg(FSandbox->MaxBytes));
}

// Zero padding keeps each part at a fixed width, which SqlDateTimeValue relies on to cut by
// position: 5 March 2024, 7:08:09 and 45 ms gives "2024-03-05 07:08:09.045".
QString SqlDateTimeText(TDateTime Value) {
    quint16 y, m, d, h, n, sec, ms;
    DecodeDateTime(Value, y, m, d, h, n, sec, ms);
    QString text = u"%1-%2-%3 %4:%5:%6"_s.arg(y, 4, 10, QChar(u'0'))
                       .arg(m, 2, 10, QChar(u'0'))
                       .arg(d, 2, 10, QChar(u'0'))
                       .arg(h, 2, 10, QChar(u'0'))
                       .arg(n, 2, 10, QChar(u'0'))
                       .arg(sec, 2, 10, QChar(u'0'));
    if (ms) text += u".%1"_s.arg(ms, 3, 10, QChar(u'0'));
    return text;
}

Variant SqlDateTimeValue(const QString& Text) {
    const QDate d = QDate::fromString(Text.left(10), u"yyyy-MM-dd"_s);
    if (!d.isValid()) return Text;
    QTime t(0, 0);
    if (Text.size() > 10) {
        // Time starts at index 11; the separator at index 10 is not looked at, so a "T" there is
        // accepted as well as a blank. A fraction is padded on the right before it is read: ".5"
        // becomes "500", that is 500 ms, not 5.
        t = QTime::fromString(Text.mid(11, 8), u"HH:mm:ss"_s);
        if (!t.isValid()) return Text;
        // Fractions beyond milliseconds (PostgreSQL keeps microseconds) are cut.
        if (Text.size() > 20 && Text[19] == u'.') t = t.addMSecs(Text.mid(20, 3).leftJustified(3, u'0').toInt());
    }
    return Variant::FromDate(EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()));
}

// A varString is a byte string here and binds as a blob; other strings fall to the default and
// bind as text.
TBindKind BindKind(const Variant& Value) {
    if (VarIsArray(Value)) return TBindKind::Blob;
    switch (VarType(Value)) {
        case varString: return TBindKind::Blob;
        case varEmpty:
        case varNull: return TBindKind::Null;
        case varBoolean: return TBindKind::Boolean;
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
        case varUInt64: return TBindKind::Integer;
        case varSingle:
        case varDouble:
        case varCurrency: return TBindKind::Float;
        case varDate: return TBindKind::Date;
        default: return TBindKind::Text;
    }
}

// A value too wide for its column's type is widened, not cut: 70000 in a SmallInt column comes
// back as a 32-bit integer. A LargeInt column gives 64 bits even for 5.
Variant IntegerValue(qint64 Value, TSqlFieldType Type) {
    if (Type == TSqlFieldType::SmallInt && Value == static_cast<short>(Value)) return Variant(static_cast<short>(Value));
    if (Type != TSqlFieldType::LargeInt && Value == static_cast<int>(Value)) return Variant(static_cast<int>(Value));
    return Variant(static_cast<long long>(Value));
}

// Latin-1 maps the 256 byte values to the first 256 characters one to one, so BlobBytes gets the
// same bytes back; UTF-8 would change those from 0x80 up.
Variant BlobValue(const QByteArray& Bytes) { return Variant::FromString(QString::fromLatin1(Bytes), varString); }

QByteArray BlobBytes(const Variant& Value) {
    if (!VarIsArray(Value)) return Value.AsString().toLatin1();
    QByteArray bytes;
    // Runs between the array's own bounds, which need not start at 0.
    for (int i = VarArrayLowBound(Value); i <= VarArrayHighBound(Value); ++i)
        bytes.append(static_cast<char>(Value[i].AsInteger()));
    return bytes;
}

// Compares with regard to case, so the word must come upper-cased, as FirstKeyword gives it.
bool IsQueryKeyword(const QString& Keyword) {
    return Keyword == u"SELECT"_s || Keyword == u"WITH"_s || Keyword == u"VALUES"_s;
}

}  // namespace vcl
