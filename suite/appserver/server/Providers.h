#pragma once
#include "platform/db/DataPacket.h"
#include "platform/db/Provider.h"
#include "platform/sql/SqlDriver.h"
#include "suite/appserver/server/SessionPolicy.h"

#include <QString>
#include <QStringList>
#include <vector>

// Runs a statement a client sent: exactly one SELECT, read-only. Raises ERemoteCallError naming
// Caller for anything else.
vcl::TSqlResult QueryClientSelect(vcl::TSqlConnection& Database, const QString& Sql, const vcl::TSqlParams& Params,
                                  const QString& Caller);

// The server's dataset providers by name. Those that run the client's command text take exactly
// one SELECT with bound parameters and run it read-only; the others have statements of their own
// over the parameters they publish. Deltas apply to the table of an updatable provider, each row
// found by its original key values. Everything needs a session; what a session may read and
// change is the policy's to say.
class TServerProviders {
public:
    TServerProviders(vcl::TSqlConnection& Database, const TSessionPolicy& Policy) : FDb(Database), FPolicy(Policy) {}

    static QStringList ProviderNames();

    vcl::TDataPacket GetRecords(const QString& Provider, const QString& CommandText, const vcl::TParamList& Params);
    vcl::TParamList GetParams(const QString& Provider) const;
    // Applies the rows in order, each failure an entry of the answer; once more than MaxErrors
    // (when not -1) have failed it stops and undoes the whole delta.
    vcl::TApplyUpdatesResult ApplyUpdates(const QString& Provider, const vcl::TDataPacket& Delta, int MaxErrors);

private:
    vcl::TSqlConnection& FDb;
    const TSessionPolicy& FPolicy;
};
