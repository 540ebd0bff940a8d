/*
 * Holds a dataset's records in memory, logs the edits made to them and exchanges both with a
 * provider as data packets. FStore owns the records in storage order, a table from id to record
 * and the change log; FView lists the records that pass the filter, and a record's View is its
 * position there or -1. Opening fills the store from a packet or the provider, and posts and
 * deletions change store, view and log together. ApplyUpdates condenses the log into a delta,
 * sends it, merges what the server accepted and reconciles the rest. Indexes hold raw record
 * pointers, so they must not outlive a change to the records.
 */
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"
#include "platform/db/FilterExpr.h"
#include "platform/vcl/ClassRegistry.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TClientDataSet>();

bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

[[noreturn]] void InvalidPacket(const QString& What) { throw EDatabaseError(u"Invalid data packet: "_s + What); }

// Appends a value to an index key in the form equal values share; false for Null, which no
// equality matches.
bool AppendKey(QByteArray& Key, const Variant& Value, TFieldType DataType, bool Fold) {
    if (IsNullish(Value))
        return false;
    // The type letter and the length keep the parts of a multi-field key apart: "ab","c" and
    // "a","bc" would otherwise both read "abc". The size counts UTF-16 units, hence two bytes for
    // each.
    if (IsTextFieldType(DataType)) {
        const QString text = Fold ? Value.AsString().toCaseFolded() : Value.AsString();
        const qint32 size = qint32(text.size());
        Key.append('S').append(reinterpret_cast<const char*>(&size), sizeof size);
        Key.append(reinterpret_cast<const char*>(text.utf16()), qsizetype(size) * 2);
    } else if (DataType == ftLargeint) {
        // Kept as an integer because a double cannot tell large neighbours apart: 9007199254740993
        // would become 9007199254740992.
        const qint64 v = Value.AsInt64();
        Key.append('I').append(reinterpret_cast<const char*>(&v), sizeof v);
    } else {
        double v = Value.AsDouble();
        if (v == 0)
            v = 0;  // -0 and 0 are one key
        Key.append('N').append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return true;
}

// The view points into Key's own buffer, so Key must stay alive and unchanged while it is used.
std::string_view KeyView(const QByteArray& Key) { return std::string_view(Key.constData(), size_t(Key.size())); }

}  // namespace

EReconcileError::EReconcileError(const QString& Message, int ErrorCode, TUpdateKind UpdateKind,
                                 std::vector<TPacketField> Fields, std::vector<Variant> OldValues,
                                 std::vector<Variant> NewValues, std::vector<Variant> CurValues)
    : EDatabaseError(Message), FErrorCode(ErrorCode), FUpdateKind(UpdateKind), FFields(std::move(Fields)),
      FOldValues(std::move(OldValues)), FNewValues(std::move(NewValues)), FCurValues(std::move(CurValues)) {}

TCustomClientDataSet::TCustomClientDataSet(TComponent* AOwner)
    : TDataSet(AOwner), FParams(std::make_unique<TParams>(this)) {
    RegisterEvent(u"OnReconcileError"_s, OnReconcileError);
}

// Closing has to start here, while the store and this class's overrides still exist; virtual calls
// made from the base destructor would no longer reach them.
TCustomClientDataSet::~TCustomClientDataSet() { CloseOnDestroy(); }

TClientDataSet::TClientDataSet(TComponent* AOwner) : TCustomClientDataSet(AOwner) {}

// Properties

void TCustomClientDataSet::SetCommandText(const QString& Value) {
    FCommandText = Value;
    FParams->ParseSQL(Value, true);
}

void TCustomClientDataSet::SetProviderName(const QString& Value) { FProviderName = Value; }

void TCustomClientDataSet::SetRemoteServer(TCustomRemoteServer* Value) {
    // The server tells this dataset when it is destroyed, and Notification then clears the
    // pointer. Dropping the old registration before adding the new one also leaves exactly one in
    // place when the same server is set again.
    if (FRemoteServer)
        FRemoteServer->RemoveFreeNotification(this);
    FRemoteServer = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TCustomClientDataSet::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSet::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FRemoteServer)
        FRemoteServer = nullptr;
}

// Storage

TCustomClientDataSet::TRecord* TCustomClientDataSet::AddRecord(TStore& Store, TRecordValues Values, size_t At) {
    // A record's id is its slot in ById. Deletion empties the slot without removing it, so ids are
    // not reused within a store, and slot 0 stays empty so that id 0 can mean "no record". Records
    // are held by pointer, so their addresses survive insertions that shift the storage.
    auto record = std::make_unique<TRecord>();
    record->Id = Store.ById.size();
    record->Values = std::move(Values);
    TRecord* r = record.get();
    Store.ById.push_back(r);
    Store.Records.insert(Store.Records.begin() + qsizetype(At), std::move(record));
    return r;
}

// Makes records of packet rows in order. Rows with RowState become records with their changes
// logged, so a saved change log loads back. A fault in their order is raised by Finish, after the
// packet has read.
class TCustomClientDataSet::TStoreBuilder : public IPacketRows {
public:
    void Reserve(size_t Count) override {
        FStore.Records.reserve(Count);
        // One more than the rows, for the empty slot 0.
        FStore.ById.reserve(Count + 1);
    }

