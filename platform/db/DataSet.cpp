/*
 * Runs a dataset over records reached through the Internal methods: opening, moving, editing,
 * calculating, locating and filtering. FCurrent is the zero-based cursor, FBuffer holds the record
 * being edited, and FCalcValues holds the computed fields of one record at a time. Field reads go
 * through CurrentRecord, which picks the buffer, a temporary record or the stored one by FState.
 * Moves first settle a pending edit through CheckBrowseMode; after a change of cursor or records
 * the computed fields are worked out again and the listeners are told through DataEvent.
 */
#include "platform/db/DataSet.h"

#include "platform/db/FilterExpr.h"
#include "platform/rtl/SysUtils.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// FieldData answers by reference, so its null needs an object that outlives the call.
const Variant NullValue = Null();

bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

bool IsEditing(TDataSetState State) { return State == dsEdit || State == dsInsert; }

// A persistent field serves a column of the same kind; the string and memo families mix.
bool Compatible(TFieldType Field, TFieldType Column) {
    if (Field == Column)
        return true;
    const auto family = [](TFieldType t) {
        switch (t) {
        case ftString: case ftFixedChar: case ftWideString: return 1;
        case ftMemo: case ftWideMemo: return 2;
        case ftDateTime: case ftTimeStamp: return 3;
        default: return 0;
        }
    };
    // Family 0 means no family, so two different kinds that both get 0 do not mix. A string field
    // over a wide string column is 1 against 1 and fits; over a memo column it is 1 against 2 and
    // does not.
    return family(Field) != 0 && family(Field) == family(Column);
}

}  // namespace

// Runs a stretch in an internal state (calculating, filtering) and restores the one before.
class TInternalState {
public:
    TInternalState(TDataSetState& State, const TRecordValues*& Record, TDataSetState Value, const TRecordValues* Rec)
        : FState(State), FRecord(Record), FSavedState(State), FSavedRecord(Record) {
        // Written directly and not through SetState, which would clear FModified and send an event
        // for what is only a passing state.
        State = Value;
        Record = Rec;
    }
    // Being a destructor, this also restores the state when an event handler raises, and nested
    // stretches unwind in the right order.
    ~TInternalState() {
        FState = FSavedState;
        FRecord = FSavedRecord;
    }

private:
    TDataSetState& FState;
    const TRecordValues*& FRecord;
    TDataSetState FSavedState;
    const TRecordValues* FSavedRecord;
};

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFieldDefs(std::make_unique<TFieldDefs>(this)) {
    const std::pair<const char16_t*, TEventBase*> events[] = {
        {u"BeforeOpen", &BeforeOpen},       {u"AfterOpen", &AfterOpen},         {u"BeforeClose", &BeforeClose},
        {u"AfterClose", &AfterClose},       {u"BeforeInsert", &BeforeInsert},   {u"AfterInsert", &AfterInsert},
        {u"BeforeEdit", &BeforeEdit},       {u"AfterEdit", &AfterEdit},         {u"BeforePost", &BeforePost},
        {u"AfterPost", &AfterPost},         {u"BeforeCancel", &BeforeCancel},   {u"AfterCancel", &AfterCancel},
        {u"BeforeDelete", &BeforeDelete},   {u"AfterDelete", &AfterDelete},     {u"BeforeScroll", &BeforeScroll},
        {u"AfterScroll", &AfterScroll},     {u"BeforeRefresh", &BeforeRefresh}, {u"AfterRefresh", &AfterRefresh},
        {u"OnNewRecord", &OnNewRecord},     {u"OnCalcFields", &OnCalcFields},   {u"OnFilterRecord", &OnFilterRecord},
    };
    for (const auto& [name, event] : events)
        RegisterEvent(QString::fromUtf16(name), *event);
}

TDataSet::~TDataSet() {
    // The listeners go first, so that none is called while the fields are being detached.
    FListeners.clear();
    // A field may live longer than the dataset; without its pointer it cannot reach back into a
    // destroyed one.
    for (TField* f : std::as_const(FFields))
        f->FDataSet = nullptr;
    FFields.clear();
}

// Closes without BeforeClose, AfterClose or a state event, as FState is set directly. Destroying
// comes first so that RemoveField sees csDestroying and does not start a Close of its own.
void TDataSet::CloseOnDestroy() {
    Destroying();
    if (!Active())
        return;
    FState = dsInactive;
    CloseCursor();
}

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(u"Cannot perform this operation on a closed dataset"_s, this);
}

void TDataSet::CheckInactive() const {
    if (Active())
        DatabaseError(u"Cannot perform this operation on an open dataset"_s, this);
}

