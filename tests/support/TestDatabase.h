#pragma once
#include "platform/sql/SqlDriver.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway database on one engine: a file in a temporary folder for "SQLite", a fresh schema
// on the test server for "PG" (dropped again with the object), owned by a login role of its own
// that is no superuser, as a deployment's server role, with a client role it may switch to.
// The PostgreSQL server comes from the environment variable VELKOR_PG_CONNINFO, else from the
// ctest fixture "postgres".
class TTestDatabase {
public:
    explicit TTestDatabase(const QString& DriverName);
    ~TTestDatabase();

    // Why the engine cannot be used here; empty when it can.
    const QString& SkipReason() const { return FSkipReason; }
    const QString& DriverName() const { return FDriverName; }
    const QString& Database() const { return FDatabase; }
    const QString& ClientRole() const { return FClientRole; }
    // PG: the same schema through the test server's superuser.
    const QString& SuperuserDatabase() const { return FSuperuser; }
    std::unique_ptr<vcl::TSqlConnection> Connect() const;

private:
    QString FDriverName;
    QString FDatabase;
    QString FSkipReason;
    QString FSchema;
    QString FClientRole;
    QString FSuperuser;
    QTemporaryDir FFolder;
    std::unique_ptr<vcl::TSqlConnection> FAdmin;
};
