#pragma once
#include "platform/db/DataSet.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace vcl {

class TDataLink;

// Sender and the field that changed; null when the whole record did.
using TDataChangeEvent = TEvent<TObject*, TField*>;

// Connects a dataset to the controls that show it: it hears the dataset's data events and
// passes them to its data links.
class TDataSource : public TComponent, public IDataEventListener {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSet* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TDataSetState State() const { return FState; }

    // Puts the dataset in edit mode when AutoEdit allows it and it is browsing.
    void Edit();
    bool IsLinkedTo(const TDataSet* DataSet) const { return FDataSet == DataSet; }

    void DataEvent(TDataEvent Event, qintptr Info) override;

    TDataChangeEvent OnDataChange;
    TEvent<TObject*> OnStateChange;
    TEvent<TObject*> OnUpdateData;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataLink;
    void AddDataLink(TDataLink* Link);
    void RemoveDataLink(TDataLink* Link);
    void UpdateState();

    TDataSet* FDataSet = nullptr;
    bool FAutoEdit = true;
    bool FEnabled = true;
    TDataSetState FState = dsInactive;
    QList<TDataLink*> FDataLinks;
};

// A control's or a component's tie to a data source: it follows the source's state and
// records and answers whether it may edit.
class TDataLink {
public:
    // Control, when given, hears of the data source going away and passes it to Notification.
    explicit TDataLink(TComponent* Control = nullptr) : FControl(Control) {}
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    // Forgets a data source that goes away.
    void Notification(TComponent* AComponent, TOperation Operation);
    // The data source's dataset, when there is a source.
    TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Asks for edit mode (AutoEdit of the source decides); answers whether the dataset is editing.
    bool Edit();
    // Writes what the linked control holds into the record (the dataset's UpdateRecord).
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    // The whole record (Field null) or one field changed.
    virtual void RecordChanged(TField*) {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent Event, qintptr Info);
    void UpdateState();
    void SetActive(bool Value);
    void SetEditing(bool Value);

    TComponent* FControl;
    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

// Ties a control to one field of the source's dataset, found by name whenever the dataset opens
// or its fields change. The control shows the field on OnDataChange and writes it back on
// OnUpdateData, once it said Modified.
class TFieldDataLink : public TDataLink {
public:
    using TNotify = std::function<void()>;

    explicit TFieldDataLink(TComponent* Control) : TDataLink(Control) {}

    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    // Null without an open dataset or without a field of that name.
    TField* Field() const { return FField; }
    // Neither the link nor the field is read-only and the dataset accepts changes.
    bool CanModify() const;
    bool Edit();
    // Edit for a choice the user just made in the control: entering edit mode does not show the
    // field again over it.
    bool EditKeepingChoice();
    // The control's value differs from the field's.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // Shows the field's value again, dropping what the control holds.
    void Reset();

    TNotify OnDataChange;
    TNotify OnUpdateData;
    TNotify OnEditingChange;
    TNotify OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* Field) override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    void UpdateField();

    QString FFieldName;
    QPointer<TField> FField;
    bool FModified = false;
    bool FKeepChoice = false;
};

}  // namespace vcl