    void Add(size_t Row, int RowState, std::vector<Variant>&& Values) override {
        // The first error is kept and the rows after it are ignored.
        if (!FError.isEmpty())
            return;
        // An original row is valid only when the very next row is its modified row.
        if (FOriginal && RowState != rsModified) {
            FError = OriginalAlone();
            return;
        }
        switch (RowState) {
        case rsUnmodified:
            Added(AddRecord(FStore, std::move(Values), FStore.Records.size()));
            break;
        case rsInserted: {
            TRecord* r = AddRecord(FStore, std::move(Values), FStore.Records.size());
            r->Status = usInserted;
            // The change log is rebuilt as if the insertion had been made here, so it can be
            // undone or sent later.
            FStore.Log.push_back({r->Id, ukInsert, {}, usUnmodified, nullptr, nullptr, 0});
            Added(r);
            break;
        }
        case rsOriginal:
            FOriginal = std::make_shared<const TRecordValues>(std::move(Values));
            FOriginalRow = Row;
            break;
        case rsModified: {
            if (!FOriginal) {
                FError = u"unexpected RowState %1 in row %2"_s.arg(RowState).arg(Row + 1);
                return;
            }
            // A modified row carries just the changed fields; Empty means unchanged, while Null is
            // a real new value. Original (1, "A", 5) with modified (Empty, "B", Null) gives (1,
            // "B", Null).
            TRecordValues values = *FOriginal;
            for (size_t c = 0; c < values.size(); ++c)
                if (!VarIsEmpty(Values[c]))
                    values[c] = std::move(Values[c]);
            TRecord* r = AddRecord(FStore, std::move(values), FStore.Records.size());
            r->Original = std::move(FOriginal);
            r->Status = usModified;
            FStore.Log.push_back({r->Id, ukModify, *r->Original, usUnmodified, nullptr, nullptr, 0});
            Added(r);
            break;
        }
        // A deleted row gets an id but no place among the records: its ById slot is null and the
        // log entry owns it. The entry's index is remembered, not its address, because the log may
        // move as it grows.
        case rsDeleted: {
            auto r = std::make_unique<TRecord>();
            r->Id = FStore.ById.size();
            FStore.ById.push_back(nullptr);
            r->Values = std::move(Values);
            const quint64 id = r->Id;
            FStore.Log.push_back({id, ukDelete, {}, usUnmodified, nullptr, std::move(r), 0});
            FAwaitingNext.push_back(FStore.Log.size() - 1);
            break;
        }
        default:
            FError = u"unexpected RowState %1 in row %2"_s.arg(RowState).arg(Row + 1);
        }
    }

    // Catches an original row that ended the packet. The store is moved out, so a builder can be
    // finished once.
    TStore Finish(std::vector<TPacketField> Fields) {
        if (FError.isEmpty() && FOriginal)
            FError = OriginalAlone();
        if (!FError.isEmpty())
            InvalidPacket(FError);
        FStore.Fields = std::move(Fields);
        return std::move(FStore);
    }

private:
    QString OriginalAlone() const {
        return u"the original row %1 is not followed by its modified row"_s.arg(FOriginalRow + 1);
    }

    // Deletions wait for the record after them.
    void Added(TRecord* Record) {
        // NextId tells undo which record a deleted one stood before. Deletions with no record
        // after them keep 0 and are put back at the end.
        for (size_t i : FAwaitingNext)
            FStore.Log[i].NextId = Record->Id;
        FAwaitingNext.clear();
    }

    TStore FStore;
    std::vector<size_t> FAwaitingNext;
    std::shared_ptr<const TRecordValues> FOriginal;  // an original row waiting for its modified row
    size_t FOriginalRow = 0;
    QString FError;
};

TCustomClientDataSet::TStore TCustomClientDataSet::StoreOf(const TDataPacket& Packet) {
    TStoreBuilder rows;
    rows.Reserve(Packet.RowCount());
    for (size_t i = 0; i < Packet.RowCount(); ++i)
        rows.Add(i, Packet.RowStates()[i], Packet.RowValues(i));
    return rows.Finish(Packet.Fields());
}

void TCustomClientDataSet::LoadDataPacket(QByteArray Xml) {
    TStoreBuilder rows;
    // The rows go straight to the builder while the packet is read, and the returned packet
    // supplies the fields. The dataset is not touched until both have succeeded.
    const TDataPacket head = ReadDataPacket(std::move(Xml), rows);
    ReplaceStore(rows.Finish(head.Fields()));
}

void TCustomClientDataSet::ReplaceStore(TStore Store) {
    const bool wasActive = Active();
    // Makes InternalClose leave the store in place, so that it can be put back if opening the new
    // one fails.
    FKeepOnClose = true;
    try {
        Close();
    } catch (...) {
        FKeepOnClose = false;
        throw;
    }
    FKeepOnClose = false;
    TStore old = std::exchange(FStore, std::move(Store));
    // With FHasData set, InternalOpen uses the store just placed and does not ask the provider.
    const bool hadData = std::exchange(FHasData, true);
    // InternalOpen overwrites the field definitions, so they are saved for the way back.
    const std::vector<TPacketField> oldDefs = FieldDefs()->ToPacketFields();
    try {
        Open();
    } catch (...) {
        FStore = std::move(old);
        FHasData = hadData;
        FieldDefs()->Assign(oldDefs);
        // Puts the dataset back as it was, open again if it was open, before the error goes on to
        // the caller.
        if (wasActive && hadData) {
            try {
                Open();
            } catch (const Exception&) {
                // the first error is the one to report
            }
        }
        throw;
    }
}

