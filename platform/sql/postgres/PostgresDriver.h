#pragma once
#include "platform/sql/SqlDriver.h"

struct pg_conn;
struct pg_result;

namespace vcl {

// PostgreSQL through libpq. Inside a transaction each statement runs under a savepoint, so a
// failing statement leaves the transaction usable, as on SQLite.
class TPostgresConnection : public TSqlConnection {
public:
    explicit TPostgresConnection(const QString& ConnectionString);
    ~TPostgresConnection() override;

    QString DriverName() const override { return QStringLiteral("PG"); }
    qint64 Exec(const QString& Sql, const TSqlParams& Params = {}) override;
    TSqlResult Query(const QString& Sql, const TSqlParams& Params = {}) override;
    // Runs inside a READ ONLY transaction (a savepoint when one is open), always rolled back.
    TSqlResult QueryReadOnly(const QString& Sql, const TSqlParams& Params = {}) override;
    bool IsSingleStatement(const QString& Sql) override;
    bool InTransaction() const override;

protected:
    void ExecControl(const QString& Sql) override;
    void CheckCommittable() override;

private:
    struct TClearer {
        void operator()(pg_result* Result) const;
    };
    using TResult = std::unique_ptr<pg_result, TClearer>;

    struct TStatement;

    TResult Run(const QString& Sql, const TSqlParams& Params);
    TStatement Statement(const QString& Sql, const TSqlParams& Params);
    TResult Send(const QString& Sql, const TSqlParams& Params);
    TSqlResult Fetch(pg_result* Result) const;
    static void AddColumns(TSqlResult& Into, pg_result* Result);
    static void AppendRows(TSqlResult& Into, pg_result* Result, TAnswerMeter* Meter = nullptr);
    TSqlResult FetchMetered(const QString& Sql, const TSqlParams& Params, TAnswerMeter& Meter);
    void Abandon();
    void EnterSandbox(const TSqlSandbox& Sandbox);
    QString ResultError(pg_result* Result) const;  // empty when the statement succeeded

    pg_conn* FConn = nullptr;
};

}  // namespace vcl