void TDataSet::CheckCanModify() const {
    if (!CanModify())
        DatabaseError(u"Cannot modify a read-only dataset"_s, this);
}

// Open and close

void TDataSet::SetActive(bool Value) {
    // While loading, the wish is only noted, since the fields and other properties may not be
    // there yet; Loaded carries it out.
    if (ComponentState() & csLoading) {
        FStreamedActive = Value;
        return;
    }
    if (Value == Active())
        return;
    if (Value) {
        BeforeOpen(this);
        // Runs while the state is still inactive: AddField refuses an open dataset, and an
        // exception here then leaves the dataset closed.
        OpenCursor();
        ClampCursor();
        FBof = true;
        FEof = InternalRecordCount() == 0;
        SetState(dsBrowse);
        // Comes before the two events so that their handlers find the computed fields of the first
        // record filled in.
        CalculateFields();
        AfterOpen(this);
        AfterScroll(this);
    } else {
        BeforeClose(this);
        // Listeners hear of the closing while the fields and records still exist; CloseCursor then
        // takes them away.
        SetState(dsInactive);
        CloseCursor();
        AfterClose(this);
    }
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    if (FStreamedActive)
        SetActive(true);
}

// The order matters: binding needs the fields and the column definitions, the filter resolves its
// names against those definitions, and refiltering uses the compiled filter. A failure after
// InternalOpen undoes the whole opening and goes on to the caller.
void TDataSet::OpenCursor() {
    InternalOpen();
    try {
        CreateFields();
        BindFields();
        CompileFilter();
        InternalRefilter();
    } catch (...) {
        CloseCursor();
        throw;
    }
    FCurrent = InternalRecordCount() > 0 ? 0 : -1;
    DataEvent(deFieldListChange, 0);
}

// Also called after a failed opening, so each step has to cope with parts that were never set up.
void TDataSet::CloseCursor() {
    FBuffer.clear();
    FFilterExpr.reset();
    InternalClose();
    DestroyFields();
    FCurrent = -1;
    FBof = FEof = true;
}

void TDataSet::CreateFields() {
    // A single persistent data field is enough to keep default fields from being made. Persistent
    // calculated or lookup fields alone are not, and the default fields are then added behind
    // them.
    const bool hasData = std::any_of(FFields.begin(), FFields.end(), [](TField* f) { return f->FieldKind() == fkData; });
    if (hasData)
        return;
    for (int i = 0; i < FFieldDefs->Count(); ++i) {
        const TFieldDef* def = FFieldDefs->Items(i);
        TField* f = CreateField(def->DataType(), this);
        f->SetFieldName(def->Name());
        // The qualified call runs the base version of SetSize even if the field's class has its
        // own.
        if (IsTextFieldType(def->DataType()) || def->DataType() == ftBCD)
            f->TField::SetSize(def->Size());
        f->SetRequired(def->Required());
        f->SetReadOnly(def->Def().ReadOnly);
        f->SetDataSet(this);
    }
    FDefaultFields = FFieldDefs->Count() > 0;
}

void TDataSet::DestroyFields() {
    if (FDefaultFields) {
        // Walks a copy, because a deleted field may take itself out of FFields. Fields with
        // another owner are left alone.
        for (TField* f : QList<TField*>(FFields))
            if (f->Owner() == this)
                delete f;
        FDefaultFields = false;
    }
    // The fields that stay lose their positions, which belong to the cursor just closed;
    // BindFields gives them new ones.
    for (TField* f : std::as_const(FFields)) {
        f->FFieldNo = 0;
        f->FCalcIndex = -1;
    }
    FCalcValues.clear();
    FCalcCount = 0;
}

// Gives each field one of two indexes. Data fields get FFieldNo, counted from 1 so that 0 can mean
// no column: the first column has number 1 and is read at index 0. The others get the next free
// FCalcIndex from 0 in FCalcValues, with -1 meaning none.
void TDataSet::BindFields() {
    FCalcCount = 0;
    for (TField* f : std::as_const(FFields)) {
        if (f->FieldKind() != fkData) {
            f->FFieldNo = 0;
            f->FCalcIndex = FCalcCount++;
            continue;
        }
        const int i = FFieldDefs->IndexOf(f->FieldName());
        // A persistent field whose column is gone makes the opening fail; OpenCursor then closes
        // again.
        if (i < 0)
            DatabaseError(u"Field '%1' not found"_s.arg(f->FieldName()), this);
        const TFieldType column = FFieldDefs->Items(i)->DataType();
        if (!Compatible(f->DataType(), column))
            DatabaseError(u"Type mismatch for field '%1', expecting: %2 actual: %3"_s.arg(
                              f->FieldName(), FieldTypeName(f->DataType()), FieldTypeName(column)),
                          this);
        f->FFieldNo = i + 1;
        f->FCalcIndex = -1;
    }
    FCalcValues.assign(size_t(FCalcCount), Null());
}