// A linear search, as records do not know their storage position. A record that is not stored
// gives the number of records.
size_t TCustomClientDataSet::StorageIndex(const TRecord* Record) const {
    const auto it = std::find_if(FStore.Records.begin(), FStore.Records.end(),
                                 [Record](const std::unique_ptr<TRecord>& r) { return r.get() == Record; });
    return size_t(it - FStore.Records.begin());
}

void TCustomClientDataSet::InternalOpen() {
    // There are three ways to open: on data already in the store, empty from the field definitions
    // while a resource is loading, or with records fetched from the provider.
    if (!FHasData && FOpenEmpty) {
        FStore = TStore();
        FStore.Fields = DefinedFields();
        FHasData = true;
    }
    if (!FHasData) {
        if (FProviderName.isEmpty())
            DatabaseError(u"Missing data provider or data packet"_s, this);
        TParamList params = FParams->ToList();
        TDataPacket packet = Server()->GetRecords(FProviderName, FCommandText, params);
        AssignOutputParams(params);
        FStore = StoreOf(packet);
        FHasData = true;
    }
    FieldDefs()->Assign(FStore.Fields);
    FView.clear();
}

void TCustomClientDataSet::InternalClose() {
    FView.clear();
    Invalidate();
    if (!FKeepOnClose) {
        FStore = TStore();
        FHasData = false;
    }
}

const TRecordValues& TCustomClientDataSet::InternalRecord(int Position) const { return FView[size_t(Position)]->Values; }

void TCustomClientDataSet::SetView(std::vector<TRecord*> View) {
    // This writes to the records of the old view, so they must still exist: code that frees
    // records has to empty the view first. Records that drop out of the view are left at -1.
    for (TRecord* r : FView)
        r->View = -1;
    FView = std::move(View);
    for (size_t i = 0; i < FView.size(); ++i)
        FView[i]->View = int(i);
}

// An equality filter reads its records from the index on its fields instead of testing them all.
void TCustomClientDataSet::RebuildView() {
    std::vector<TRecord*> view;
    const TFilterExpr* expr = FilterExpr();
    if (!Filtered()) {
        view.reserve(FStore.Records.size());
        for (const auto& r : FStore.Records)
            view.push_back(r.get());
    } else if (expr && !expr->EqualityTerms().empty()) {
        std::vector<int> columns;
        QByteArray key;
        bool keyed = true;
        for (const TFilterExpr::TEqualityTerm& t : expr->EqualityTerms()) {
            columns.push_back(t.Index);
            // A comparison with Null clears keyed, and the view then stays empty, as no record can
            // match.
            keyed = keyed && AppendKey(key, t.Value, FStore.Fields[size_t(t.Index)].DataType, expr->CaseInsensitive());
        }
        // The index only narrows the candidates. RecordFilter still tests the whole filter, as the
        // equality terms may be just a part of it. Find lists records in storage order, so the
        // view has the same order as a full scan would give.
        const TIndex& index = IndexOn(columns, expr->CaseInsensitive());
        if (keyed)
            for (TRecord* r : index.Find(KeyView(key)))
                if (RecordFilter(r->Values))
                    view.push_back(r);
    } else {
        for (const auto& r : FStore.Records)
            if (RecordFilter(r->Values))
                view.push_back(r.get());
    }
    SetView(std::move(view));
}

void TCustomClientDataSet::TIndex::Add(std::string_view Key, TRecord* Record) {
    // Keys are numbered from 0 as they first appear and their bytes are joined in FKeys, with
    // FKeyStarts marking the bounds. A slot holds the number plus one, as 0 marks a free slot: the
    // first key is stored as 1 and recorded in FAdded as 0.
    size_t slot = Slot(Key);
    if (FSlots[slot] == 0) {
        FKeys.append(Key);
        FKeyStarts.push_back(FKeys.size());
        FSlots[slot] = quint32(FKeyStarts.size() - 1);
        // The table stays at most half full, so that the search in Slot ends at a free slot. With
        // 16 slots the ninth key (18 > 16) doubles it to 32; the key has then moved, so its slot
        // is looked up again.
        if ((FKeyStarts.size() - 1) * 2 > FSlots.size()) {
            Grow();
            slot = Slot(Key);
        }
    }
    FAdded.emplace_back(FSlots[slot] - 1, Record);
}

size_t TCustomClientDataSet::TIndex::Slot(std::string_view Key) const {
    // Masking replaces a division and needs a power of two as the table size, which Grow keeps by
    // doubling. On a collision the search moves to the next slot and wraps at the end.
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = std::hash<std::string_view>()(Key) & mask;; slot = (slot + 1) & mask)
        if (FSlots[slot] == 0 || KeyText(FSlots[slot] - 1) == Key)
            return slot;
}

void TCustomClientDataSet::TIndex::Grow() {
    std::vector<quint32> old = std::exchange(FSlots, std::vector<quint32>(FSlots.size() * 2));
    const size_t mask = FSlots.size() - 1;
    // The stored keys are distinct, so a free slot is enough here and no key is compared.
    for (const quint32 id : old)
        if (id != 0) {
            size_t slot = std::hash<std::string_view>()(KeyText(id - 1)) & mask;
            while (FSlots[slot] != 0)
                slot = (slot + 1) & mask;
            FSlots[slot] = id;
        }
}

