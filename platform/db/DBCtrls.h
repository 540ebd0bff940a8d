#pragma once
#include "platform/db/DataSource.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <array>
#include <memory>

class QComboBox;

namespace vcl {

class TDataSetModel;

namespace DBCtrls {
Q_NAMESPACE
enum TNavigateBtn {
    nbFirst = 0x1, nbPrior = 0x2, nbNext = 0x4, nbLast = 0x8, nbInsert = 0x10, nbDelete = 0x20,
    nbEdit = 0x40, nbPost = 0x80, nbCancel = 0x100, nbRefresh = 0x200, nbApplyUpdates = 0x400,
    nbCancelUpdates = 0x800,
};
Q_DECLARE_FLAGS(TButtonSet, TNavigateBtn)
Q_FLAG_NS(TButtonSet)
}  // namespace DBCtrls

using namespace DBCtrls;

// The data-aware controls show one field of their data source's dataset. Typing, choosing or
// clicking asks the dataset for edit mode first (the source's AutoEdit decides) and is refused
// when it cannot edit; the control writes the field when the record is updated (post, or
// leaving the control); Esc shows the field's value again. ReadOnly is the link's.

// What every data-aware control publishes (each declares the properties): its data source, the
// field's name and the link's read-only flag; and the field found.
class TFieldBinding {
public:
    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& Value) { FDataLink.SetFieldName(Value); }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink.SetReadOnly(Value); }
    TField* Field() const { return FDataLink.Field(); }

protected:
    explicit TFieldBinding(TComponent* Control) : FDataLink(Control) {}
    TFieldDataLink FDataLink;
};

class TDBEdit : public TEdit, public TFieldBinding {
    Q_OBJECT
    // The shown value comes from the field: never stored.
    Q_PROPERTY(QString Text READ GetText WRITE SetText STORED false)
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TDBEdit(TComponent* AOwner);

    using TFieldBinding::ReadOnly;
    using TFieldBinding::SetReadOnly;

protected:
    bool WidgetEvent(QEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DataChange();
    void UpdateData();
};

// The field's display text as a caption.
class TDBText : public TLabel, public TFieldBinding {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText STORED false)
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)

public:
    explicit TDBText(TComponent* AOwner);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

// The field's text over lines; lines are written back joined by CR LF.
class TDBMemo : public TMemo, public TFieldBinding {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Lines READ Lines WRITE SetLines STORED false)
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TDBMemo(TComponent* AOwner);

    using TFieldBinding::ReadOnly;
    using TFieldBinding::SetReadOnly;

protected:
    bool WidgetEvent(QEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DataChange();
    void UpdateData();
};

// Checked when the field holds one of ValueChecked (";"-separated, letter case ignored); writes
// the first of ValueChecked or ValueUnchecked (an empty one clears the field). A Boolean field
// is read and written as such. OnClick runs whenever Checked changes, also when another record
// becomes current.
class TDBCheckBox : public TCheckBox, public TFieldBinding {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked STORED false)
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)

public:
    explicit TDBCheckBox(TComponent* AOwner);

    const QString& ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString& Value);
    const QString& ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString& Value);

    void Click() override;

protected:
    bool WidgetEvent(QEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool FieldChecked() const;
    void DataChange();
    void UpdateData();

    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
    bool FSyncing = false;
};

// Item i stands for Values[i], or for its caption when Values is shorter.
class TDBRadioGroup : public TRadioGroup, public TFieldBinding {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex STORED false)
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(vcl::TStrings* Values READ Values WRITE SetValues)

public:
    explicit TDBRadioGroup(TComponent* AOwner);

    TStrings* Values() { return &FValues; }
    void SetValues(TStrings* Value) { FValues.Assign(Value); }
    // The value of the chosen item; empty without a choice.
    QString Value() const;

    void Click() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    QString ItemValue(int Index) const;
    void DataChange();

    TStringList FValues;
    bool FSyncing = false;
};

// A combo box over a field's text. Descendants that show something else than the field's text
// override DataChange and UpdateData.
class TDBComboBox : public TComboBox, public TFieldBinding {
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText STORED false)
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TDBComboBox(TComponent* AOwner);


