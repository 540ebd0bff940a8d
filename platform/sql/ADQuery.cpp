/*
 * Runs a query, keeps its whole result in memory and writes edits back to the main table as
 * generated INSERT, UPDATE and DELETE statements. FRows owns the rows in storage order, while
 * FView points to those that pass the filter, and dataset positions refer to FView. Without cached
 * updates a post or delete writes to the database at once. With them, rows carry a status, their
 * original values and a sequence number until ApplyUpdates writes them and CommitUpdates clears
 * the marks.
 */
#include "platform/sql/ADQuery.h"

#include "platform/db/FilterExpr.h"
#include "platform/sql/SqlFields.h"
#include "platform/vcl/ClassRegistry.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TADQuery, TADAutoIncField>();

bool IsBlobType(TFieldType DataType) {
    return DataType == ftBlob || DataType == ftMemo || DataType == ftWideMemo || DataType == ftGraphic;
}

}  // namespace

TADQuery::TADQuery(TComponent* AOwner)
    : TDataSet(AOwner), FSQL(std::make_unique<TStringList>()), FParams(std::make_unique<TParams>(this)) {
    FSQL->OnChange = [this](TObject*) { SQLChanged(); };
    RegisterEvent(u"OnUpdateError"_s, OnUpdateError);
}

// Closing happens here because a base class destructor can no longer reach this class's overrides,
// and its rows would already be gone.
TADQuery::~TADQuery() { CloseOnDestroy(); }

void TADQuery::SetConnection(TADConnection* Value) {
    if (Value == FConnection)
        return;
    // The notification moves along with the pointer, so that only the current connection reports
    // its removal to this query.
    if (FConnection)
        FConnection->RemoveFreeNotification(this);
    FConnection = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TADQuery::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSet::Notification(AComponent, Operation);
    // With the pointer cleared, a later use raises "Connection is not assigned" in Sql instead of
    // reaching a destroyed object.
    if (Operation == opRemove && AComponent == FConnection)
        FConnection = nullptr;
}

void TADQuery::SetCachedUpdates(bool Value) {
    if (Value == FCachedUpdates)
        return;
    // CommitUpdates only clears the change marks and writes nothing, so pending changes have to go
    // through ApplyUpdates before this.
    if (!Value)
        CommitUpdates();
    FCachedUpdates = Value;
}

TADAutoIncField::TADAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) {}

// A new text closes the query; parameters that keep their name keep their values.
void TADQuery::SQLChanged() {
    if (!(ComponentState() & csLoading))
        Close();
    FParams->ParseSQL(FSQL->Text(), true);
}

TSqlConnection& TADQuery::Sql() {
    if (!FConnection)
        DatabaseError(u"Connection is not assigned"_s, this);
    return FConnection->SqlConnection();
}

TSqlParams TADQuery::BoundParams() const {
    TSqlParams params;
    for (int i = 0; i < FParams->Count(); ++i)
        params.push_back({FParams->Items(i)->Name(), FParams->Items(i)->Value()});
    return params;
}

void TADQuery::ExecSQL() {
    CheckInactive();
    FRowsAffected = Sql().Exec(FSQL->Text(), BoundParams());
}

// Storage

void TADQuery::InternalOpen() {
    ReadRows();
    RebuildView();
}

void TADQuery::ReadRows() {
    // The query runs before the old rows are cleared, so a refresh whose query fails keeps the
    // rows it had.
    const TSqlResult result = Sql().Query(FSQL->Text(), BoundParams());
    const std::vector<TPacketField> fields = FieldsOfResult(result);
    FieldDefs()->Assign(fields);
    FRows.clear();
    FDeleted.clear();
    for (const auto& values : result.Rows) {
        auto row = std::make_unique<TRow>();
        // Ids keep counting across refreshes, so a bookmark taken before a refresh cannot match a
        // different row afterwards.
        row->Id = FNextId++;
        for (size_t c = 0; c < fields.size(); ++c)
            row->Values.push_back(ToFieldStorage(fields[c].DataType, values[c]));
        FRows.push_back(std::move(row));
    }
}

