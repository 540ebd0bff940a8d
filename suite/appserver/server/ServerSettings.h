#pragma once
#include "platform/sql/SqlDriver.h"

#include <QString>
#include <memory>

// Where the application server keeps its data. From the environment first:
//   VELKOR_APPSERVER_DRIVER    "SQLite" (default) or "PG"
//   VELKOR_APPSERVER_DATABASE  the SQLite file path, or a libpq connection string for "PG"
// then from the settings file $XDG_CONFIG_HOME/velkor/appserver.ini (~/.config when unset),
// section [Database], keys Driver and Database; the SQLite default is
// <VELKOR_ROOT>/appserver/velkor.db. On PostgreSQL the clients' statements run under the role
// VELKOR_APPSERVER_CLIENT_ROLE (key ClientRole), and a superuser connection is refused unless
// VELKOR_APPSERVER_ALLOW_SUPERUSER (key AllowSuperuser) is 1.
// The slips it mails check the SMTP server's certificate against the system's roots, or against
// the certificate file of VELKOR_APPSERVER_MAIL_CA (section [Mail], key RootCertFile).
struct TServerSettings {
    QString Driver;
    QString Database;
    QString ClientRole;
    bool AllowSuperuser = false;
    QString MailRootCertFile;

    static TServerSettings Load();
    static QString SettingsFileName();
};

// A connection of its own for one server object, with the schema in place and the clients'
// statements in their sandbox.
std::unique_ptr<vcl::TSqlConnection> OpenServerDatabase(const TServerSettings& Settings);