protected:
    // Field to control.
    virtual void DataChange();
    // Control to field.
    virtual void UpdateData();
    TFieldDataLink* DataLink() { return &FDataLink; }
    bool WidgetEvent(QEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void UserChanged();
    void EditingChange();

};

// Chooses a record of ListSource's dataset and writes its KeyField into DataField. ListField
// names the fields shown (";"-separated); the closed combo shows the one at ListFieldIndex, the
// list shows them all, DropDownWidth wide when set.
class TDBLookupComboBox : public TWinControl, public TFieldBinding {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(vcl::TDataSource* ListSource READ ListSource WRITE SetListSource)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)
    Q_PROPERTY(int ListFieldIndex READ ListFieldIndex WRITE SetListFieldIndex)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)

public:
    explicit TDBLookupComboBox(TComponent* AOwner);
    ~TDBLookupComboBox() override;

    TDataSource* ListSource() const;
    void SetListSource(TDataSource* Value);
    const QString& KeyField() const { return FKeyField; }
    void SetKeyField(const QString& Value);
    const QString& ListField() const { return FListField; }
    void SetListField(const QString& Value);
    int ListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int Value);
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value);
    int DropDownRows() const;
    void SetDropDownRows(int Value);

    // The key of the chosen list record; Null without a choice.
    Variant KeyValue() const;
    // The text shown: the chosen record's ListFieldIndex field.
    QString Text() const;
    // Chooses the list record at Index (-1: none), as the user does.
    void SelectItem(int Index);

    TEvent<TObject*> OnCloseUp;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TListLink;
    QComboBox* Combo() const;
    void ListChanged();
    void DataChange();
    int RowOfKey(const Variant& Key) const;

    std::unique_ptr<TListLink> FListLink;
    TDataSetModel* FModel;  // owned by the combo
    QString FKeyField;
    QString FListField;
    int FListFieldIndex = 0;
    int FDropDownWidth = 0;
};

class TDBNavigator;

// One button of a navigator.
class TNavButton : public TSpeedButton {
    Q_OBJECT

public:
    TNavButton(TDBNavigator* Navigator, TNavigateBtn Index);
    TNavigateBtn Index() const { return FIndex; }
    void Click() override;

private:
    TDBNavigator* FNavigator;
    TNavigateBtn FIndex;
};

// Asks the user whether to delete the current record; answers whether to go on.
bool ConfirmRecordDelete();

// Sender and the button pressed.
using TNavClickEvent = TEvent<TObject*, TNavigateBtn>;

// Buttons that move through, edit and post the records of its data source's dataset; each is
// enabled only when its action makes sense in the dataset's state. Hints[i], when given,
// replaces the hint of the i-th button.
class TDBNavigator : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(vcl::DBCtrls::TButtonSet VisibleButtons READ VisibleButtons WRITE SetVisibleButtons)
    Q_PROPERTY(vcl::TStrings* Hints READ Hints WRITE SetHints)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)

public:
    static constexpr int ButtonCount = 12;

    explicit TDBNavigator(TComponent* AOwner);
    ~TDBNavigator() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Value);
    TButtonSet VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TButtonSet Value);
    TStrings* Hints() { return &FHints; }
    void SetHints(TStrings* Value) { FHints.Assign(Value); }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
    void SetEnabled(bool Value) override;

    TNavButton* Buttons(TNavigateBtn Index) const;
    // What a press of the button does: BeforeAction, the dataset's action, OnNavClick.
    void BtnClick(TNavigateBtn Index);

    TNavClickEvent BeforeAction;
    TNavClickEvent OnNavClick;

protected:
    void BoundsChanged(int DeltaWidth, int DeltaHeight) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TNavLink;
    void LayoutButtons();
    void HintsChanged();
    // Enabling by state.
    void UpdateButtons();

    std::array<TNavButton*, ButtonCount> FButtons{};  // owned
    std::unique_ptr<TNavLink> FDataLink;
    TButtonSet FVisibleButtons;
    TStringList FHints;
    bool FFlat = false;
    bool FConfirmDelete = true;
};

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::DBCtrls::TButtonSet)