// Places the records key by key, each key's in the order they were added.
void TCustomClientDataSet::TIndex::Finish() {
    // A counting sort. If records a, b, c were added under keys 0, 1, 0, the counts are (0, 2, 1)
    // and their running sums (0, 2, 3): key 0 owns places 0 and 1, key 1 owns place 2, and
    // FRecords becomes a, c, b.
    FGroupStarts.assign(FKeyStarts.size(), 0);
    for (const auto& [key, record] : FAdded)
        ++FGroupStarts[key + 1];
    for (size_t k = 1; k < FGroupStarts.size(); ++k)
        FGroupStarts[k] += FGroupStarts[k - 1];
    std::vector<size_t> next(FGroupStarts.begin(), FGroupStarts.end() - 1);
    FRecords.resize(FAdded.size());
    for (const auto& [key, record] : FAdded)
        FRecords[next[key]++] = record;
    FAdded = {};
}

std::span<TCustomClientDataSet::TRecord* const> TCustomClientDataSet::TIndex::Find(std::string_view Key) const {
    // Before Finish there are no groups, so nothing is found. Afterwards a key's records lie
    // between its own start and the next key's.
    if (FGroupStarts.empty())
        return {};
    const quint32 id = FSlots[Slot(Key)];
    if (id == 0)
        return {};
    return std::span<TRecord* const>(FRecords).subspan(FGroupStarts[id - 1], FGroupStarts[id] - FGroupStarts[id - 1]);
}

const TCustomClientDataSet::TIndex& TCustomClientDataSet::IndexOn(const std::vector<int>& Columns, bool CaseInsensitive) {
    // The name identifies a cached index: columns 2 and 5 without regard to case give "2,5,i".
    // Column order counts, so 5 and 2 make another index.
    QByteArray name;
    for (int c : Columns)
        name += QByteArray::number(c) + ',';
    name += CaseInsensitive ? 'i' : 's';
    if (const auto it = FIndexes.find(name); it != FIndexes.end())
        return it->second;
    TIndex index;
    QByteArray key;  // its room is kept from record to record
    for (const auto& r : FStore.Records) {
        key.resize(0);
        // A record with Null in one of the columns is left out of the index, so lookups for Null
        // must go another way.
        bool keyed = true;
        for (size_t i = 0; keyed && i < Columns.size(); ++i)
            keyed = AppendKey(key, r->Values[size_t(Columns[i])], FStore.Fields[size_t(Columns[i])].DataType, CaseInsensitive);
        if (keyed)
            index.Add(KeyView(key), r.get());
    }
    index.Finish();
    return FIndexes.emplace(name, std::move(index)).first->second;
}

void TCustomClientDataSet::InternalRefilter() { RebuildView(); }

int TCustomClientDataSet::InternalLocate(const QList<TField*>& Fields, const TRecordValues& Values, TLocateOptions Options) {
    // The index knows whole, non-null keys only; partial keys and Null are left to the base
    // class's search.
    const bool nullKey = std::any_of(Values.begin(), Values.end(), IsNullish);
    if ((Options & loPartialKey) || nullKey)
        return TDataSet::InternalLocate(Fields, Values, Options);
    std::vector<int> columns;
    QByteArray key;
    for (int i = 0; i < Fields.size(); ++i) {
        // FieldNo counts from 1, the columns of a record from 0.
        columns.push_back(Fields[i]->FieldNo() - 1);
        AppendKey(key, Values[size_t(i)], FStore.Fields[size_t(columns.back())].DataType, bool(Options & loCaseInsensitive));
    }
    const TIndex& index = IndexOn(columns, bool(Options & loCaseInsensitive));
    int best = -1;
    for (const TRecord* r : index.Find(KeyView(key))) {
        // The index covers the whole store, so records hidden by the filter are skipped. Of
        // several matches the lowest view position wins.
        if (r->View < 0 || (best >= 0 && r->View >= best))
            continue;
        // Equal index keys select candidates; KeyMatches makes the final decision on the real
        // values and options.
        bool all = true;
        for (size_t i = 0; all && i < columns.size(); ++i)
            all = KeyMatches(r->Values[size_t(columns[i])], Values[i], Options);
        if (all)
            best = r->View;
    }
    return best;
}

TBookmark TCustomClientDataSet::InternalBookmark(int Position) const {
    // The bookmark is the record's id, not its position, so it still finds the record after edits
    // or a new filter. It holds as long as the store it was taken from.
    const quint64 id = FView[size_t(Position)]->Id;
    return TBookmark(reinterpret_cast<const char*>(&id), sizeof id);
}

int TCustomClientDataSet::InternalBookmarkPosition(const TBookmark& Bookmark) const {
    quint64 id = 0;
    // A bookmark of the wrong size, a deleted record and one hidden by the filter all give -1.
    if (Bookmark.size() != sizeof id)
        return -1;
    std::memcpy(&id, Bookmark.constData(), sizeof id);
    const TRecord* r = RecordById(id);
    return r ? r->View : -1;
}

// Editing and the change log

void TCustomClientDataSet::Log(TChange Change) { FStore.Log.push_back(std::move(Change)); }

