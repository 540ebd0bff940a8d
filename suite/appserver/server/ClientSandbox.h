#pragma once
#include "platform/sql/SqlDriver.h"

#include <QString>
#include <QStringList>

// The columns no client statement is answered: session tokens, mailbox passwords, password hashes.
QStringList SecretColumns();

// The sandbox of the statements clients send: the suite's tables without their secret columns,
// under Role on PostgreSQL.
vcl::TSqlSandbox ClientSandbox(const QString& Role);

// PostgreSQL: refuses a connection as a superuser unless AllowSuperuser, and a missing client
// role; grants that role SELECT on the suite's tables, secret columns left out.
void PrepareClientRole(vcl::TSqlConnection& Db, const QString& Role, bool AllowSuperuser);