void TADQuery::InternalClose() {
    FView.clear();
    FRows.clear();
    FDeleted.clear();
}

void TADQuery::InternalRefresh() {
    ReadRows();
    RebuildView();
}

void TADQuery::InternalRefilter() { RebuildView(); }

// FView holds plain pointers into FRows, so it must be rebuilt whenever the rows are replaced,
// before anything reads it.
void TADQuery::RebuildView() {
    FView.clear();
    for (const auto& row : FRows)
        if (RecordFilter(row->Values))
            FView.push_back(row.get());
}

size_t TADQuery::StorageIndex(const TRow* Row) const {
    return size_t(std::find_if(FRows.begin(), FRows.end(), [&](const auto& r) { return r.get() == Row; }) - FRows.begin());
}

// The bookmark stores the row's id rather than its position, so it still finds the row after a
// filter change, an insert or a delete moves it.
TBookmark TADQuery::InternalBookmark(int Position) const {
    const quint64 id = FView[size_t(Position)]->Id;
    return TBookmark(reinterpret_cast<const char*>(&id), sizeof id);
}

// Answers -1 for a bookmark of the wrong size and for a row that is gone or filtered out.
int TADQuery::InternalBookmarkPosition(const TBookmark& Bookmark) const {
    if (Bookmark.size() != sizeof(quint64))
        return -1;
    quint64 id = 0;
    std::memcpy(&id, Bookmark.constData(), sizeof id);
    const auto it = std::find_if(FView.begin(), FView.end(), [&](const TRow* r) { return r->Id == id; });
    return it == FView.end() ? -1 : int(it - FView.begin());
}

// The database is written first: a refused change leaves the dataset as it was.
int TADQuery::InternalPost(bool Inserting, int Position, const TRecordValues& Values) {
    TRow* row = nullptr;
    if (Inserting) {
        if (!FCachedUpdates)
            WriteInsert(Values);
        auto fresh = std::make_unique<TRow>();
        fresh->Id = FNextId++;
        row = fresh.get();
        // A view position is translated to a storage position because filtered rows sit in
        // between. With A, B, C stored and B hidden, inserting at view position 1 lands at storage
        // index 2, just before C. A position past the end appends.
        const size_t at = size_t(Position) < FView.size() ? StorageIndex(FView[size_t(Position)]) : FRows.size();
        FRows.insert(FRows.begin() + qsizetype(at), std::move(fresh));
        FView.insert(FView.begin() + std::min<qsizetype>(Position, qsizetype(FView.size())), row);
        if (FCachedUpdates)
            row->Status = TRowStatus::Inserted;
    } else {
        row = FView[size_t(Position)];
        if (!FCachedUpdates) {
            // Runs while the row still holds its old values, which supply both the comparison and
            // the key condition.
            WriteUpdate(row->Values, Values);
        } else if (row->Status == TRowStatus::Unchanged) {
            // The original is saved only on the first edit, so it stays what the database holds
            // however often the row is edited. An inserted row keeps its status and is later
            // written as one INSERT with its latest values.
            row->Original = row->Values;
            row->Status = TRowStatus::Modified;
        }
    }
    row->Values = Values;
    // Each post moves the row to the end of the write order: editing A, then B, then A again
    // writes B before A.
    row->Sequence = ++FSequence;
    if (RecordFilter(row->Values))
        return int(std::find(FView.begin(), FView.end(), row) - FView.begin());
    // A row that fails the filter leaves the view but stays in FRows, so its pending change still
    // counts and gets applied.
    FView.erase(std::find(FView.begin(), FView.end(), row));
    return -1;
}