// Returns the record's position in the view, or -1 when the posted values do not pass the filter.
// The record is stored in that case too.
int TCustomClientDataSet::InternalPost(bool Inserting, int Position, const TRecordValues& Values) {
    Invalidate();
    TRecord* r = nullptr;
    if (Inserting) {
        // A new record is stored directly before the one shown at Position, or at the end when
        // Position lies past the view.
        const size_t at = size_t(Position) < FView.size() ? StorageIndex(FView[size_t(Position)]) : FStore.Records.size();
        r = AddRecord(FStore, Values, at);
        if (FLogChanges) {
            r->Status = usInserted;
            Log({r->Id, ukInsert, {}, usUnmodified, nullptr, nullptr, 0});
        }
        if (!RecordFilter(r->Values))
            return -1;
        const size_t pos = std::min(size_t(Position), FView.size());
        FView.insert(FView.begin() + qsizetype(pos), r);
        for (size_t i = pos; i < FView.size(); ++i)
            FView[i]->View = int(i);
        return int(pos);
    }
    r = FView[size_t(Position)];
    if (FLogChanges) {
        // Logged before the values change, because the entry needs the values, status and original
        // from before this edit.
        Log({r->Id, ukModify, r->Values, r->Status, r->Original, nullptr, 0});
        // The original is taken at the first edit alone, so later edits still compare with what
        // the server sent. An inserted record stays inserted and gets no original.
        if (r->Status == usUnmodified) {
            r->Original = std::make_shared<const TRecordValues>(r->Values);
            r->Status = usModified;
        }
    }
    r->Values = Values;
    if (RecordFilter(r->Values))
        return Position;
    r->View = -1;
    FView.erase(FView.begin() + Position);
    for (size_t i = size_t(Position); i < FView.size(); ++i)
        FView[i]->View = int(i);
    return -1;
}

void TCustomClientDataSet::InternalDelete() {
    Invalidate();
    const int position = CurrentPosition();
    TRecord* r = FView[size_t(position)];
    FView.erase(FView.begin() + position);
    for (size_t i = size_t(position); i < FView.size(); ++i)
        FView[i]->View = int(i);
    r->View = -1;
    const size_t at = StorageIndex(r);
    // Moved out, not freed: r stays valid below and the log can take ownership. Without logging
    // the record is freed on return.
    std::unique_ptr<TRecord> removed = std::move(FStore.Records[at]);
    FStore.Records.erase(FStore.Records.begin() + qsizetype(at));
    FStore.ById[r->Id] = nullptr;
    if (!FLogChanges)
        return;
    // Remembers the following record so that undo can restore the place; 0 means it was the last.
    const quint64 next = at < FStore.Records.size() ? FStore.Records[at]->Id : 0;
    const quint64 id = r->Id;
    // A braced list is evaluated from left to right, so Status and Original are read before
    // removed is moved from.
    Log({id, ukDelete, {}, removed->Status, removed->Original, std::move(removed), next});
}

void TCustomClientDataSet::UndoChange(TChange& Change) {
    // Undoes one log entry and uses up its contents, so the caller must drop the entry. Entries of
    // one record have to be undone newest first, as each holds the state just before its own
    // change.
    TRecord* r = RecordById(Change.Id);
    switch (Change.Kind) {
    case ukInsert:
        if (r) {
            if (r->View >= 0)
                FView.erase(FView.begin() + r->View);  // the view never holds a freed record
            FStore.ById[Change.Id] = nullptr;
            FStore.Records.erase(FStore.Records.begin() + qsizetype(StorageIndex(r)));
        }
        break;
    case ukModify:
        if (r) {
            r->Values = std::move(Change.Before);
            // After two edits, undoing the second leaves the record modified with its first
            // original; undoing the first as well makes it unmodified again.
            r->Status = Change.StatusBefore;
            r->Original = Change.OriginalBefore;
        }
        break;
    case ukDelete: {
        // If the record that followed is gone too, the restored one goes to the end.
        const TRecord* next = RecordById(Change.NextId);
        const size_t at = next ? StorageIndex(next) : FStore.Records.size();
        // The slot takes the address before the next line moves the pointer out of the log entry.
        FStore.ById[Change.Id] = Change.Deleted.get();
        FStore.Records.insert(FStore.Records.begin() + qsizetype(at), std::move(Change.Deleted));
        break;
    }
    }
}

void TCustomClientDataSet::KeepCursorOn(const TRecord* Record) {
    // Passing null, or a record the filter hides, leaves the cursor at its old position number in
    // the rebuilt view.
    Invalidate();
    RebuildView();
    SetCurrentPosition(Record && Record->View >= 0 ? Record->View : CurrentPosition());
}

// Counts log entries, not records: a record edited twice counts as two.
qint64 TCustomClientDataSet::ChangeCount() const { return qint64(FStore.Log.size()); }

bool TCustomClientDataSet::UndoLastChange(bool FollowChange) {
    CheckActive();
    Cancel();
    if (FStore.Log.empty())
        return false;
    // The id is remembered instead of the pointer, as undoing an insertion frees the record.
    const quint64 current = CurrentPosition() >= 0 ? FView[size_t(CurrentPosition())]->Id : 0;
    TChange change = std::move(FStore.Log.back());
    FStore.Log.pop_back();
    const quint64 id = change.Id;
    UndoChange(change);
    KeepCursorOn(RecordById(FollowChange ? id : current));
    return true;
}

