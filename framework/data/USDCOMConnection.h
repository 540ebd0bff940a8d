#pragma once
#include "platform/com/DCOMConnection.h"
#include "platform/rtl/Guid.h"

#include <QString>

// The connection to the application server. It also carries the class id and ProgID of the
// .NET kind of server (each set from the other through the class registry) and its public key
// token; it connects with the inherited pair only.
class SDCOMConnection : public vcl::TDCOMConnection {
    Q_OBJECT
    Q_PROPERTY(QString ServerGUIDNet READ ServerGUIDNet WRITE SetServerGUIDNet)
    Q_PROPERTY(QString ServerNameNet READ ServerNameNet WRITE SetServerNameNet)
    Q_PROPERTY(QString PublicKeyToken READ PublicKeyToken WRITE SetPublicKeyToken)

public:
    using TDCOMConnection::TDCOMConnection;

    // A failure to connect or disconnect names the computer and the server.
    void SetConnected(bool Value) override;

    // Registry text form with braces; empty while the class id is all zeros.
    QString ServerGUIDNet() const;
    void SetServerGUIDNet(const QString& Value);
    const QString& ServerNameNet() const { return FServerName; }
    void SetServerNameNet(const QString& Value);
    const QString& PublicKeyToken() const { return FPublicKeyToken; }
    void SetPublicKeyToken(const QString& Value) { FPublicKeyToken = Value; }

private:
    bool Loading() const { return ComponentState() & vcl::csLoading; }

    vcl::TGUID FServerGUID;
    QString FServerName;
    QString FPublicKeyToken;
};
