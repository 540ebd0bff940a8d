#pragma once
#include "platform/db/DataPacket.h"
#include "platform/db/Params.h"
#include "platform/vcl/Component.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vcl {

// A change of a delta that the provider did not apply.
struct TUpdateErrorInfo {
    // The change's row in the delta packet: its first row, which for a modification is the row
    // of original values (RowState rsOriginal).
    int RowIndex = 0;
    int ErrorCode = 0;
    QString Message;  // the server's text, shown to the user as it stands
    // The record as the server holds it now, by the delta's field order; empty when unknown
    // (a deleted or never-found record).
    std::vector<Variant> CurValues;

    friend bool operator==(const TUpdateErrorInfo&, const TUpdateErrorInfo&) = default;
};

struct TApplyUpdatesResult {
    int ErrorCount = 0;                    // changes not applied
    std::vector<TUpdateErrorInfo> Errors;  // one per change not applied, in delta order
};

// The provider side of the protocol, as a client dataset reaches it through its remote server:
// every call names the provider (a dataset provider of the server, "DtsPGnNotas"). Datasets travel
// as data packets; over a process boundary as their XML (ReadDataPacket/WriteDataPacket) and the
// parameter lists and update errors as variants (PackParams, PackUpdateErrors).
//
// Failures (an unknown provider, a statement the server refuses, a lost connection) raise
// EDatabaseError with the server's message; a change the server refuses inside ApplyUpdates is
// not a failure of the call but an entry of its answer.
class IAppServerProvider {
public:
    virtual ~IAppServerProvider() = default;

    // The names of the providers the server exports.
    virtual QStringList GetProviderNames() = 0;

    // Runs the provider's dataset with CommandText (empty: the provider's own) and the input
    // parameters of Params, and answers all its records with full metadata. Output parameters
    // come back in Params.
    virtual TDataPacket GetRecords(const QString& ProviderName, const QString& CommandText, TParamList& Params) = 0;

    // Applies the changes of Delta (a packet with DATASET_DELTA="1", RowState on every row) in
    // order, as one transaction. Once more than MaxErrors changes have failed (MaxErrors -1: no
    // limit) it stops, applies none of the changes and reports no further ones. The answer counts
    // the changes that failed and names each with the server's message.
    virtual TApplyUpdatesResult ApplyUpdates(const QString& ProviderName, const TDataPacket& Delta, int MaxErrors) = 0;

    // The parameters of the provider's dataset (names, types, current values).
    virtual TParamList GetParams(const QString& ProviderName) = 0;

    // Runs CommandText (empty: the provider's own) without answering records; output parameters
    // come back in Params.
    virtual void Execute(const QString& ProviderName, const QString& CommandText, TParamList& Params) = 0;
};

// Update errors as one variant for late-bound calls: an array with one element per error, each
// an array [RowIndex, ErrorCode, Message, CurValues] (CurValues a variant array, or Empty).
// Unpacking raises EDatabaseError for a variant of another shape.
Variant PackUpdateErrors(const std::vector<TUpdateErrorInfo>& Errors);
std::vector<TUpdateErrorInfo> UnpackUpdateErrors(const Variant& Packed);

// A connection component through which client datasets reach the providers of an application
// server (RemoteServer of a client dataset). Descendants connect in DoConnect and answer the
// server's provider interface while connected.
class TCustomRemoteServer : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)

public:
    explicit TCustomRemoteServer(TComponent* AOwner);
    ~TCustomRemoteServer() override;

    bool Connected() const;
    // While loading from a resource the value is kept and applied in Loaded. Connecting runs
    // BeforeConnect, DoConnect, AfterConnect; disconnecting the Disconnect pair around DoDisconnect.
    virtual void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // The provider interface of the server, connecting first when needed. Never null.
    IAppServerProvider* GetServer();

    TEvent<TObject*> BeforeConnect;
    TEvent<TObject*> AfterConnect;
    TEvent<TObject*> BeforeDisconnect;
    TEvent<TObject*> AfterDisconnect;

protected:
    void Loaded() override;
    // Connects; raises on failure (the component stays disconnected).
    virtual void DoConnect() = 0;
    virtual void DoDisconnect() = 0;
    // True while DoConnect's connection holds.
    virtual bool GetConnected() const = 0;
    // The connected server's provider interface.
    virtual IAppServerProvider* GetProviderInterface() = 0;

private:
    bool FStreamedConnected = false;
};

}  // namespace vcl