void TCustomClientDataSet::RevertRecordId(quint64 Id) {
    // Goes from the newest entry to the oldest, so the record ends with its earliest values.
    // Erasing at i does not disturb the lower indexes still to be visited.
    for (size_t i = FStore.Log.size(); i-- > 0;) {
        if (FStore.Log[i].Id != Id)
            continue;
        UndoChange(FStore.Log[i]);
        FStore.Log.erase(FStore.Log.begin() + qsizetype(i));
    }
}

void TCustomClientDataSet::RevertRecord() {
    CheckActive();
    Cancel();
    if (CurrentPosition() < 0)
        return;
    const quint64 id = FView[size_t(CurrentPosition())]->Id;
    // Reverting an inserted record removes it; the lookup then gives null and the cursor keeps its
    // position number.
    RevertRecordId(id);
    KeepCursorOn(RecordById(id));
}

void TCustomClientDataSet::CancelUpdates() {
    CheckActive();
    Cancel();
    const quint64 current = CurrentPosition() >= 0 ? FView[size_t(CurrentPosition())]->Id : 0;
    while (!FStore.Log.empty()) {
        UndoChange(FStore.Log.back());
        FStore.Log.pop_back();
    }
    KeepCursorOn(RecordById(current));
}

void TCustomClientDataSet::MergeChangeLog() {
    CheckBrowseMode();
    // The current values become the new baseline. Deleted records are owned by the log and go with
    // it, so nothing can be undone or sent afterwards.
    FStore.Log.clear();
    for (const auto& r : FStore.Records) {
        r->Status = usUnmodified;
        r->Original.reset();
    }
}

TUpdateStatus TCustomClientDataSet::UpdateStatus() const {
    // While an insertion is being edited its record is not in the store yet, so the status comes
    // from the state.
    if (State() == dsInsert)
        return usInserted;
    return CurrentPosition() >= 0 ? FView[size_t(CurrentPosition())]->Status : usUnmodified;
}

std::vector<TPacketField> TCustomClientDataSet::DefinedFields() {
    // Explicit definitions win; without them they are derived from the data fields, with a size
    // for text and BCD fields and 0 for the others.
    if (FieldDefs()->Count() == 0)
        for (TField* f : Fields())
            if (f->FieldKind() == fkData) {
                const bool sized = IsTextFieldType(f->DataType()) || f->DataType() == ftBCD;
                FieldDefs()->Add(f->FieldName(), f->DataType(), sized ? f->Size() : 0, f->Required());
            }
    if (FieldDefs()->Count() == 0)
        DatabaseError(u"Missing field definitions"_s, this);
    return FieldDefs()->ToPacketFields();
}

void TCustomClientDataSet::CreateDataSet() {
    CheckInactive();
    TStore store;
    store.Fields = DefinedFields();
    ReplaceStore(std::move(store));
}

// A resource holds no records: an in-memory dataset stored active opens empty.
void TCustomClientDataSet::Loaded() {
    // The flag must be cleared again even after an error, or a later open without data would give
    // an empty dataset instead of reporting the missing provider.
    FOpenEmpty = FProviderName.isEmpty();
    try {
        TDataSet::Loaded();
    } catch (...) {
        FOpenEmpty = false;
        throw;
    }
    FOpenEmpty = false;
}

void TCustomClientDataSet::EmptyDataSet() {
    CheckActive();
    Cancel();
    // The view is emptied before the records it points to are freed. No deletions are logged, so
    // the server is not told of the removed records.
    SetView({});
    FStore.Records.clear();
    // Leaves the empty slot 0, so new records get ids from 1 again.
    FStore.ById.assign(1, nullptr);
    FStore.Log.clear();
    Invalidate();
    SetCurrentPosition(-1);
}

// Packets

void TCustomClientDataSet::AppendRows(TDataPacket& Packet, const TRecord& Record, bool Deleted, bool ForDelta) const {
    if (Deleted) {
        // A record inserted and then deleted cancels out. For others the original values are
        // written, as those are what the server knows.
        if (Record.Status != usInserted)
            Packet.AppendRow(rsDeleted, Record.Original ? *Record.Original : Record.Values);
        return;
    }
    if (Record.Status == usInserted) {
        Packet.AppendRow(rsInserted, Record.Values);
        return;
    }
    if (Record.Status == usModified) {
        // Unchanged fields stay Empty: original (1, "A") and values (1, "B") give the rows (1,
        // "A") and (Empty, "B"). If the edits cancelled each other out, there is no such pair; the
        // record is written as unmodified, or left out of a delta.
        TRecordValues changed(Record.Values.size());
        bool any = false;
        for (size_t i = 0; i < Record.Values.size(); ++i)
            if (!(Record.Values[i] == (*Record.Original)[i])) {
                changed[i] = Record.Values[i];
                any = true;
            }
        if (any) {
            Packet.AppendRow(rsOriginal, *Record.Original);
            Packet.AppendRow(rsModified, changed);
            return;
        }
    }
    if (!ForDelta)
        Packet.AppendRow(rsUnmodified, Record.Values);
}