void TADQuery::InternalDelete() {
    TRow* row = FView[size_t(CurrentPosition())];
    if (!FCachedUpdates)
        WriteDelete(row->Values);
    FView.erase(FView.begin() + CurrentPosition());
    const size_t at = StorageIndex(row);
    // Ownership is taken before the erase, which leaves the row alive for the status checks and
    // for FDeleted.
    std::unique_ptr<TRow> removed = std::move(FRows[at]);
    FRows.erase(FRows.begin() + qsizetype(at));
    // A cached insert never reached the database, so deleting it leaves nothing to write.
    if (!FCachedUpdates || removed->Status == TRowStatus::Inserted)
        return;
    // A modified row already has its original from the first edit; its current values may not
    // match the database.
    if (removed->Status == TRowStatus::Unchanged)
        removed->Original = removed->Values;
    removed->Status = TRowStatus::Deleted;
    removed->Sequence = ++FSequence;
    FDeleted.push_back(std::move(removed));
}

// Cached updates

int TADQuery::ChangeCount() const {
    const auto changed = std::count_if(FRows.begin(), FRows.end(),
                                       [](const auto& r) { return r->Status != TRowStatus::Unchanged; });
    return int(changed + qsizetype(FDeleted.size()));
}

int TADQuery::ApplyUpdates(int MaxErrors) {
    CheckBrowseMode();
    std::vector<const TRow*> changes;
    for (const auto& r : FRows)
        if (r->Status != TRowStatus::Unchanged)
            changes.push_back(r.get());
    for (const auto& r : FDeleted)
        changes.push_back(r.get());
    // Deleted rows come from a separate list, so sorting by sequence brings all changes back into
    // the order they were made.
    std::sort(changes.begin(), changes.end(), [](const TRow* a, const TRow* b) { return a->Sequence < b->Sequence; });
    int errors = 0;
    const int current = CurrentPosition();
    for (const TRow* change : changes) {
        try {
            WriteChange(*change);
        } catch (EDatabaseError& E) {
            ++errors;
            // The handler sees the failed record as the current one, unless it was deleted.
            const auto failed = std::find(FView.begin(), FView.end(), change);
            if (failed != FView.end())
                SetCurrentPosition(int(failed - FView.begin()));
            OnUpdateError(this, &E);
            // A negative MaxErrors never stops, 0 stops at the first error, and 2 stops at the
            // third.
            if (MaxErrors >= 0 && errors > MaxErrors)
                break;
        }
    }
    // Puts the cursor back where it was before the error handling moved it.
    if (errors > 0 && CurrentPosition() != current)
        SetCurrentPosition(current);
    return errors;
}

void TADQuery::CommitUpdates() {
    FDeleted.clear();
    for (const auto& r : FRows) {
        r->Status = TRowStatus::Unchanged;
        r->Original.clear();
    }
}

// Writing to the main table

void TADQuery::WriteChange(const TRow& Row) {
    switch (Row.Status) {
    case TRowStatus::Inserted: WriteInsert(Row.Values); break;
    // Updates and deletes look the row up by its original values, since the database has not seen
    // the edited ones.
    case TRowStatus::Modified: WriteUpdate(Row.Original, Row.Values); break;
    case TRowStatus::Deleted: WriteDelete(Row.Original); break;
    case TRowStatus::Unchanged: break;
    }
}