// Fields

void TDataSet::AddField(TField* Field) {
    // BindFields has already handed out positions and sized FCalcValues in an open dataset, so a
    // late field would have no place.
    CheckInactive();
    FFields.append(Field);
    Field->FDataSet = this;
}

void TDataSet::RemoveField(TField* Field) {
    // Closing comes before the removal so that the field is still in the list when DestroyFields
    // resets its numbers.
    if (Active() && !(ComponentState() & csDestroying) && !FDefaultFields)
        Close();
    FFields.removeOne(Field);
    Field->FDataSet = nullptr;
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) { TComponent::Notification(AComponent, Operation); }

QList<TComponent*> TDataSet::GetChildren(TComponent* Root) const {
    QList<TComponent*> children;
    for (TField* f : FFields)
        if (f->Owner() == Root)
            children.append(f);
    return children;
}

TField* TDataSet::FindField(const QString& FieldName) const {
    for (TField* f : FFields)
        if (f->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& FieldName) const {
    if (TField* f = FindField(FieldName))
        return f;
    DatabaseError(u"Field '%1' not found"_s.arg(FieldName), this);
}

QList<TField*> TDataSet::GetFieldList(const QString& FieldNames) const {
    QList<TField*> fields;
    // "Code; Name" gives two fields, as blanks around a name are trimmed and empty parts skipped.
    // An unknown name raises.
    for (const QString& name : FieldNames.split(u';', Qt::SkipEmptyParts))
        fields.append(FieldByName(Trim(name)));
    return fields;
}

Variant TDataSet::FieldValues(const QString& FieldNames) const {
    const QList<TField*> fields = GetFieldList(FieldNames);
    // One name gives the bare value, several an array in the order of the names. CalculateFields
    // and Lookup pass keys in this same form.
    if (fields.size() == 1)
        return fields.first()->Value();
    QList<Variant> values;
    for (TField* f : fields)
        values.append(f->Value());
    return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const QString& FieldNames, const Variant& Values) {
    const QList<TField*> fields = GetFieldList(FieldNames);
    if (fields.size() == 1 && !VarIsArray(Values)) {
        fields.first()->SetValue(Values);
        return;
    }
    // Also serves a single field given an array, which then takes the first element. The low bound
    // is added because an array need not start at 0.
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->SetValue(Values[VarArrayLowBound(Values) + i]);
}

// Answers the record that field reads refer to, or null when there is none. When an edit
// recalculates, FState is dsCalcFields for a while, but FStateRecord then points to FBuffer, so
// the unposted values are still the ones read.
const TRecordValues* TDataSet::CurrentRecord() const {
    if (IsEditing(FState) || ((FState == dsCalcFields || FState == dsFilter) && FStateRecord))
        return IsEditing(FState) ? &FBuffer : FStateRecord;
    return FCurrent >= 0 ? &InternalRecord(FCurrent) : nullptr;
}

const Variant& TDataSet::FieldData(const TField* Field) const {
    CheckActive();
    if (Field->FFieldNo > 0) {
        const TRecordValues* record = CurrentRecord();
        return record ? (*record)[size_t(Field->FFieldNo - 1)] : NullValue;
    }
    // While filtering, FCalcValues still belongs to another record than the one being tested, so
    // computed fields read as null.
    if (Field->FCalcIndex >= 0 && FState != dsFilter)
        return FCalcValues[size_t(Field->FCalcIndex)];
    return NullValue;
}

// During an edit the stored record is still unchanged and the new values are in FBuffer, so the
// old value is read from storage. An inserted record has no old value.
Variant TDataSet::FieldOldData(const TField* Field) const {
    CheckActive();
    if (Field->FFieldNo == 0 || FState == dsInsert || FCurrent < 0)
        return Null();
    return InternalRecord(FCurrent)[size_t(Field->FFieldNo - 1)];
}

void TDataSet::SetFieldData(TField* Field, const Variant& Value) {
    CheckActive();
    const bool data = Field->FFieldNo > 0;
    // Data fields can be written only in an edit or insert; computed ones also while OnCalcFields
    // runs.
    if (!(IsEditing(FState) || (!data && FState == dsCalcFields)))
        DatabaseError(u"Dataset not in edit or insert mode"_s, this);
    if (data && Field->ReadOnly())
        DatabaseError(u"Field '%1' cannot be modified"_s.arg(Field->DisplayName()), this);
    if (!data && Field->FCalcIndex < 0)
        DatabaseError(u"Field '%1' cannot be modified"_s.arg(Field->DisplayName()), this);
    Variant& slot = data ? FBuffer[size_t(Field->FFieldNo - 1)] : FCalcValues[size_t(Field->FCalcIndex)];
    // Values set during a calculation are stored without validation or events; a change event for
    // each would call handlers in the middle of the calculation.
    if (FState == dsCalcFields) {
        slot = Value;
        return;
    }
    // The new value is stored before OnValidate so that the handler can read it through the field;
    // if the handler raises, the old one is put back.
    const Variant old = std::exchange(slot, Value);
    try {
        Field->OnValidate(Field);
    } catch (...) {
        slot = old;
        throw;
    }
    // Only data fields mark the record as modified, so an edit that touched nothing but computed
    // fields is cancelled, not posted, by CheckBrowseMode.
    if (data) {
        FModified = true;
        if (FAutoCalcFields)
            CalculateFields();
    }
    // Raised after the recalculation, so the handler sees computed fields that match the new
    // value.
    Field->OnChange(Field);
    DataEvent(deFieldChange, qintptr(Field));
}

void TDataSet::CalculateFields() { CalculateFields(CurrentRecord()); }

void TDataSet::CalculateFields(const TRecordValues* Record) {
    // Without computed fields OnCalcFields is not raised at all.
    if (FCalcCount == 0)
        return;
    // Cleared first, so a field that neither a lookup nor the handler sets is null and does not
    // keep the value of another record.
    std::fill(FCalcValues.begin(), FCalcValues.end(), Null());
    if (!Record)
        return;
    TInternalState state(FState, FStateRecord, dsCalcFields, Record);
    // Lookup fields are filled before OnCalcFields so that its handler can use their results.
    for (TField* f : std::as_const(FFields)) {
        TDataSet* other = f->LookupDataSet();
        if (!f->Lookup() || !other || !other->Active())
            continue;
        const Variant keys = FieldValues(f->KeyFields());
        // A single null key skips the search and leaves the field null. An array of keys is
        // searched for even if some of its parts are null.
        if (!VarIsArray(keys) && IsNullish(keys))
            continue;
        FCalcValues[size_t(f->FCalcIndex)] = other->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
    }
    OnCalcFields(this);
}

Variant TDataSet::RecordFieldValue(int Position, TField* Field) {
    CheckActive();
    if (Position < 0 || Position >= InternalRecordCount())
        DatabaseError(u"Record not found"_s, this);
    if (Field->FFieldNo > 0)
        return InternalRecord(Position)[size_t(Field->FFieldNo - 1)];
    if (Field->FCalcIndex < 0)
        return Null();
    // FCalcValues already holds the current record's values, except during an edit, when they were
    // worked out from the buffer and not from the stored record.
    if (Position == FCurrent && !IsEditing(FState))
        return FCalcValues[size_t(Field->FCalcIndex)];
    // There is room for one record's computed values, so those in use are set aside while the
    // other record's are worked out. The cursor does not move.
    const std::vector<Variant> saved = FCalcValues;
    CalculateFields(&InternalRecord(Position));
    Variant value = FCalcValues[size_t(Field->FCalcIndex)];
    FCalcValues = saved;
    return value;
}

QString TDataSet::RecordFieldText(int Position, TField* Field, bool DisplayText) {
    CheckActive();
    if (Position < 0 || Position >= InternalRecordCount())
        DatabaseError(u"Record not found"_s, this);
    if (Position == FCurrent && !IsEditing(FState))
        return DisplayText ? Field->DisplayText() : Field->Text();
    const TRecordValues* record = &InternalRecord(Position);
    std::vector<Variant> saved = FCalcValues;
    QString text;
    try {
        // A data field is read straight from the record, so the cost of a calculation is spared.
        if (Field->FFieldNo == 0)
            CalculateFields(record);
        // CalculateFields has put the former state back on its return, so the record is set up
        // once more for the field to read while it forms its text.
        TInternalState state(FState, FStateRecord, dsCalcFields, record);
        text = DisplayText ? Field->DisplayText() : Field->Text();
    } catch (...) {
        FCalcValues = std::move(saved);
        throw;
    }
    FCalcValues = std::move(saved);
    return text;
}

// States and events

void TDataSet::SetState(TDataSetState Value) {
    // Setting the state it already has sends no event and keeps FModified.
    if (FState == Value)
        return;
    FState = Value;
    FModified = false;
    DataEvent(deUpdateState, 0);
}

void TDataSet::DataEvent(TDataEvent Event, qintptr Info) {
    if (FDisableCount == 0) {
        // Walks a copy of the list, since a listener may add or remove listeners while it handles
        // the event.
        for (IDataEventListener* l : QList<IDataEventListener*>(FListeners))
            l->DataEvent(Event, Info);
    } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
        // Events are dropped while controls are disabled. Only a closing or a layout change is
        // remembered, as a plain refresh afterwards would not be enough.
        FEnableEvent = deLayoutChange;
    }
}