TDataPacket TCustomClientDataSet::DataPacket() const {
    if (!FHasData)
        DatabaseError(u"Cannot perform this operation on a closed dataset"_s, this);
    TDataPacket packet(FStore.Fields);
    for (const auto& r : FStore.Records)
        AppendRows(packet, *r, false, false);
    // Deleted records live in the log alone, so their rows are added from there, after the records
    // that still exist.
    for (const TChange& c : FStore.Log)
        if (c.Deleted)
            AppendRows(packet, *c.Deleted, true, false);
    return packet;
}

void TCustomClientDataSet::SetDataPacket(const TDataPacket& Packet) { ReplaceStore(StoreOf(Packet)); }

// The UTF-8 bytes of the XML are stored one per character, so "é" takes two characters. SetData
// turns a varString back into the same bytes and encodes other strings as UTF-8.
Variant TCustomClientDataSet::Data() const {
    return Variant::FromString(QString::fromLatin1(WriteDataPacket(DataPacket())), varString);
}

void TCustomClientDataSet::SetData(const Variant& Value) {
    if (IsNullish(Value)) {
        Close();
        return;
    }
    const QString text = Value.AsString();
    LoadDataPacket(Value.VarType() == varString ? text.toLatin1() : text.toUtf8());
}

QString TCustomClientDataSet::XMLData() const { return QString::fromUtf8(WriteDataPacket(DataPacket())); }

void TCustomClientDataSet::SetXMLData(const QString& Value) { LoadDataPacket(Value.toUtf8()); }

void TCustomClientDataSet::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(u"Cannot open file \"%1\". %2"_s.arg(FileName, file.errorString()));
    LoadDataPacket(file.readAll());
}

void TCustomClientDataSet::SaveToFile(const QString& FileName) const {
    const QByteArray xml = WriteDataPacket(DataPacket());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves the old file as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw EFCreateError(u"Cannot create file \"%1\". %2"_s.arg(FileName, file.errorString()));
}

const TCustomClientDataSet::TRecord* TCustomClientDataSet::FindChangedRecord(quint64 Id) const {
    // A record that still exists is taken from the store, a deleted one from its log entry.
    if (const TRecord* r = RecordById(Id))
        return r;
    for (auto it = FStore.Log.rbegin(); it != FStore.Log.rend(); ++it)
        if (it->Id == Id && it->Deleted)
            return it->Deleted.get();
    return nullptr;
}

std::vector<quint64> TCustomClientDataSet::LoggedIds() const {
    // Lists the changed records once each, in the order of their first change: a log for ids 5, 7,
    // 5 gives 5, 7.
    std::vector<quint64> ids;
    QSet<quint64> seen;
    for (const TChange& c : FStore.Log)
        if (!seen.contains(c.Id)) {
            seen.insert(c.Id);
            ids.push_back(c.Id);
        }
    return ids;
}

TDataPacket TCustomClientDataSet::BuildDelta(std::vector<TDeltaEntry>& Entries) const {
    TDataPacket delta(FStore.Fields);
    delta.SetParam(u"DATASET_DELTA"_s, u"1"_s);
    for (quint64 id : LoggedIds()) {
        const bool deleted = !RecordById(id);
        const TRecord* r = FindChangedRecord(id);
        if (!r)
            continue;
        // Entries links a record to its first row in the delta, by which the server reports
        // errors. If record 5 was modified and record 7 inserted, 5 takes rows 0 and 1, 7 takes
        // row 2, and the entries hold 0 and 2. A record whose changes cancel out adds neither row
        // nor entry.
        const size_t before = delta.RowCount();
        AppendRows(delta, *r, deleted, true);
        if (delta.RowCount() > before)
            Entries.push_back({id, deleted ? ukDelete : r->Status == usInserted ? ukInsert : ukModify, int(before)});
    }
    return delta;
}

TDataPacket TCustomClientDataSet::Delta() const {
    if (!FHasData)
        DatabaseError(u"Cannot perform this operation on a closed dataset"_s, this);
    std::vector<TDeltaEntry> entries;
    return BuildDelta(entries);
}

QByteArray TCustomClientDataSet::DeltaXML() const { return WriteDataPacket(Delta()); }

// Remote

IAppServerProvider* TCustomClientDataSet::Server() const {
    if (FProviderName.isEmpty())
        DatabaseError(u"Missing data provider or data packet"_s, this);
    if (!FRemoteServer)
        DatabaseError(u"Remote server is not assigned"_s, this);
    return FRemoteServer->GetServer();
}

void TCustomClientDataSet::AssignOutputParams(const TParamList& Params) {
    for (const TParamValue& v : Params) {
        if (v.ParamType != ptOutput && v.ParamType != ptInputOutput && v.ParamType != ptResult)
            continue;
        // An output parameter the dataset does not know yet is created; input parameters are
        // passed over above.
        TParam* p = FParams->FindParam(v.Name);
        if (!p)
            p = FParams->CreateParam(v.DataType, v.Name, v.ParamType);
        p->SetValue(v.Value);
    }
}

void TCustomClientDataSet::FetchParams() { FParams->Assign(Server()->GetParams(FProviderName)); }

void TCustomClientDataSet::Execute() {
    TParamList params = FParams->ToList();
    Server()->Execute(FProviderName, FCommandText, params);
    AssignOutputParams(params);
}

