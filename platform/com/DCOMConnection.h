#pragma once
#include "platform/com/Dispatch.h"
#include "platform/rtl/Guid.h"
#include "platform/vcl/Component.h"

#include <QString>

namespace vcl {

// The connection to an application server object, addressed by class id or ProgID (each
// setter keeps the other in step through the class registry) on ComputerName (empty: this
// machine). Each connection makes its own server object.
class TDCOMConnection : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(QString ComputerName READ ComputerName WRITE SetComputerName)
    Q_PROPERTY(QString ServerGUID READ ServerGUID WRITE SetServerGUID)
    Q_PROPERTY(QString ServerName READ ServerName WRITE SetServerName)

public:
    explicit TDCOMConnection(TComponent* AOwner);
    ~TDCOMConnection() override;

    bool Connected() const { return FAppServer.Assigned(); }
    virtual void SetConnected(bool Value);
    const QString& ComputerName() const { return FComputerName; }
    void SetComputerName(const QString& Value);
    // Registry text form with braces; empty while the class id is all zeros.
    QString ServerGUID() const;
    void SetServerGUID(const QString& Value);
    const QString& ServerName() const { return FServerName; }
    void SetServerName(const QString& Value);

    // The server object; connects first when the connection is closed.
    TDispatchRef AppServer();

    TEvent<TObject*> OnBeforeConnect;
    TEvent<TObject*> OnAfterConnect;
    TEvent<TObject*> OnBeforeDisconnect;
    TEvent<TObject*> OnAfterDisconnect;

protected:
    void Loaded() override;
    virtual void DoConnect();
    virtual void DoDisconnect();

private:
    TGUID ServerCLSID() const;

    QString FComputerName;
    TGUID FServerGUID;
    QString FServerName;
    TDispatchRef FAppServer;
    bool FStreamedConnected = false;
};

}  // namespace vcl
