/*
 * Holds one engine connection, built from the driver name and the parameter list, and runs
 * transactions and plain statements on it. These calls go through SqlConnection, which connects
 * first if needed. Opening and closing both end in SetConnected, where the presence of FConnection
 * is itself the connected state.
 */
#include "platform/sql/ADConnection.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TADConnection>();

// A libpq keyword value, quoted when it holds blanks or quotes.
QString ConnInfoValue(QString Value) {
    if (!Value.isEmpty() && !Value.contains(u' ') && !Value.contains(u'\'') && !Value.contains(u'\\'))
        return Value;
    // Backslashes are doubled before quotes are escaped, or the backslashes added for the quotes
    // would be doubled too. For example, a b'c becomes 'a b\'c'.
    Value.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u'\'' + Value + u'\'';
}

}  // namespace

TADFormatOptions::TADFormatOptions() : FMapRules(TCollection::ItemClass<TADMapRule>()) {}

TADConnection::TADConnection(TComponent* AOwner) : TComponent(AOwner), FParams(std::make_unique<TStringList>()) {
    RegisterEvent(u"BeforeConnect"_s, BeforeConnect);
    RegisterEvent(u"AfterConnect"_s, AfterConnect);
    RegisterEvent(u"BeforeDisconnect"_s, BeforeDisconnect);
    RegisterEvent(u"AfterDisconnect"_s, AfterDisconnect);
}

TADConnection::~TADConnection() = default;  // the engine rolls back what is left open

void TADConnection::SetDriverName(const QString& Value) {
    if (Value == FDriverName)
        return;
    // An open connection belongs to the old driver, so it is closed first. During loading this
    // call would overwrite a streamed Connected value with false.
    if (!(ComponentState() & csLoading))
        SetConnected(false);
    FDriverName = Value;
}

QString TADConnection::DatabaseText() const {
    const QString database = FParams->Values(u"Database"_s);
    if (FDriverName.compare(u"PG"_s, Qt::CaseInsensitive) != 0 || database.contains(u'='))
        return database;
    static const std::pair<QString, QString> keywords[] = {
        {u"Server"_s, u"host"_s}, {u"Port"_s, u"port"_s}, {u"Database"_s, u"dbname"_s},
        {u"User_Name"_s, u"user"_s}, {u"Password"_s, u"password"_s}};
    QStringList parts;
    // Empty parameters are left out, so libpq applies its own defaults. Server=db1 and
    // Database=shop give host=db1 dbname=shop.
    for (const auto& [param, keyword] : keywords)
        if (const QString value = FParams->Values(param); !value.isEmpty())
            parts << keyword + u'=' + ConnInfoValue(value);
    return parts.join(u' ');
}

void TADConnection::SetConnected(bool Value) {
    if (ComponentState() & csLoading) {
        FStreamedConnected = Value;
        return;
    }
    if (Value == Connected())
        return;
    if (Value) {
        BeforeConnect(this);
        // Checked after BeforeConnect, so a handler can still supply the driver name.
        if (FDriverName.isEmpty())
            throw EDatabaseError(u"%1: the driver name is not set"_s.arg(Name()));
        // If opening throws, FConnection stays null and AfterConnect does not run.
        FConnection = TSqlConnection::Open(FDriverName, DatabaseText());
        AfterConnect(this);
    } else {
        BeforeDisconnect(this);
        FConnection.reset();
        AfterDisconnect(this);
    }
}

void TADConnection::Loaded() {
    TComponent::Loaded();
    if (FStreamedConnected)
        SetConnected(true);
}

TSqlConnection& TADConnection::SqlConnection() {
    SetConnected(true);
    return *FConnection;
}

void TADConnection::StartTransaction() { SqlConnection().StartTransaction(); }

void TADConnection::Commit() { SqlConnection().Commit(); }

void TADConnection::Rollback() { SqlConnection().Rollback(); }

qint64 TADConnection::ExecSQL(const QString& SQL) { return SqlConnection().Exec(SQL); }

}  // namespace vcl