void TCustomClientDataSet::InternalRefresh() {
    if (FProviderName.isEmpty())
        return;
    // The whole store is replaced below, and pending changes would be lost with it.
    if (ChangeCount() > 0)
        DatabaseError(u"Must apply updates before refreshing data"_s, this);
    TParamList params = FParams->ToList();
    // Fetched into a local store, so a failed call or differing fields leave the current data in
    // place.
    TStore store = StoreOf(Server()->GetRecords(FProviderName, FCommandText, params));
    if (store.Fields != FStore.Fields)
        DatabaseError(u"The refreshed data does not fit the dataset's fields"_s, this);
    AssignOutputParams(params);
    // The assignment below frees the old records, so the view must let go of them first.
    SetView({});
    FStore = std::move(store);
    Invalidate();
    RebuildView();
}

void TCustomClientDataSet::MergeIds(const std::vector<quint64>& Ids) {
    const QSet<quint64> ids(Ids.begin(), Ids.end());
    // Accepts the current values of these records as the server's: their log entries go and they
    // count as unmodified. Changes to other records stay pending.
    std::erase_if(FStore.Log, [&](const TChange& c) { return ids.contains(c.Id); });
    for (quint64 id : Ids)
        if (TRecord* r = RecordById(id)) {
            r->Status = usUnmodified;
            r->Original.reset();
        }
}

int TCustomClientDataSet::ApplyUpdates(int MaxErrors) {
    CheckActive();
    CheckBrowseMode();
    std::vector<TDeltaEntry> entries;
    const TDataPacket delta = BuildDelta(entries);
    // Also holds the records whose changes cancelled out. They have no row in the delta, yet their
    // log entries must be dropped too.
    std::vector<quint64> logged = LoggedIds();
    if (entries.empty()) {
        MergeIds(logged);
        return 0;
    }
    const TApplyUpdatesResult result = Server()->ApplyUpdates(FProviderName, delta, MaxErrors);
    // Past MaxErrors the server applied nothing: every change stays pending.
    if (MaxErrors < 0 || result.ErrorCount <= MaxErrors) {
        // A negative MaxErrors sets no limit. With MaxErrors 0 a single error leaves the whole log
        // pending; with 1 the records without an error are merged and the failed one stays in the
        // log.
        QSet<quint64> failed;
        for (const TUpdateErrorInfo& e : result.Errors)
            for (const TDeltaEntry& d : entries)
                if (d.Row == e.RowIndex)
                    failed.insert(d.Id);
        std::erase_if(logged, [&](quint64 id) { return failed.contains(id); });
        MergeIds(logged);
    }
    // Runs after the merge, so with errors within the limit a handler finds only the failed
    // changes still pending.
    Reconcile(result, entries, delta);
    return result.ErrorCount;
}

void TCustomClientDataSet::Reconcile(const TApplyUpdatesResult& Result, const std::vector<TDeltaEntry>& Entries,
                                     const TDataPacket& Delta) {
    for (const TUpdateErrorInfo& e : Result.Errors) {
        const auto entry = std::find_if(Entries.begin(), Entries.end(), [&](const TDeltaEntry& d) { return d.Row == e.RowIndex; });
        if (entry == Entries.end())
            continue;
        // An earlier handler may have removed the record, in which case its error is passed over.
        const TRecord* r = FindChangedRecord(entry->Id);
        if (!r)
            continue;
        const TUpdateKind kind = entry->Kind;
        // An insertion has no old values and a deletion no new ones; the server's current values
        // come with the error.
        EReconcileError error(e.Message, e.ErrorCode, kind, Delta.Fields(),
                              kind == ukInsert ? TRecordValues() : r->Original ? *r->Original : r->Values,
                              kind == ukDelete ? TRecordValues() : r->Values, e.CurValues);
        // A handler that left an edit open keeps the cursor where the edit is.
        if (State() == dsBrowse && r->View >= 0)
            SetCurrentPosition(r->View);
        // Unless the handler chooses otherwise, the change stays in the log for the next attempt.
        // An abort leaves the remaining errors unreported and their changes pending as well.
        TReconcileAction action = raSkip;
        OnReconcileError(this, &error, kind, action);
        if (action == raAbort)
            return;
        // The handler may have changed the dataset, so the record is looked up again by id instead
        // of through r.
        ApplyReconcileAction(action, entry->Id, e.CurValues);
    }
}

void TCustomClientDataSet::ApplyReconcileAction(TReconcileAction Action, quint64 Id, const std::vector<Variant>& CurValues) {
    // The server's values can be used only when there is one for each field; otherwise a refresh
    // just reverts and a merge does nothing.
    const bool current = CurValues.size() == FStore.Fields.size();
    switch (Action) {
    case raCancel:
    case raRefresh: {
        Cancel();
        // Both actions drop the record's own changes; a refresh then also takes over the server's
        // values, without logging them. A reverted insertion leaves no record to refresh.
        RevertRecordId(Id);
        TRecord* r = RecordById(Id);
        if (Action == raRefresh && current && r)
            r->Values = CurValues;
        KeepCursorOn(r);
        break;
    }
    case raMerge:
        // The server's record becomes the original the change is applied against next time.
        if (TRecord* r = FindChangedRecord(Id); r && current && r->Status != usInserted) {
            // With original 10, the user's 12 and the server's 11, the next delta reports a change
            // from 11 to 12. The user's value and the log entries stay as they are.
            r->Original = std::make_shared<const TRecordValues>(CurValues);
            if (r->Status == usUnmodified)
                r->Status = usModified;
        }
        break;
    default:
        break;
    }
}

}  // namespace vcl
