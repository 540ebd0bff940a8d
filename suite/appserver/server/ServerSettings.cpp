/*
 * Gathers the server's settings from the environment and the ini file, and opens database
 * connections from them. The first successful opening of a database in this process also creates
 * the schema and prepares the client role; a shared set of ready databases, guarded by a mutex,
 * lets later ones skip that. The sandbox is set on each connection before it is handed out.
 */
#include "suite/appserver/server/ServerSettings.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "suite/appserver/Schema.h"
#include "suite/appserver/server/ClientSandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <mutex>

using namespace vcl;
using namespace Qt::StringLiterals;

QString TServerSettings::SettingsFileName() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + u"/.config"_s;
    return config + u"/velkor/appserver.ini"_s;
}

TServerSettings TServerSettings::Load() {
    const TIniFile ini(SettingsFileName());
    TServerSettings s;
    // The ini value is the fallback for a variable that is not set. A variable set to an empty
    // text still wins over the file.
    s.Driver = qEnvironmentVariable("VELKOR_APPSERVER_DRIVER", ini.ReadString(u"Database"_s, u"Driver"_s, u"SQLite"_s));
    s.Database = qEnvironmentVariable("VELKOR_APPSERVER_DATABASE", ini.ReadString(u"Database"_s, u"Database"_s, {}));
    s.MailRootCertFile = qEnvironmentVariable("VELKOR_APPSERVER_MAIL_CA", ini.ReadString(u"Mail"_s, u"RootCertFile"_s, {}));
    s.ClientRole = qEnvironmentVariable("VELKOR_APPSERVER_CLIENT_ROLE", ini.ReadString(u"Database"_s, u"ClientRole"_s, {}));
    // Only the exact text 1 switches this on; "true" or "yes" leaves it off.
    s.AllowSuperuser =
        qEnvironmentVariable("VELKOR_APPSERVER_ALLOW_SUPERUSER", ini.ReadString(u"Database"_s, u"AllowSuperuser"_s, {})) ==
        u"1"_s;
    if (s.Database.isEmpty() && s.Driver.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0)
        s.Database = VelkorRoot() + u"/appserver/velkor.db"_s;
    return s;
}

std::unique_ptr<TSqlConnection> OpenServerDatabase(const TServerSettings& Settings) {
    // SQLite creates a missing database file but not its directory, so the directory has to exist
    // before the connection opens.
    if (Settings.Driver.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0)
        ForcePrivateDirectories(QFileInfo(Settings.Database).absolutePath());
    auto connection = TSqlConnection::Open(Settings.Driver, Settings.Database);
    // Once per database and process; two first connections must not race on the catalogue.
    static std::mutex lock;
    static QSet<QString> ready;
    const std::lock_guard guard(lock);
    // The driver name is upper-cased because it is compared without case elsewhere; the database
    // text counts as written.
    const QString key = Settings.Driver.toUpper() + u"|"_s + Settings.Database;
    if (!ready.contains(key)) {
        // One transaction: the schema's lock also serialises the grants of servers starting at once.
        connection->StartTransaction();
        try {
            CreateSchema(*connection);
            PrepareClientRole(*connection, Settings.ClientRole, Settings.AllowSuperuser);
            connection->Commit();
        } catch (...) {
            // The key is not yet in the set here, so after a failure the next connection tries the
            // whole preparation again.
            connection->Rollback();
            throw;
        }
        ready.insert(key);
    }
    // This comes after the schema work, which therefore runs outside the sandbox, and it also
    // covers connections that skipped that work.
    connection->SetSandbox(ClientSandbox(Settings.ClientRole));
    return connection;
}
