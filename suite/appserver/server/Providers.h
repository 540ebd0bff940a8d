#pragma once
#include "platform/db/DataPacket.h"
#include "platform/sql/SqlDriver.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TProviderParam {
    QString Name;
    vcl::Variant Value;
};
using TProviderParams = std::vector<TProviderParam>;

// A delta row the server could not apply: the index of its row in the delta (the original row of
// a modified pair) and the database's reason.
struct TApplyError {
    int Row;
    QString Message;
};

// Runs a statement a client sent: exactly one SELECT, read-only. Raises ERemoteCallError naming
// Caller for anything else.
vcl::TSqlResult QueryClientSelect(vcl::TSqlConnection& Database, const QString& Sql, const vcl::TSqlParams& Params,
                                  const QString& Caller);

// The server's dataset providers by name. Those that run the client's command text take exactly
// one SELECT with bound parameters and run it read-only; the others have statements of their own
// over the parameters they publish. Deltas apply to the table of an updatable provider, each row
// found by its original key values.
class TServerProviders {
public:
    explicit TServerProviders(vcl::TSqlConnection& Database) : FDb(Database) {}

    static QStringList ProviderNames();

    vcl::TDataPacket GetRecords(const QString& Provider, const QString& CommandText, const TProviderParams& Params);
    TProviderParams GetParams(const QString& Provider) const;
    // Applies every row it can; with MaxErrors >= 0 more errors than that undo the whole delta.
    std::vector<TApplyError> ApplyUpdates(const QString& Provider, const vcl::TDataPacket& Delta, int MaxErrors);

private:
    vcl::TSqlConnection& FDb;
};
