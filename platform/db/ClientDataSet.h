#pragma once
#include "platform/db/DataPacket.h"
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataSet.h"
#include "platform/db/Params.h"
#include "platform/db/Provider.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

namespace DBClient {
Q_NAMESPACE
enum TUpdateKind { ukModify, ukInsert, ukDelete };
Q_ENUM_NS(TUpdateKind)
enum TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
Q_ENUM_NS(TReconcileAction)
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
Q_ENUM_NS(TUpdateStatus)
}  // namespace DBClient

using namespace DBClient;

// A change the application server refused, with its message and the record concerned.
class EReconcileError : public EDatabaseError {
public:
    EReconcileError(const QString& Message, int ErrorCode, TUpdateKind UpdateKind, std::vector<TPacketField> Fields,
                    std::vector<Variant> OldValues, std::vector<Variant> NewValues, std::vector<Variant> CurValues);
    QString ClassName() const override { return QStringLiteral("EReconcileError"); }

    int ErrorCode() const { return FErrorCode; }
    TUpdateKind UpdateKind() const { return FUpdateKind; }
    const std::vector<TPacketField>& Fields() const { return FFields; }
    // By field order: the record before the change (empty for an insert), after it (empty for a
    // delete), and as the server holds it now (empty when the server did not say).
    const std::vector<Variant>& OldValues() const { return FOldValues; }
    const std::vector<Variant>& NewValues() const { return FNewValues; }
    const std::vector<Variant>& CurValues() const { return FCurValues; }

private:
    int FErrorCode;
    TUpdateKind FUpdateKind;
    std::vector<TPacketField> FFields;
    std::vector<Variant> FOldValues;
    std::vector<Variant> FNewValues;
    std::vector<Variant> FCurValues;
};

class TCustomClientDataSet;
using TReconcileErrorEvent = TEvent<TCustomClientDataSet*, EReconcileError*, TUpdateKind, TReconcileAction&>;

// A dataset held in memory with a log of its changes: filled from a data packet (Data, a file,
// or a provider of an application server through RemoteServer) or made empty by CreateDataSet,
// and sending its changes back as a delta (ApplyUpdates).
class TCustomClientDataSet : public TDataSet {
    Q_OBJECT
    Q_PROPERTY(QString CommandText READ CommandText WRITE SetCommandText)
    Q_PROPERTY(QString ProviderName READ ProviderName WRITE SetProviderName)
    Q_PROPERTY(vcl::TCustomRemoteServer* RemoteServer READ RemoteServer WRITE SetRemoteServer)
    Q_PROPERTY(vcl::TParams* Params READ Params WRITE SetParams)
    Q_PROPERTY(bool LogChanges READ LogChanges WRITE SetLogChanges)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TCustomClientDataSet(TComponent* AOwner);
    ~TCustomClientDataSet() override;