void TDataSet::DisableControls() {
    // Calls nest, and only the outermost one notes the state to compare with later.
    if (FDisableCount++ == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
}

void TDataSet::EnableControls() {
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    // Closed and reopened while disabled, the dataset is in dsBrowse before and after, so no state
    // event is sent here. The closing has set FEnableEvent to deLayoutChange, and that is what
    // tells the listeners.
    if (FDisableState != FState)
        DataEvent(deUpdateState, 0);
    if (FDisableState != dsInactive && FState != dsInactive)
        DataEvent(FEnableEvent, 0);
}

void TDataSet::AddDataEventListener(IDataEventListener* Listener) {
    if (!FListeners.contains(Listener))
        FListeners.append(Listener);
}

void TDataSet::RemoveDataEventListener(IDataEventListener* Listener) { FListeners.removeAll(Listener); }

// Navigation

int TDataSet::RecordCount() const {
    CheckActive();
    return InternalRecordCount();
}

int TDataSet::RecNo() const {
    // Numbers count from 1; -1 stands for no record, and for a new one that has no place yet.
    if (!Active() || FCurrent < 0 || FState == dsInsert)
        return -1;
    return FCurrent + 1;
}

void TDataSet::SetRecNo(int Value) {
    CheckBrowseMode();
    const int n = InternalRecordCount();
    if (n == 0)
        return;
    // Turned into a distance: at record 3 of 8, a Value of 10 is clamped to 8 and moves by 5.
    // CheckBrowseMode has ended any insert by now, so RecNo gives a real number.
    MoveBy(std::clamp(Value, 1, n) - RecNo());
}

// Brings the cursor back into range after the number of records changed. From -1 it goes to 0 once
// there are records; the edge flags are touched only when there are none.
void TDataSet::ClampCursor() {
    const int n = InternalRecordCount();
    if (n == 0) {
        FCurrent = -1;
        FBof = FEof = true;
        return;
    }
    FCurrent = std::clamp(FCurrent, 0, n - 1);
}

void TDataSet::Resync() {
    ClampCursor();
    CalculateFields();
    DataEvent(deDataSetChange, 0);
}

// Places the cursor without settling an edit and without BeforeScroll or AfterScroll; Resync
// clamps the position.
void TDataSet::SetCurrentPosition(int Position) {
    FCurrent = Position;
    FBof = FEof = false;
    Resync();
}

void TDataSet::Scrolled(int Distance) {
    CalculateFields();
    // A distance of 0 means that the listeners cannot simply shift by some rows and have to take
    // in everything anew, as after First and Last.
    DataEvent(Distance ? deDataSetScroll : deDataSetChange, Distance);
}

// Position is not checked here: callers first settle a pending edit and make sure that the record
// exists.
void TDataSet::ScrollTo(int Position) {
    BeforeScroll(this);
    const int moved = Position - FCurrent;
    FCurrent = Position;
    FBof = FEof = false;
    Scrolled(moved);
    AfterScroll(this);
}

void TDataSet::First() {
    CheckBrowseMode();
    BeforeScroll(this);
    const int n = InternalRecordCount();
    FCurrent = n ? 0 : -1;
    FBof = true;
    FEof = n == 0;
    Scrolled(0);
    AfterScroll(this);
}

void TDataSet::Last() {
    CheckBrowseMode();
    BeforeScroll(this);
    const int n = InternalRecordCount();
    // With no records this is -1, the value for no current record, and both edge flags end up
    // true.
    FCurrent = n - 1;
    FEof = true;
    FBof = n == 0;
    Scrolled(0);
    AfterScroll(this);
}

int TDataSet::MoveBy(int Distance) {
    CheckBrowseMode();
    BeforeScroll(this);
    const int n = InternalRecordCount();
    int moved = 0;
    if (n > 0 && ((Distance > 0 && !FEof) || (Distance < 0 && !FBof))) {
        // Added in 64 bits, so that a very large Distance cannot overflow before it is clamped.
        const qint64 target = qint64(FCurrent) + Distance;
        const int to = int(std::clamp<qint64>(target, 0, n - 1));
        moved = to - FCurrent;
        FCurrent = to;
        // Eof means an attempt to go past the last record, not standing on it. With three records
        // and the cursor at 2, a step of 1 has target 3, moves by 0 and sets FEof; the step from 1
        // to 2 does not, so a loop until Eof still visits the last record.
        FEof = Distance > 0 && target > n - 1;
        FBof = Distance < 0 && target < 0;
        if (moved)
            Scrolled(moved);
    }
    AfterScroll(this);
    return moved;
}

// Editing

void TDataSet::DoInsert(bool Append) {
    CheckBrowseMode();
    CheckCanModify();
    BeforeInsert(this);
    BeforeScroll(this);
    const int n = InternalRecordCount();
    // Insert puts the new record before the current one; Append, or an insert without a current
    // record, puts it at the end. FCurrent itself stays until the post.
    FInsertPosition = Append || FCurrent < 0 ? n : FCurrent;
    FBuffer.assign(size_t(FFieldDefs->Count()), Null());
    // The state changes before the calculation, because CurrentRecord reads FBuffer only while
    // editing.
    SetState(dsInsert);
    try {
        CalculateFields();
        OnNewRecord(this);
    } catch (...) {
        // If OnNewRecord raises, the half-made record is dropped and the dataset browses again at
        // its old place.
        FBuffer.clear();
        SetState(dsBrowse);
        Resync();
        throw;
    }
    // Values set by OnNewRecord do not count as a change, so a new record left untouched is
    // cancelled instead of posted.
    FModified = false;
    DataEvent(deDataSetChange, 0);
    AfterInsert(this);
    AfterScroll(this);
}

void TDataSet::Edit() {
    if (IsEditing(FState))
        return;
    CheckActive();
    // There is nothing to edit in an empty dataset, so a new record is begun instead.
    if (InternalRecordCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    BeforeEdit(this);
    // The edit works on a copy; the stored record keeps its values until Post, and Cancel just
    // drops the copy.
    FBuffer = InternalRecord(FCurrent);
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    AfterEdit(this);
}

void TDataSet::UpdateRecord() {
    if (!IsEditing(FState))
        DatabaseError(u"Dataset not in edit or insert mode"_s, this);
    // Asks the listeners to write input they still hold into the fields, so it has to come before
    // anything that judges the buffer.
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckRequiredFields() {
    // Read-only fields are exempt, since SetFieldData would refuse a value for them.
    for (TField* f : std::as_const(FFields))
        if (f->FFieldNo > 0 && f->Required() && !f->ReadOnly() && IsNullish(FBuffer[size_t(f->FFieldNo - 1)]))
            DatabaseError(u"Field '%1' must have a value"_s.arg(f->DisplayName()));
}

// Posting with no edit in progress does nothing (a descendant's after-post work still runs).
void TDataSet::Post() {
    CheckActive();
    if (!IsEditing(FState))
        return;
    UpdateRecord();
    DataEvent(deCheckBrowseMode, 0);
    BeforePost(this);
    // Checked after BeforePost, so that its handler can still fill in required fields.
    CheckRequiredFields();
    const bool inserting = FState == dsInsert;
    const int from = inserting ? FInsertPosition : FCurrent;
    // The buffer and the state are given up only after this returns, so a failed post leaves the
    // edit open with its values.
    const int at = InternalPost(inserting, from, FBuffer);
    FBuffer.clear();
    // A negative answer means that no new position is known; the old one is kept, and ClampCursor
    // handles the case where it is now past the end.
    FCurrent = at >= 0 ? at : from;
    ClampCursor();
    FBof = FEof = InternalRecordCount() == 0;
    SetState(dsBrowse);
    Resync();
    AfterPost(this);
}

void TDataSet::Cancel() {
    if (!IsEditing(FState))
        return;
    BeforeCancel(this);
    InternalCancel();
    FBuffer.clear();
    SetState(dsBrowse);
    // The computed fields were worked out from the discarded buffer, so they are made again from
    // the stored record.
    Resync();
    AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    // A record that was never posted has nothing stored to delete, so leaving the insert is
    // enough.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (InternalRecordCount() == 0)
        DatabaseError(u"Cannot perform this operation on an empty dataset"_s, this);
    DataEvent(deCheckBrowseMode, 0);
    CheckCanModify();
    BeforeDelete(this);
    BeforeScroll(this);
    // An edit of the record is thrown away, not posted, as the record goes anyway.
    FBuffer.clear();
    SetState(dsBrowse);
    InternalDelete();
    // After deleting the last of five records the cursor is at 4 with four left, and is moved to
    // 3.
    ClampCursor();
    FBof = FEof = InternalRecordCount() == 0;
    Resync();
    AfterDelete(this);
    AfterScroll(this);
}

void TDataSet::AppendRecord(const QList<Variant>& Values) {
    Append();
    try {
        // Values go to the fields in list order. An Empty one skips its field and leaves what
        // OnNewRecord set there; values beyond the last field are ignored.
        for (int i = 0; i < Values.size() && i < FFields.size(); ++i)
            if (!VarIsEmpty(Values[i]))
                FFields[i]->SetValue(Values[i]);
        Post();
    } catch (...) {
        // Does nothing if the record was already posted, for example when AfterPost raised.
        Cancel();
        throw;
    }
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    if (!IsEditing(FState))
        return;
    // Comes before the test of FModified, because input written by the listeners may be the first
    // change of the record.
    UpdateRecord();
    if (FModified)
        Post();
    else
        Cancel();
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    BeforeRefresh(this);
    // The record is remembered by bookmark, since its position may differ after the refresh. If it
    // is gone, the old position is kept and Resync clamps it.
    const TBookmark here = GetBookmark();
    InternalRefresh();
    const int at = here.isEmpty() ? -1 : InternalBookmarkPosition(here);
    FCurrent = at >= 0 ? at : FCurrent;
    Resync();
    AfterRefresh(this);
}

// Bookmarks

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || FCurrent < 0)
        return {};
    return InternalBookmark(FCurrent);
}

bool TDataSet::BookmarkValid(const TBookmark& Bookmark) const {
    return Active() && !Bookmark.isEmpty() && InternalBookmarkPosition(Bookmark) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
    CheckBrowseMode();
    const int at = Bookmark.isEmpty() ? -1 : InternalBookmarkPosition(Bookmark);
    if (at < 0)
        DatabaseError(u"Record not found"_s, this);
    ScrollTo(at);
}

// Locate and Lookup

TRecordValues TDataSet::KeyValuesOf(const QList<TField*>& Fields, const Variant& KeyValues,
                                    TLocateOptions Options) const {
    const bool many = VarIsArray(KeyValues);
    // The bounds are inclusive, so 0 to 2 makes three values; a value that is no array counts as
    // one.
    if ((many ? VarArrayHighBound(KeyValues) - VarArrayLowBound(KeyValues) + 1 : 1) != Fields.size())
        DatabaseError(u"The number of key values does not match the key fields"_s, this);
    TRecordValues keys;
    for (int i = 0; i < Fields.size(); ++i) {
        TField* f = Fields[i];
        if (f->FFieldNo == 0)
            DatabaseError(u"Field '%1' is not a data field"_s.arg(f->FieldName()), this);
        const Variant& v = many ? KeyValues[VarArrayLowBound(KeyValues) + i] : KeyValues;
        if (IsNullish(v)) {
            keys.push_back(Null());
        } else if (IsTextFieldType(f->DataType())) {
            // Case is folded once here and not for each record compared.
            const QString text = v.AsString();
            keys.push_back(Options & loCaseInsensitive ? text.toCaseFolded() : text);
        } else {
            // Brought to the form in which records store the field, so that KeyMatches can compare
            // the two directly.
            keys.push_back(f->ToStorage(v));
        }
    }
    return keys;
}

bool TDataSet::KeyMatches(const Variant& Stored, const Variant& Key, TLocateOptions Options) {
    // A null key matches null values alone, and a null value matches no other key.
    if (IsNullish(Key))
        return IsNullish(Stored);
    if (IsNullish(Stored))
        return false;
    const TVarType t = Key.VarType();
    if (t != varUString && t != varString && t != varOleStr)
        return Stored == Key;
    const Qt::CaseSensitivity cs = Options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = Stored.AsString();
    // Only texts know a partial match: the key "Mar" finds "Maria". Other kinds have been compared
    // for equality above.
    if (Options & loPartialKey)
        return text.startsWith(Key.AsString(), cs);
    return text.compare(Key.AsString(), cs) == 0;
}

int TDataSet::InternalLocate(const QList<TField*>& Fields, const TRecordValues& Values, TLocateOptions Options) {
    // Searches from the first record, not from the cursor, and answers the first match or -1. A
    // record is given up at its first field that differs.
    const int n = InternalRecordCount();
    for (int pos = 0; pos < n; ++pos) {
        const TRecordValues& r = InternalRecord(pos);
        bool all = true;
        for (int i = 0; all && i < Fields.size(); ++i)
            all = KeyMatches(r[size_t(Fields[i]->FFieldNo - 1)], Values[size_t(i)], Options);
        if (all)
            return pos;
    }
    return -1;
}

bool TDataSet::Locate(const QString& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
    // Settled before the search, because posting an edit can change the positions of the records.
    CheckBrowseMode();
    const QList<TField*> fields = GetFieldList(KeyFields);
    const int at = InternalLocate(fields, KeyValuesOf(fields, KeyValues, Options), Options);
    if (at < 0)
        return false;
    ScrollTo(at);
    return true;
}

Variant TDataSet::Lookup(const QString& KeyFields, const Variant& KeyValues, const QString& ResultFields) {
    CheckActive();
    const QList<TField*> fields = GetFieldList(KeyFields);
    const QList<TField*> results = GetFieldList(ResultFields);
    // Searches exactly and leaves the cursor and any pending edit alone, so that it can serve
    // lookup fields of another dataset in the middle of a calculation.
    const int at = InternalLocate(fields, KeyValuesOf(fields, KeyValues, {}), {});
    if (at < 0)
        return Null();
    if (results.size() == 1)
        return RecordFieldValue(at, results.first());
    QList<Variant> values;
    for (TField* f : results)
        values.append(RecordFieldValue(at, f));
    return VarArrayOf(values);
}

// Filters

void TDataSet::CompileFilter() {
    // Dropped first, so no outdated expression stays behind when filtering is off or the new text
    // does not compile.
    FFilterExpr.reset();
    if (!FFiltered || Trim(FFilter).isEmpty())
        return;
    const auto resolve = [this](const QString& Name) -> std::optional<TFilterExpr::TField> {
        // Names resolve to columns only, and the index is the value's place in a record. A
        // computed field is unknown to the expression.
        const int i = FFieldDefs->IndexOf(Name);
        if (i < 0)
            return std::nullopt;
        return TFilterExpr::TField{i, FFieldDefs->Items(i)->DataType()};
    };
    FFilterExpr = std::make_unique<TFilterExpr>(FFilter, resolve, bool(FFilterOptions & foCaseInsensitive),
                                                !(FFilterOptions & foNoPartialCompare));
}

bool TDataSet::RecordFilter(const TRecordValues& Record) {
    if (!FFiltered)
        return true;
    // Both tests must pass; the expression comes first and spares the handler the records it
    // refuses.
    if (FFilterExpr && !FFilterExpr->Matches(Record))
        return false;
    if (!OnFilterRecord)
        return true;
    bool accept = true;
    // Lets the handler's field reads reach the record being tested in place of the current one.
    TInternalState state(FState, FStateRecord, dsFilter, &Record);
    OnFilterRecord(this, accept);
    return accept;
}

void TDataSet::FilterChanged() {
    // Nothing to do while closed, as OpenCursor compiles the filter itself.
    if (!Active())
        return;
    CheckBrowseMode();
    CompileFilter();
    InternalRefilter();
    First();
}

// A filter that does not compile leaves the previous one in force.
void TDataSet::FilterChangedOrUndo(const std::function<void()>& Undo) {
    try {
        FilterChanged();
    } catch (...) {
        // Comes first, because CompileFilter reads the members that Undo puts back. The exception
        // is then passed on, so the caller still learns that the new filter failed.
        Undo();
        if (Active()) {
            CompileFilter();
            InternalRefilter();
            Resync();
        }
        throw;
    }
}

void TDataSet::SetFilter(const QString& Value) {
    if (Value == FFilter)
        return;
    const QString old = std::exchange(FFilter, Value);
    // While filtering is off the text is only stored, so an error in it shows when filtering is
    // switched on.
    if (FFiltered)
        FilterChangedOrUndo([&] { FFilter = old; });
}

void TDataSet::SetFiltered(bool Value) {
    if (Value == FFiltered)
        return;
    FFiltered = Value;
    // Applied both ways, since switching the filter off changes the visible records too.
    FilterChangedOrUndo([&] { FFiltered = !Value; });
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
    if (Value == FFilterOptions)
        return;
    const TFilterOptions old = std::exchange(FFilterOptions, Value);
    if (FFiltered)
        FilterChangedOrUndo([&] { FFilterOptions = old; });
}

}  // namespace vcl
