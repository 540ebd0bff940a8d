#pragma once
#include "platform/sql/SqlDriver.h"

#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace vcl {

// SQLite: a database file in WAL mode with a busy timeout, so connections of several threads
// or processes share it. Dates are stored as ISO text.
class TSqliteConnection : public TSqlConnection {
public:
    explicit TSqliteConnection(const QString& FileName);
    ~TSqliteConnection() override;

    QString DriverName() const override { return QStringLiteral("SQLite"); }
    qint64 Exec(const QString& Sql, const TSqlParams& Params = {}) override;
    TSqlResult Query(const QString& Sql, const TSqlParams& Params = {}) override;
    TSqlResult QueryReadOnly(const QString& Sql, const TSqlParams& Params = {}) override;
    bool IsSingleStatement(const QString& Sql) override;
    bool InTransaction() const override;

protected:
    void ExecControl(const QString& Sql) override;
    // Takes the write lock at once: a deferred transaction that upgrades later can fail busy
    // without waiting.
    QString BeginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

private:
    struct TFinalizer {
        void operator()(sqlite3_stmt* Statement) const;
    };
    using TStatement = std::unique_ptr<sqlite3_stmt, TFinalizer>;

    TStatement Compile(const QString& Sql, QStringList& Names);
    TStatement Prepare(const QString& Sql, const TSqlParams& Params);
    TSqlResult Fetch(sqlite3_stmt* Statement, TAnswerMeter* Meter = nullptr);
    TSqlResult QuerySandboxed(const QString& Sql, const TSqlParams& Params, const TSqlSandbox& Sandbox);
    bool Step(sqlite3_stmt* Statement);
    [[noreturn]] void FailEngine();

    sqlite3* FDb = nullptr;
};

}  // namespace vcl
