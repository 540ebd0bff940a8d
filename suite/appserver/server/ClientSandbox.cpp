/*
 * Limits what client queries may read to the suite's tables without their secret columns.
 * ClientSandbox describes that limit as a TSqlSandbox, and PrepareClientRole writes it into
 * PostgreSQL as grants to the role. Both draw on SuiteTables and SecretColumns, so the two stay in
 * step.
 */
#include "suite/appserver/server/ClientSandbox.h"

#include "platform/rtl/Exceptions.h"
#include "suite/appserver/Schema.h"

#include <QRegularExpression>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Role and schema names go into GRANT statements: plain identifiers only.
QString Identifier(const QString& Name, const QString& What) {
    // One character plus up to 62 more makes 63, the longest name PostgreSQL keeps by default.
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]{0,62}$"_s);
    if (!plain.match(Name).hasMatch())
        throw EDatabaseError(u"El nombre de %1 \"%2\" no es un identificador simple."_s.arg(What, Name));
    return Name;
}

bool Secret(const TTableDef& Table, const char* Column) {
    return SecretColumns().contains(QLatin1StringView(Table.Name) + u"."_s + QLatin1StringView(Column),
                                    Qt::CaseInsensitive);
}

}  // namespace

// Entries read TABLE.COLUMN and must match the names in SuiteTables, apart from case; a column not
// listed here is granted to clients.
QStringList SecretColumns() { return {u"GN_SESIO.TOK_SESI"_s, u"GN_USUAR.PAS_MBOX"_s, u"GN_USUAR.CLA_USUA"_s}; }

TSqlSandbox ClientSandbox(const QString& Role) {
    TSqlSandbox sandbox;
    for (const TTableDef& t : SuiteTables()) sandbox.Tables << QLatin1StringView(t.Name);
    sandbox.SecretColumns = SecretColumns();
    sandbox.Role = Role;
    return sandbox;
}

void PrepareClientRole(TSqlConnection& Db, const QString& Role, bool AllowSuperuser) {
    // Other engines return before the role is checked, so it may be empty there.
    if (Db.DriverName() != u"PG"_s) return;
    if (!AllowSuperuser && Db.Query(u"SELECT rolsuper FROM pg_roles WHERE rolname = current_user"_s).Rows.at(0)[0].AsBoolean())
        throw EDatabaseError(u"El servidor de aplicaciones no se conecta como superusuario de PostgreSQL: use un rol "
                             "propio (o AllowSuperuser=1 en [Database] si de verdad lo quiere)."_s);
    if (Role.isEmpty())
        throw EDatabaseError(u"Falta el rol de las consultas de los clientes: ClientRole en [Database] o "
                             "VELKOR_APPSERVER_CLIENT_ROLE."_s);
    const QString role = Identifier(Role, u"rol"_s);
    const QString schema = Identifier(Db.Query(u"SELECT current_schema()"_s).Rows.at(0)[0].AsString(), u"esquema"_s);
    Db.Exec(u"GRANT USAGE ON SCHEMA %1 TO %2"_s.arg(schema, role));
    for (const TTableDef& t : SuiteTables()) {
        const QString table = QLatin1StringView(t.Name);
        QStringList open;
        for (const TColumnDef& c : t.Columns)
            if (!Secret(t, c.Name)) open << QLatin1StringView(c.Name);
        // GRANT only adds, so older rights go first: a table-wide SELECT left in place would still
        // expose the secret columns.
        Db.Exec(u"REVOKE ALL ON %1 FROM %2"_s.arg(table, role));
        Db.Exec(u"GRANT SELECT (%1) ON %2 TO %3"_s.arg(open.join(u", "_s), table, role));
    }
}