    const QString& CommandText() const { return FCommandText; }
    // Takes the text's ":NAME" markers as the parameter list (values of names that stay are kept).
    virtual void SetCommandText(const QString& Value);
    const QString& ProviderName() const { return FProviderName; }
    void SetProviderName(const QString& Value);
    TCustomRemoteServer* RemoteServer() const { return FRemoteServer; }
    void SetRemoteServer(TCustomRemoteServer* Value);
    TParams* Params() const { return FParams.get(); }
    void SetParams(TParams* Value) { FParams->Assign(Value); }
    bool LogChanges() const { return FLogChanges; }
    void SetLogChanges(bool Value) { FLogChanges = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool CanModify() const override { return !FReadOnly; }

    // An empty dataset of FieldDefs, or of the persistent fields when FieldDefs is empty.
    void CreateDataSet();
    // Drops every record and the change log.
    void EmptyDataSet();

    // The records and pending changes as a data packet (rows with RowState for the changes).
    // Setting one replaces the dataset's contents and opens it; a packet that does not read, or
    // whose fields do not fit the persistent fields, raises and leaves the dataset as it was.
    TDataPacket DataPacket() const;
    void SetDataPacket(const TDataPacket& Packet);
    // The packet as XML: Data holds its UTF-8 bytes (one character per byte); Null clears.
    Variant Data() const;
    void SetData(const Variant& Value);
    QString XMLData() const;
    void SetXMLData(const QString& Value);
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;

    // The change log: one entry per posted edit, insert or delete.
    qint64 ChangeCount() const;
    // The pending changes, one per changed record, as a delta packet.
    TDataPacket Delta() const;
    QByteArray DeltaXML() const;
    void MergeChangeLog();
    void CancelUpdates();
    // Undoes the last entry; with FollowChange the cursor goes to the record it concerned.
    bool UndoLastChange(bool FollowChange);
    // Undoes every change of the current record.
    void RevertRecord();
    TUpdateStatus UpdateStatus() const;

    // Sends the delta to the provider; answers the number of changes it refused. Each refused
    // change goes to OnReconcileError (raSkip when none is assigned); applied ones leave the log.
    virtual int ApplyUpdates(int MaxErrors);
    void FetchParams();
    void Execute();

    TReconcileErrorEvent OnReconcileError;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override { return int(FView.size()); }
    const TRecordValues& InternalRecord(int Position) const override;
    int InternalPost(bool Inserting, int Position, const TRecordValues& Values) override;
    void InternalDelete() override;
    TBookmark InternalBookmark(int Position) const override;
    int InternalBookmarkPosition(const TBookmark& Bookmark) const override;
    void InternalRefilter() override;
    void InternalRefresh() override;
    int InternalLocate(const QList<TField*>& Fields, const TRecordValues& Values, TLocateOptions Options) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    struct TRecord {
        quint64 Id = 0;
        TRecordValues Values;
        std::shared_ptr<const TRecordValues> Original;  // before its first logged change
        TUpdateStatus Status = usUnmodified;
        int View = -1;  // its position among the visible records
    };
    struct TChange {
        quint64 Id;
        TUpdateKind Kind;
        TRecordValues Before;
        TUpdateStatus StatusBefore;
        std::shared_ptr<const TRecordValues> OriginalBefore;
        std::unique_ptr<TRecord> Deleted;  // the removed record and the one after it in storage
        quint64 NextId = 0;
    };
    struct TStore {
        std::vector<TPacketField> Fields;
        std::vector<std::unique_ptr<TRecord>> Records;  // storage order
        std::vector<TRecord*> ById{nullptr};  // by Id, null once a record is gone; ids start at 1
        std::vector<TChange> Log;
    };
    // Where each change went in a delta: its record and first row.
    struct TDeltaEntry {
        quint64 Id;
        TUpdateKind Kind;
        int Row;
    };
    // Stored records by the values of some columns (an equality filter, Locate), built on first
    // use and dropped by every change. The records of one key lie together, in storage order.
    class TIndex {
    public:
        void Add(std::string_view Key, TRecord* Record);
        // Groups what was added; Find answers nothing before.
        void Finish();
        std::span<TRecord* const> Find(std::string_view Key) const;

    private:
        size_t Slot(std::string_view Key) const;  // of the key, or the empty slot where it would go
        std::string_view KeyText(size_t Id) const {
            return std::string_view(FKeys).substr(FKeyStarts[Id], FKeyStarts[Id + 1] - FKeyStarts[Id]);
        }
        void Grow();

        std::string FKeys;                   // the distinct keys one after another
        std::vector<size_t> FKeyStarts{0};   // where each key starts in FKeys, and the end
        std::vector<quint32> FSlots = std::vector<quint32>(16);  // open addressing: a key's id + 1, 0 when empty
        std::vector<std::pair<quint32, TRecord*>> FAdded;
        std::vector<TRecord*> FRecords;      // grouped by key
        std::vector<size_t> FGroupStarts;    // where each key's records start in FRecords, and the end
    };

    class TStoreBuilder;
    static TStore StoreOf(const TDataPacket& Packet);
    // Replaces the store with the packet's, read straight into records.
    void LoadDataPacket(QByteArray Xml);
    TRecord* RecordById(quint64 Id) const { return Id < FStore.ById.size() ? FStore.ById[Id] : nullptr; }
    void ReplaceStore(TStore Store);
    // FieldDefs, made from the persistent fields when empty.
    std::vector<TPacketField> DefinedFields();
    static TRecord* AddRecord(TStore& Store, TRecordValues Values, size_t At);
    size_t StorageIndex(const TRecord* Record) const;
    void RebuildView();
    void SetView(std::vector<TRecord*> View);
    void Invalidate() { FIndexes.clear(); }
    const TIndex& IndexOn(const std::vector<int>& Columns, bool CaseInsensitive);
    void Log(TChange Change);
    void UndoChange(TChange& Change);
    void RevertRecordId(quint64 Id);
    void KeepCursorOn(const TRecord* Record);
    void AppendRows(TDataPacket& Packet, const TRecord& Record, bool Deleted, bool ForDelta) const;
    TDataPacket BuildDelta(std::vector<TDeltaEntry>& Entries) const;
    void MergeIds(const std::vector<quint64>& Ids);
    void Reconcile(const TApplyUpdatesResult& Result, const std::vector<TDeltaEntry>& Entries, const TDataPacket& Delta);
    const TRecord* FindChangedRecord(quint64 Id) const;
    TRecord* FindChangedRecord(quint64 Id) { return const_cast<TRecord*>(std::as_const(*this).FindChangedRecord(Id)); }
    std::vector<quint64> LoggedIds() const;
    void ApplyReconcileAction(TReconcileAction Action, quint64 Id, const std::vector<Variant>& CurValues);
    IAppServerProvider* Server() const;
    void AssignOutputParams(const TParamList& Params);

    QString FCommandText;
    QString FProviderName;
    TCustomRemoteServer* FRemoteServer = nullptr;
    std::unique_ptr<TParams> FParams;
    bool FLogChanges = true;
    bool FReadOnly = false;
    bool FHasData = false;       // Store holds data to open with
    bool FKeepOnClose = false;   // closing to replace the store keeps it
    bool FOpenEmpty = false;     // opening from a resource without a provider
    TStore FStore;
    std::vector<TRecord*> FView;
    std::map<QByteArray, TIndex> FIndexes;
};

class TClientDataSet : public TCustomClientDataSet {
    Q_OBJECT

public:
    explicit TClientDataSet(TComponent* AOwner);
};

}  // namespace vcl
