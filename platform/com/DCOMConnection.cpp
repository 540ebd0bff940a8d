#include "platform/com/DCOMConnection.h"

#include "platform/com/ComRegistry.h"
#include "platform/com/Transport.h"

using namespace Qt::StringLiterals;

namespace vcl {

TDCOMConnection::TDCOMConnection(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"OnBeforeConnect"_s, OnBeforeConnect);
    RegisterEvent(u"OnAfterConnect"_s, OnAfterConnect);
    RegisterEvent(u"OnBeforeDisconnect"_s, OnBeforeDisconnect);
    RegisterEvent(u"OnAfterDisconnect"_s, OnAfterDisconnect);
}

TDCOMConnection::~TDCOMConnection() {
    Destroying();
    FAppServer = {};  // no events while going
}

void TDCOMConnection::SetConnected(bool Value) {
    if (ComponentState() & csLoading) {
        FStreamedConnected = Value;
        return;
    }
    if (Value == Connected()) return;
    if (Value) {
        OnBeforeConnect(this);
        DoConnect();
        OnAfterConnect(this);
    } else {
        OnBeforeDisconnect(this);
        DoDisconnect();
        OnAfterDisconnect(this);
    }
}

void TDCOMConnection::Loaded() {
    TComponent::Loaded();
    if (FStreamedConnected) SetConnected(true);
}

void TDCOMConnection::SetComputerName(const QString& Value) {
    if (Value == FComputerName) return;
    if (!(ComponentState() & csLoading)) SetConnected(false);
    FComputerName = Value;
}

QString TDCOMConnection::ServerGUID() const { return FServerGUID.IsEmpty() ? QString() : GUIDToString(FServerGUID); }

void TDCOMConnection::SetServerGUID(const QString& Value) {
    if (!(ComponentState() & csLoading)) SetConnected(false);
    if (Value.isEmpty()) {
        FServerGUID = GUID_NULL;
        return;
    }
    FServerGUID = StringToGUID(Value);
    QString progID;
    if (ProgIDFromCLSID(FServerGUID, progID) == S_OK) FServerName = progID;
}

void TDCOMConnection::SetServerName(const QString& Value) {
    if (Value == FServerName) return;
    if (!(ComponentState() & csLoading)) {
        SetConnected(false);
        if (CLSIDFromProgID(Value, FServerGUID) != S_OK) FServerGUID = GUID_NULL;
    }
    FServerName = Value;
}

TDispatchRef TDCOMConnection::AppServer() {
    SetConnected(true);
    return FAppServer;
}

TGUID TDCOMConnection::ServerCLSID() const {
    if (!FServerGUID.IsEmpty()) return FServerGUID;
    if (FServerName.isEmpty())
        throw Exception(u"Cannot connect, %1 must contain a valid ServerName or ServerGUID"_s.arg(Name()));
    TGUID id;
    OleCheck(CLSIDFromProgID(FServerName, id));
    return id;
}

void TDCOMConnection::DoConnect() { FAppServer = TDispatchRef(CreateRemoteComObject(FComputerName, ServerCLSID())); }

void TDCOMConnection::DoDisconnect() { FAppServer = {}; }

}  // namespace vcl
