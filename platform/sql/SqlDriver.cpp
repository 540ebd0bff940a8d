#include "platform/sql/SqlDriver.h"

#include "platform/rtl/Exceptions.h"
#include "platform/sql/PostgresDriver.h"
#include "platform/sql/SqliteDriver.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace vcl {

int TSqlResult::ColumnIndex(const QString& Name) const {
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const TSqlValue& TSqlResult::Value(std::size_t Row, const QString& Column) const {
    const int index = ColumnIndex(Column);
    if (index < 0) throw EDatabaseError(u"Field '"_s + Column + u"' not found"_s);
    return Rows.at(Row).at(static_cast<std::size_t>(index));
}

TSqlConnection::~TSqlConnection() = default;

std::unique_ptr<TSqlConnection> TSqlConnection::Open(const QString& DriverName, const QString& Database) {
    if (DriverName.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0)
        return std::make_unique<TSqliteConnection>(Database);
    if (DriverName.compare(u"PG"_s, Qt::CaseInsensitive) == 0)
        return std::make_unique<TPostgresConnection>(Database);
    throw EDatabaseError(u"Unknown database driver '"_s + DriverName + u"'"_s);
}

void TSqlConnection::StartTransaction() {
    if (InTransaction()) Fail(u"A transaction is already active"_s);
    ExecControl(BeginStatement());
}

void TSqlConnection::Commit() {
    if (!InTransaction()) Fail(u"No transaction is active"_s);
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

TSqlMarkers TSqlConnection::Markers(const QString& Sql, TSqlDialect Dialect) {
    ClearError();
    try {
        return TranslateMarkers(Sql, Dialect);
    } catch (const EDatabaseError& E) {
        Fail(E.Message());
    }
}

const TSqlValue& TSqlConnection::ParamValue(const TSqlParams& Params, const QString& Name) {
    for (const TSqlParam& p : Params)
        if (p.Name.compare(Name, Qt::CaseInsensitive) == 0) return p.Value;
    Fail(u"Parameter '"_s + Name + u"' has no value"_s);
}

namespace {

QDateTime ToDateTime(const TSqlValue& Value) {
    if (Value.typeId() == QMetaType::QDate) return QDateTime(Value.toDate(), QTime(0, 0), Qt::UTC);
    QDateTime t = Value.toDateTime();
    t.setTimeSpec(Qt::UTC);
    return t;
}

}  // namespace

QString SqlDateTimeText(const TSqlValue& Value) {
    const QDateTime t = ToDateTime(Value);
    return t.toString(t.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz"_s : u"yyyy-MM-dd HH:mm:ss"_s);
}

TSqlValue SqlDateTimeValue(const QString& Text, TSqlFieldType Type) {
    const QDate d = QDate::fromString(Text.left(10), u"yyyy-MM-dd"_s);
    if (!d.isValid()) return Text;  // not a date: handed back as stored
    QTime time(0, 0);
    if (Text.size() > 10) {
        time = QTime::fromString(Text.mid(11, 8), u"HH:mm:ss"_s);
        if (!time.isValid()) return Text;
        // Fractions beyond milliseconds (PostgreSQL keeps microseconds) are cut.
        if (Text.size() > 20 && Text[19] == u'.')
            time = time.addMSecs(Text.mid(20, 3).leftJustified(3, u'0').toInt());
    }
    if (Type == TSqlFieldType::Date) return d;
    return QDateTime(d, time, Qt::UTC);
}

bool IsQueryKeyword(const QString& Keyword) {
    return Keyword == u"SELECT"_s || Keyword == u"WITH"_s || Keyword == u"VALUES"_s;
}

}  // namespace vcl
