#pragma once
#include "platform/db/DataSetProvider.h"
#include "platform/db/Provider.h"

namespace vcl {

class TDataSetProvider;

// A remote server inside the process: its providers are the dataset providers among its
// owner's components (its own when it has no owner), found by name.
class TLocalConnection : public TCustomRemoteServer, public IAppServerProvider {
    Q_OBJECT

public:
    explicit TLocalConnection(TComponent* AOwner);
    ~TLocalConnection() override;

    QStringList GetProviderNames() override;
    TDataPacket GetRecords(const QString& ProviderName, const QString& CommandText, TParamList& Params) override;
    TApplyUpdatesResult ApplyUpdates(const QString& ProviderName, const TDataPacket& Delta, int MaxErrors) override;
    TParamList GetParams(const QString& ProviderName) override;
    void Execute(const QString& ProviderName, const QString& CommandText, TParamList& Params) override;

protected:
    void DoConnect() override { FConnected = true; }
    void DoDisconnect() override { FConnected = false; }
    bool GetConnected() const override { return FConnected; }
    IAppServerProvider* GetProviderInterface() override { return this; }

private:
    QList<TDataSetProvider*> Providers() const;
    TDataSetProvider* ProviderByName(const QString& Name) const;

    bool FConnected = false;
};

}  // namespace vcl
