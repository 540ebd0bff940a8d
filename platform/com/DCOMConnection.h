#pragma once
#include "platform/com/Dispatch.h"
#include "platform/db/Provider.h"
#include "platform/rtl/Guid.h"

#include <QString>

namespace vcl {

// The connection to an application server object, addressed by class id or ProgID (each
// setter keeps the other in step through the class registry) on ComputerName (empty: this
// machine). Each connection makes its own server object. Client datasets on it reach the
// server's providers through the AS_ methods of the same object.
class TDCOMConnection : public TCustomRemoteServer, public IAppServerProvider {
    Q_OBJECT
    Q_PROPERTY(QString ComputerName READ ComputerName WRITE SetComputerName)
    Q_PROPERTY(QString ServerGUID READ ServerGUID WRITE SetServerGUID)
    Q_PROPERTY(QString ServerName READ ServerName WRITE SetServerName)

public:
    explicit TDCOMConnection(TComponent* AOwner);
    ~TDCOMConnection() override;

    const QString& ComputerName() const { return FComputerName; }
    void SetComputerName(const QString& Value);
    // Registry text form with braces; empty while the class id is all zeros.
    QString ServerGUID() const;
    void SetServerGUID(const QString& Value);
    const QString& ServerName() const { return FServerName; }
    void SetServerName(const QString& Value);

    // The server object; connects first when the connection is closed.
    TDispatchRef AppServer();

    QStringList GetProviderNames() override;
    TDataPacket GetRecords(const QString& ProviderName, const QString& CommandText, TParamList& Params) override;
    TApplyUpdatesResult ApplyUpdates(const QString& ProviderName, const TDataPacket& Delta, int MaxErrors) override;
    TParamList GetParams(const QString& ProviderName) override;
    void Execute(const QString& ProviderName, const QString& CommandText, TParamList& Params) override;

protected:
    void DoConnect() override;
    void DoDisconnect() override;
    bool GetConnected() const override { return FAppServer.Assigned(); }
    IAppServerProvider* GetProviderInterface() override { return this; }

private:
    TGUID ServerCLSID() const;
    // A provider call; the server's refusals come back as EDatabaseError with its text.
    Variant ProviderCall(const QString& Method, TVariantArgs Args);

    QString FComputerName;
    TGUID FServerGUID;
    QString FServerName;
    TDispatchRef FAppServer;
};

}  // namespace vcl
