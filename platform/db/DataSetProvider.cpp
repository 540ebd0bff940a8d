/*
 * Copies a dataset's records into a packet and plays a delta of changes back onto that dataset.
 * ApplyUpdates first turns the delta's rows into a list of changes, then for each one finds the
 * record, compares it with the original values and edits, appends or deletes through the dataset's
 * cursor. A failed change is recorded in the result and the next one is tried until the error
 * limit is passed. Both directions open the dataset when needed and settle a pending edit first.
 */
#include "platform/db/DataSetProvider.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TDataSetProvider>();

const QString ChangedByOther = u"Record not found or changed by another user"_s;

}  // namespace

TDataSetProvider::TDataSetProvider(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"BeforeUpdateRecord"_s, BeforeUpdateRecord);
    RegisterEvent(u"AfterUpdateRecord"_s, AfterUpdateRecord);
}

// The pointer is a plain one, so free notification is what lets Notification clear it when the
// dataset is destroyed first.
void TDataSetProvider::SetDataSet(TDataSet* Value) {
    if (FDataSet)
        FDataSet->RemoveFreeNotification(this);
    FDataSet = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TDataSetProvider::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet)
        FDataSet = nullptr;
}

TDataSet* TDataSetProvider::Source() {
    if (!FDataSet)
        DatabaseError(u"Missing DataSet property"_s, this);
    // The dataset stays open after the request.
    FDataSet->Open();
    return FDataSet;
}

TDataPacket TDataSetProvider::GetRecords(const QString&, TParamList&) {
    TDataSet* ds = Source();
    ds->CheckBrowseMode();
    TDataPacket packet(ds->FieldDefs()->ToPacketFields());
    QList<TField*> columns;
    // Resolving the columns once by name keeps each row's values in the packet's field order.
    for (const TPacketField& f : packet.Fields())
        columns.append(ds->FieldByName(f.Name));
    const int n = ds->RecordCount();
    for (int i = 0; i < n; ++i) {
        TRecordValues row;
        // Reads by position, so the dataset's cursor stays where it was.
        for (TField* f : columns)
            row.push_back(ds->RecordFieldValue(i, f));
        packet.AppendRow(rsUnmodified, row);
    }
    return packet;
}

TParamList TDataSetProvider::GetParams() {
    if (auto* cds = qobject_cast<TCustomClientDataSet*>(FDataSet))
        return cds->Params()->ToList();
    return {};
}

void TDataSetProvider::Execute(const QString& CommandText, TParamList& Params) {
    if (!OnExecute)
        DatabaseError(u"The provider cannot execute commands"_s, this);
    OnExecute(this, CommandText, Params);
}

// A modification takes two adjacent rows, the original and then the modified one. States
// rsOriginal, rsModified, rsInserted give a ukModify with Row 0 and a ukInsert with Row 2. Any
// other arrangement raises, and since ApplyUpdates calls this before its loop, a malformed delta
// changes nothing.
std::vector<TDataSetProvider::TChange> TDataSetProvider::ChangesOf(const TDataPacket& Delta) {
    std::vector<TChange> changes;
    const std::vector<int>& states = Delta.RowStates();
    for (size_t i = 0; i < states.size(); ++i) {
        switch (states[i]) {
        case rsInserted:
            changes.push_back({ukInsert, int(i), {}, Delta.RowValues(i)});
            break;
        case rsDeleted:
            changes.push_back({ukDelete, int(i), Delta.RowValues(i), {}});
            break;
        case rsOriginal:
            if (i + 1 >= states.size() || states[i + 1] != rsModified)
                throw EDatabaseError(u"Invalid delta: the original row %1 has no modified row"_s.arg(i + 1));
            changes.push_back({ukModify, int(i), Delta.RowValues(i), Delta.RowValues(i + 1)});
            // Steps over the modified row just used; met on its own it would raise as unexpected.
            ++i;
            break;
        default:
            throw EDatabaseError(u"Invalid delta: unexpected RowState %1 in row %2"_s.arg(states[i]).arg(i + 1));
        }
    }
    return changes;
}

