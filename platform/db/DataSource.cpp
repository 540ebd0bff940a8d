/*
 * Relays the state and data events of one dataset to the data links attached to a source. State is
 * pulled: the source works out its own state from the dataset and the Enabled flag, then tells its
 * links, which derive their active and editing flags from it. Data events are pushed through the
 * source to the links and become virtual calls there. Requests to edit run the other way, from
 * link to source to dataset. Loops walk a copy of the link list because a callback may attach or
 * detach links.
 */
#include "platform/db/DataSource.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TDataSource>();

bool IsEditState(TDataSetState State) { return State == dsEdit || State == dsInsert; }

}  // namespace

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"OnDataChange"_s, OnDataChange);
    RegisterEvent(u"OnStateChange"_s, OnStateChange);
    RegisterEvent(u"OnUpdateData"_s, OnUpdateData);
}

TDataSource::~TDataSource() {
    Destroying();
    if (FDataSet)
        FDataSet->RemoveDataEventListener(this);
    // Links that drop the source below may still ask it for its dataset, so the pointer is cleared
    // first. SetDataSource(nullptr) then calls back into RemoveDataLink, which shortens the list
    // being emptied.
    FDataSet = nullptr;
    for (TDataLink* link : QList<TDataLink*>(FDataLinks))
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataEventListener(this);
    FDataSet = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->AddDataEventListener(this);
    }
    // Runs after the listener has moved, so the links and handlers it calls already see the new
    // dataset.
    UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FDataSet)
        return;
    // A dataset being destroyed has already dropped its listeners.
    if (!(AComponent->ComponentState() & csDestroying))
        FDataSet->RemoveDataEventListener(this);
    // Cleared before UpdateState, which then yields dsInactive and makes the links inactive.
    FDataSet = nullptr;
    UpdateState();
}

void TDataSource::Edit() {
    // FState is dsBrowse only while a dataset is set, because UpdateState gives dsInactive without
    // one; no separate null check is needed.
    if (FAutoEdit && FState == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::AddDataLink(TDataLink* Link) {
    FDataLinks.append(Link);
    // A link attached to an open source must not wait for the next state change. It reads the
    // state through its own FDataSource, so SetDataSource assigns that before calling here.
    Link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* Link) { FDataLinks.removeOne(Link); }

void TDataSource::UpdateState() {
    // A disabled source counts as inactive even when its dataset is open.
    const TDataSetState state = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
    if (state == FState)
        return;
    const TDataSetState prior = FState;
    // Stored before the links are told, since they read it back through State().
    FState = state;
    for (TDataLink* link : QList<TDataLink*>(FDataLinks))
        link->UpdateState();
    if (ComponentState() & csDestroying)
        return;
    OnStateChange(this);
    // Becoming active is a change of the whole record.
    if (prior == dsInactive)
        OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent Event, qintptr Info) {
    // State changes are handled even while inactive, as this is how the source learns that its
    // dataset opened. Other events are dropped until then.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive)
        return;
    // Links come before the source's own event handlers, so a handler finds them already up to
    // date.
    for (TDataLink* link : QList<TDataLink*>(FDataLinks))
        link->DataEvent(Event, Info);
    switch (Event) {
    case deFieldChange: OnDataChange(this, reinterpret_cast<TField*>(Info)); break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: OnDataChange(this, nullptr); break;
    case deUpdateRecord: OnUpdateData(this); break;
    default: break;
    }
}

// Data links

TDataLink::~TDataLink() {
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
    if (Value == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    FDataSource = Value;
    if (Value) {
        if (FControl)
            Value->FreeNotification(FControl);
        // AddDataLink refreshes the link's state itself; without a source, UpdateState has to be
        // called directly to turn the link inactive.
        Value->AddDataLink(this);
    } else {
        UpdateState();
    }
}

void TDataLink::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent && AComponent == FDataSource)
        SetDataSource(nullptr);
}

void TDataLink::SetReadOnly(bool Value) {
    FReadOnly = Value;
    UpdateState();
}

bool TDataLink::Edit() {
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord() {
    // Writing the control's value raises change events for the same record. While this flag is
    // set, DataEvent does not pass them to RecordChanged, so the control is not redrawn halfway
    // through its own write.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::UpdateState() {
    const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
    SetActive(state != dsInactive);
    // A read-only link on a dataset in dsEdit is active but not editing.
    SetEditing(IsEditState(state) && !FReadOnly);
}

void TDataLink::SetActive(bool Value) {
    if (Value == FActive)
        return;
    FActive = Value;
    ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
    if (Value == FEditing)
        return;
    FEditing = Value;
    EditingChanged();
}

void TDataLink::DataEvent(TDataEvent Event, qintptr Info) {
    if (!FActive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(reinterpret_cast<TField*>(Info));
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(int(Info)); break;
    case deLayoutChange:
    case deFieldListChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    default: break;
    }
}

// Field data links

void TFieldDataLink::SetFieldName(const QString& Value) {
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TDataSet* dataSet = DataSet();
    // The field is held only while the link is active; otherwise it becomes null, and the handler
    // below still runs so that the control can show that nothing is there.
    FField = Active() && dataSet && !FFieldName.isEmpty() ? dataSet->FindField(FFieldName) : nullptr;
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && FField && !FField->ReadOnly() && FField->DataSet() && FField->DataSet()->CanModify();
}

bool TFieldDataLink::Edit() {
    if (CanModify())
        TDataLink::Edit();
    return Editing();
}

bool TFieldDataLink::EditKeepingChoice() {
    // Entering edit mode can raise a record change, which would show the old field value over the
    // user's choice. RecordChanged returns early while this is set, and the flag is cleared on an
    // exception too.
    FKeepChoice = true;
    try {
        Edit();
    } catch (...) {
        FKeepChoice = false;
        throw;
    }
    FKeepChoice = false;
    return Editing();
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::RecordChanged(TField* Field) {
    if ((Field && Field != FField) || FKeepChoice)
        return;
    if (OnDataChange)
        OnDataChange();
    // Cleared after the handler, so a control that reports Modified while it is being filled is
    // not taken for edited.
    FModified = false;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::UpdateData() {
    if (!FModified)
        return;
    // Outside edit mode there is nothing to write to: the control's value is dropped.
    if (FField && Editing() && OnUpdateData)
        OnUpdateData();
    FModified = false;
}

}  // namespace vcl
