/*
 * Connects to an application server object and forwards provider requests to its AS_ methods.
 * Changing the address closes an open connection, so the next AppServer call connects to the new
 * one. DoConnect resolves the class id and stores the object in FAppServer, whose assignment is
 * what counts as connected. Requests travel through ProviderCall, which connects on demand, with
 * parameters packed into Variants and unpacked again after the call.
 */
#include "platform/com/DCOMConnection.h"

#include "platform/com/ComRegistry.h"
#include "platform/com/Transport.h"
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"

using namespace Qt::StringLiterals;

namespace vcl {

TDCOMConnection::TDCOMConnection(TComponent* AOwner) : TCustomRemoteServer(AOwner) {}

TDCOMConnection::~TDCOMConnection() { FAppServer = {}; }  // no events while going

void TDCOMConnection::SetComputerName(const QString& Value) {
    if (Value == FComputerName) return;
    // While the component loads, properties arrive one after another, and setting them must not
    // touch the connection.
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
        // An unknown ProgID clears the class id, so a stale one cannot win over the new name in
        // ServerCLSID. During loading the stored id is left alone.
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
    // The name is resolved again at connect time, so a class registered after the name was set is
    // found.
    OleCheck(CLSIDFromProgID(FServerName, id));
    return id;
}

void TDCOMConnection::DoConnect() { FAppServer = TDispatchRef(CreateRemoteComObject(FComputerName, ServerCLSID())); }

void TDCOMConnection::DoDisconnect() { FAppServer = {}; }

Variant TDCOMConnection::ProviderCall(const QString& Method, TVariantArgs Args) {
    // Connecting stays outside the try block, so its errors keep their own type. The local
    // reference keeps the object alive if the connection closes during the call.
    const TDispatchRef server = AppServer();
    try {
        return server.Invoke(Method, std::move(Args));
    } catch (const EOleError& E) {
        throw EDatabaseError(E.Message());
    }
}

QStringList TDCOMConnection::GetProviderNames() {
    const Variant names = ProviderCall(u"AS_GetProviderNames"_s, {});
    QStringList list;
    if (VarIsArray(names))
        for (int i = VarArrayLowBound(names); i <= VarArrayHighBound(names); ++i) list << names[i].AsString();
    return list;
}

TDataPacket TDCOMConnection::GetRecords(const QString& ProviderName, const QString& CommandText, TParamList& Params) {
    Variant provider = ProviderName, command = CommandText, params = PackParams(Params);
    const Variant packet = ProviderCall(u"AS_GetRecords"_s, {provider, command, params});
    // The argument is passed by reference, so params now holds what the server left in it.
    Params = UnpackParams(params);
    return ReadDataPacket(packet.AsString().toUtf8());
}

TApplyUpdatesResult TDCOMConnection::ApplyUpdates(const QString& ProviderName, const TDataPacket& Delta,
                                                  int MaxErrors) {
    Variant provider = ProviderName, delta = QString::fromUtf8(WriteDataPacket(Delta)), max = MaxErrors, count = 0;
    const Variant errors = ProviderCall(u"AS_ApplyUpdates"_s, {provider, delta, max, count});
    // The server reports the error count through the fourth argument and the error rows as the
    // result.
    return {count.AsInteger(), UnpackUpdateErrors(errors)};
}

TParamList TDCOMConnection::GetParams(const QString& ProviderName) {
    Variant provider = ProviderName;
    return UnpackParams(ProviderCall(u"AS_GetParams"_s, {provider}));
}

void TDCOMConnection::Execute(const QString& ProviderName, const QString& CommandText, TParamList& Params) {
    Variant provider = ProviderName, command = CommandText, params = PackParams(Params);
    ProviderCall(u"AS_Execute"_s, {provider, command, params});
    Params = UnpackParams(params);
}

}  // namespace vcl