// Leaves the cursor on the record for ApplyChange. CurValues is filled only when the record was
// found but differs; it stays empty when the record is gone.
void TDataSetProvider::FindRecord(const TDataPacket& Delta, const TChange& Change, std::vector<Variant>& CurValues) {
    const QStringList keys = FKeyFields.isEmpty() ? QStringList() : FKeyFields.split(u';');
    QStringList names;
    QList<Variant> values;
    for (size_t i = 0; i < Delta.Fields().size(); ++i)
        if (keys.isEmpty() || keys.contains(Delta.Fields()[i].Name, Qt::CaseInsensitive)) {
            names.append(Delta.Fields()[i].Name);
            values.append(Change.Old[i]);
        }
    if (!FDataSet->Locate(names.join(u';'), values.size() == 1 ? values.first() : VarArrayOf(values)))
        throw EDatabaseError(ChangedByOther);
    bool same = true;
    // Compares every field of the delta, not just the keys, and goes on after the first difference
    // so that CurValues holds the whole record for the error entry.
    for (size_t i = 0; i < Delta.Fields().size(); ++i) {
        CurValues.push_back(FDataSet->FieldByName(Delta.Fields()[i].Name)->Value());
        same = same && CurValues.back() == Change.Old[i];
    }
    if (!same)
        throw EDatabaseError(ChangedByOther);
    // A later failure, such as one raised by Post, must not report these values as a conflict.
    CurValues.clear();
}

void TDataSetProvider::ApplyChange(const TDataPacket& Delta, const TChange& Change, std::vector<Variant>& CurValues) {
    if (Change.Kind != ukInsert)
        FindRecord(Delta, Change, CurValues);
    if (Change.Kind == ukDelete) {
        FDataSet->Delete();
        return;
    }
    Change.Kind == ukInsert ? FDataSet->Append() : FDataSet->Edit();
    // Empty values are skipped, so a modification writes only the fields it changed; Null is not
    // Empty and is written.
    for (size_t i = 0; i < Delta.Fields().size(); ++i)
        if (!VarIsEmpty(Change.Changed[i]))
            FDataSet->FieldByName(Delta.Fields()[i].Name)->SetValue(Change.Changed[i]);
    FDataSet->Post();
}

TApplyUpdatesResult TDataSetProvider::ApplyUpdates(const TDataPacket& Delta, int MaxErrors) {
    TDataSet* ds = Source();
    ds->CheckBrowseMode();
    const std::vector<TChange> changes = ChangesOf(Delta);
    auto* log = qobject_cast<TCustomClientDataSet*>(ds);
    // The length of the change log before the first change, which the undo at the end returns to.
    const qint64 mark = log ? log->ChangeCount() : 0;

    // The changes' records as a dataset of their own for the event handlers.
    TDataPacket records(Delta.Fields());
    for (const TChange& c : changes) {
        TRecordValues values = c.Kind == ukInsert ? c.Changed : c.Old;
        // Lays the changed values over the original ones: old (1, "A") with changed (Empty, "B")
        // gives (1, "B").
        for (size_t i = 0; c.Kind == ukModify && i < values.size(); ++i)
            if (!VarIsEmpty(c.Changed[i]))
                values[i] = c.Changed[i];
        records.AppendRow(rsUnmodified, values);
    }
    TClientDataSet deltaDS(nullptr);
    deltaDS.SetDataPacket(records);

    TApplyUpdatesResult result;
    for (size_t i = 0; i < changes.size(); ++i) {
        const TChange& c = changes[i];
        // The handlers' dataset has one record per change, so it is positioned by the change's
        // index, not by its delta row; RecNo counts from 1.
        deltaDS.SetRecNo(int(i) + 1);
        std::vector<Variant> current;
        try {
            bool applied = false;
            BeforeUpdateRecord(this, ds, &deltaDS, c.Kind, applied);
            if (!applied)
                ApplyChange(Delta, c, current);
            AfterUpdateRecord(this, ds, &deltaDS, c.Kind);
        } catch (const Exception& E) {
            // Gives up a half-made edit or insert, so the next change does not start inside it.
            ds->Cancel();
            ++result.ErrorCount;
            result.Errors.push_back({c.Row, 0, E.Message(), current});
            // With MaxErrors 0 the first failure stops the loop, with 2 the third does; a negative
            // value sets no limit.
            if (MaxErrors >= 0 && result.ErrorCount > MaxErrors)
                break;
        }
    }
    // Undoes the newest changes first until the log is back at its starting length or nothing more
    // can be undone. The collected errors stay in the result.
    if (MaxErrors >= 0 && result.ErrorCount > MaxErrors && log)
        while (log->ChangeCount() > mark && log->UndoLastChange(false)) {
        }
    return result;
}

}  // namespace vcl