QString TADQuery::MainTable() const {
    static const QRegularExpression from(u"\\bFROM\\s+([A-Za-z_][A-Za-z0-9_.]*)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    // FUpdateTableName wins; otherwise the name after the first FROM is taken, so "select * from
    // sales.orders o" gives sales.orders. Each part between dots must be a plain identifier
    // because the name goes into the statement text.
    const QString table = FUpdateTableName.isEmpty() ? from.match(FSQL->Text()).captured(1) : FUpdateTableName;
    const QStringList parts = table.split(u'.');
    if (table.isEmpty() || !std::all_of(parts.begin(), parts.end(), IsValidIdent))
        DatabaseError(u"Cannot find the table to update"_s, this);
    return table;
}

// Column names go into the statement text: only plain identifiers are accepted.
QString TADQuery::ColumnName(int Column) const {
    const QString name = FieldDefs()->Items(Column)->Name();
    if (!IsValidIdent(name))
        DatabaseError(u"Column '%1' cannot be updated"_s.arg(name), this);
    return name;
}

// Null values, read-only fields and values the database makes are left to the database
// (defaults, generated keys).
void TADQuery::WriteInsert(const TRecordValues& Values) {
    QStringList columns, markers;
    TSqlParams params;
    for (int c = 0; c < int(Values.size()); ++c) {
        const TField* field = FindField(FieldDefs()->Items(c)->Name());
        const auto* generado = qobject_cast<const TADAutoIncField*>(field);
        if (VarIsNull(Values[size_t(c)]) || VarIsEmpty(Values[size_t(c)]) || (field && field->ReadOnly())
            || (generado && generado->AutoGenerateValue() == arAutoInc))
            continue;
        columns << ColumnName(c);
        // Markers are numbered by column, not by place in the list: sending columns 0 and 2 gives
        // :V0 and :V2.
        markers << u":V%1"_s.arg(c);
        params.push_back({u"V%1"_s.arg(c), Values[size_t(c)]});
    }
    WriteStatement(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(MainTable(), columns.join(u", "_s), markers.join(u", "_s)),
                   params);
}

void TADQuery::WriteUpdate(const TRecordValues& Original, const TRecordValues& Values) {
    QStringList sets;
    TSqlParams params;
    for (int c = 0; c < int(Values.size()); ++c) {
        const TField* field = FindField(FieldDefs()->Items(c)->Name());
        if ((field && field->ReadOnly()) || Values[size_t(c)] == Original[size_t(c)])
            continue;
        sets << u"%1 = :V%2"_s.arg(ColumnName(c)).arg(c);
        params.push_back({u"V%1"_s.arg(c), Values[size_t(c)]});
    }
    // With no changed column there is no statement, and so no failure for touching zero rows.
    if (sets.isEmpty())
        return;
    // The key values join the same parameter list under K names, so a column can appear with both
    // its new and its old value, as in SET price = :V2 WHERE price = :K2.
    const QString where = KeyCondition(Original, params);
    WriteStatement(u"UPDATE %1 SET %2%3"_s.arg(MainTable(), sets.join(u", "_s), where), params);
}

void TADQuery::WriteDelete(const TRecordValues& Original) {
    TSqlParams params;
    const QString where = KeyCondition(Original, params);
    WriteStatement(u"DELETE FROM %1%2"_s.arg(MainTable(), where), params);
}

QString TADQuery::KeyCondition(const TRecordValues& Original, TSqlParams& Params) const {
    std::vector<int> keys;
    if (!FKeyFields.isEmpty()) {
        for (const QString& name : FKeyFields.split(u';', Qt::SkipEmptyParts)) {
            const int c = FieldDefs()->IndexOf(name.trimmed());
            if (c < 0)
                DatabaseError(u"Field '%1' not found"_s.arg(name.trimmed()), this);
            keys.push_back(c);
        }
    } else {
        // Without key fields, every column except blobs must still hold its old value, so a change
        // someone else made to one of them makes the statement match no row.
        for (int c = 0; c < FieldDefs()->Count(); ++c)
            if (!IsBlobType(FieldDefs()->Items(c)->DataType()))
                keys.push_back(c);
    }
    QStringList terms;
    for (int c : keys) {
        const Variant& value = Original[size_t(c)];
        // In SQL a comparison with = NULL is never true, so a null needs IS NULL and takes no
        // parameter.
        if (VarIsNull(value) || VarIsEmpty(value)) {
            terms << ColumnName(c) + u" IS NULL"_s;
            continue;
        }
        terms << u"%1 = :K%2"_s.arg(ColumnName(c)).arg(c);
        Params.push_back({u"K%1"_s.arg(c), value});
    }
    return terms.isEmpty() ? QString() : u" WHERE "_s + terms.join(u" AND "_s);
}

// A change that finds no row (someone else changed or removed it) fails.
void TADQuery::WriteStatement(const QString& SQL, const TSqlParams& Params) {
    FRowsAffected = Sql().Exec(SQL, Params);
    // Without cached updates this raises before InternalPost or InternalDelete has changed any row
    // in memory.
    if (FRowsAffected == 0)
        DatabaseError(u"The record to update was not found or was changed by another user"_s, this);
}

}  // namespace vcl
