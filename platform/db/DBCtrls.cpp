/*
 * Ties form controls to a dataset through data links, in both directions. When the link reports
 * new data, a control's DataChange shows the field's value. When the user types or picks
 * something, the control asks the link for edit mode, marks it modified, and UpdateData later
 * moves the content into the field, at the latest when the focus leaves. The lookup combo differs:
 * it writes its key to the field at once and keeps a second link to the dataset that supplies its
 * rows. The navigator edits no field; its link recomputes which buttons are enabled, and a click
 * becomes a dataset call.
 */
#include "platform/db/DBCtrls.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/FilterExpr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <bit>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The registration runs as a side effect of initialising this constant, so no other code has to
// call it. A control class added below needs its name in this list to be registered with the
// others.
const bool Registered = RegisterClasses<TDBEdit, TDBText, TDBMemo, TDBCheckBox, TDBRadioGroup, TDBComboBox,
                                        TDBLookupComboBox, TDBNavigator>();

// The editing keys of every data-aware text control: a character the field refuses is
// swallowed, typing, Delete, Shift+Insert and the cut and paste keys ask for edit mode first,
// Esc shows the field's value again. Answers true when the key is consumed.
bool EditKey(TFieldDataLink& Link, QKeyEvent* Event, bool Multiline, const std::function<void()>& SelectAll) {
    // These keys are tested by key code, ahead of the text checks: Insert carries no text and
    // character 127 does not count as printable, so further down they would pass without asking
    // for edit mode. False lets the widget carry out the deletion or paste itself.
    if (Event->key() == Qt::Key_Delete || (Event->key() == Qt::Key_Insert && Event->modifiers() & Qt::ShiftModifier)) {
        Link.Edit();
        return false;
    }
    // Arrows, Home, function keys and lone modifiers carry no text, so moving the caret never puts
    // the dataset into edit mode.
    if (Event->text().isEmpty())
        return false;
    const char16_t c = Event->text().at(0).unicode();
    // Reset comes first because it brings back the field's text, and the selection has to cover
    // that text rather than the abandoned one.
    if (c == 27) {
        Link.Reset();
        SelectAll();
        return true;
    }
    // Only printable characters are put to the field. Backspace and the Ctrl combinations arrive
    // as control characters, which a field's character check has no reason to accept.
    const bool printable = c >= 32 && c != 127;
    if (printable && Link.Field() && !Link.Field()->IsValidChar(QChar(c))) {
        QApplication::beep();
        return true;
    }
    const bool lineKey = Multiline && (c == 9 || c == 10 || c == 13);
    // 8 is Backspace, 0x16 is Ctrl+V and 0x18 is Ctrl+X. Ctrl+C arrives as 3 and is left out,
    // since copying changes nothing. The answer of Edit() is not needed here: if the dataset
    // refuses, the text part stays read-only and ignores the key.
    if (printable || lineKey || c == 8 || c == 0x16 || c == 0x18)
        Link.Edit();
    return false;
}

// Leaving a control writes its value; when the field refuses it the control keeps the focus.
void ExitControl(TFieldDataLink& Link, TWinControl* Control, const std::function<void()>& SelectAll) {
    // The selection and focus are restored before the rethrow, so the user is back at the rejected
    // value while the caller still receives the error. Callers must not count on code after this
    // call running when the field refuses the value.
    try {
        Link.UpdateRecord();
    } catch (...) {
        SelectAll();
        Control->SetFocus();
        throw;
    }
}

// Compares without regard to case against a semicolon list: with "Yes;Y;1" the value "y" matches
// the second entry. Entries are not trimmed, so a blank after a semicolon is part of the entry.
bool ValueMatch(const QString& Values, const QString& Value) {
    for (const QString& v : Values.split(u';'))
        if (v.compare(Value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Turns a button's single bit into its array position: a bit value of 8 has three trailing zeros
// and gives 3. It expects exactly one bit; 0 would give 32, past the end of the button tables.
int ButtonIndex(TNavigateBtn Button) { return std::countr_zero(unsigned(Button)); }

// The inverse of ButtonIndex: index 3 gives the button whose value is 1 << 3, that is 8.
TNavigateBtn ButtonAt(int Index) { return TNavigateBtn(1u << Index); }

// Indexed by bit position, so the order must follow the TNavigateBtn bits, just as GlyphNames and
// the enable table in UpdateButtons do. Moving an entry in one of them alone would give a button
// another button's hint, picture or state.
const char16_t* const DefaultHints[TDBNavigator::ButtonCount] = {
    u"First record", u"Prior record", u"Next record", u"Last record", u"Insert record", u"Delete record",
    u"Edit record",  u"Post edit",    u"Cancel edit", u"Refresh data", u"Apply updates", u"Cancel updates",
};

const char16_t* const GlyphNames[TDBNavigator::ButtonCount] = {
    u"DBN_FIRST", u"DBN_PRIOR", u"DBN_NEXT", u"DBN_LAST", u"DBN_INSERT", u"DBN_DELETE",
    u"DBN_EDIT",  u"DBN_POST",  u"DBN_CANCEL", u"DBN_REFRESH", u"DBN_APPLYUPDATES", u"DBN_CANCELUPDATES",
};

}  // namespace

// TDBEdit

TDBEdit::TDBEdit(TComponent* AOwner) : TEdit(AOwner), TFieldBinding(this) {
    // Starts locked, as no dataset is editing yet. The OnEditingChange handler unlocks the box
    // once EditKey has obtained edit mode, in time for the same keystroke to reach a writable
    // widget.
    TEdit::SetReadOnly(true);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnEditingChange = [this] { TEdit::SetReadOnly(!FDataLink.Editing()); };
    // textChanged covers typing, cut, paste and undo alike, but Qt emits it for text set by code
    // as well, so Modified() is also reached when the text changes without the user.
    QObject::connect(Edit(), &QLineEdit::textChanged, this, [this] { FDataLink.Modified(); });
}

void TDBEdit::DataChange() {
    TField* field = FDataLink.Field();
    if (!field) {
        SetText({});
        return;
    }
    if (IsTextFieldType(field->DataType()))
        SetMaxLength(field->Size());
    // The edit form of the value appears only when the user could really change it. A focused box
    // on a field that cannot be modified keeps the formatted display text.
    SetText(Focused() && FDataLink.CanModify() ? field->Text() : field->DisplayText());
}

// Needs a bound field, unlike DataChange, which also handles the case without one.
void TDBEdit::UpdateData() { FDataLink.Field()->SetText(Text()); }

bool TDBEdit::WidgetEvent(QEvent* Event) {
    // The base class sees the event first; if it consumes the event, none of the data handling
    // below takes place.
    if (TEdit::WidgetEvent(Event))
        return true;
    switch (Event->type()) {
    case QEvent::KeyPress:
        return EditKey(FDataLink, static_cast<QKeyEvent*>(Event), false, [this] { SelectAll(); });
    // A pending change is left alone, because Reset would replace the typed text with the field's
    // value.
    case QEvent::FocusIn:
        // The edit text replaces the display text while the control has the focus.
        if (!FDataLink.IsModified())
            FDataLink.Reset();
        return false;
    case QEvent::FocusOut:
        // If the field refuses the value, ExitControl throws and the Reset below is skipped, so
        // the typed text stays for correction. After a successful write, Reset swaps the edit text
        // for the display text.
        ExitControl(FDataLink, this, [this] { SelectAll(); });
        FDataLink.Reset();
        return false;
    default:
        return false;
    }
}

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TEdit::Notification(AComponent, Operation);
    // The link is not a visible child of the control, so it has to be told here when a component
    // such as its data source is removed. Otherwise it could keep pointing at a destroyed object.
    FDataLink.Notification(AComponent, Operation);
}

// TDBText

TDBText::TDBText(TComponent* AOwner) : TLabel(AOwner), TFieldBinding(this) {
    SetAutoSize(false);  // a field's text changes; the control keeps its size
    // No OnUpdateData handler is set, since a label has no input to write back. Without a field
    // the caption becomes empty.
    FDataLink.OnDataChange = [this] { SetCaption(FDataLink.Field() ? FDataLink.Field()->DisplayText() : QString()); };
}

void TDBText::Notification(TComponent* AComponent, TOperation Operation) {
    TLabel::Notification(AComponent, Operation);
    FDataLink.Notification(AComponent, Operation);
}

// TDBMemo

TDBMemo::TDBMemo(TComponent* AOwner) : TMemo(AOwner), TFieldBinding(this) {
    TMemo::SetReadOnly(true);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnEditingChange = [this] { TMemo::SetReadOnly(!FDataLink.Editing()); };
    QObject::connect(WidgetAs<QPlainTextEdit>(), &QPlainTextEdit::textChanged, this, [this] { FDataLink.Modified(); });
}

// An unchanged text is not set again, so the caret stays where the user is typing.
void TDBMemo::DataChange() {
    // QPlainTextEdit hands back line breaks as a bare line feed, so the field's text is brought to
    // that form before comparing. Otherwise "a\r\nb" would differ from "a\nb" at every data change
    // and the caret would jump. The pair is replaced before the single carriage return; the other
    // way round, one break would become two.
    QString text = FDataLink.Field() ? FDataLink.Field()->AsString() : QString();
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (text != WidgetAs<QPlainTextEdit>()->toPlainText())
        Lines()->SetText(text);
}

// Joins the lines with carriage return and line feed whatever breaks the field held before, so a
// saved edit also normalises them. DataChange undoes this on the way back.
void TDBMemo::UpdateData() { FDataLink.Field()->SetAsString(Lines()->ToStringList().join(u"\r\n"_s)); }

bool TDBMemo::WidgetEvent(QEvent* Event) {
    if (TMemo::WidgetEvent(Event))
        return true;
    // Passing true for Multiline below makes Enter and Tab ask for edit mode, as they insert text
    // here. Leaving the memo needs no Reset after the write, because it shows the same text with
    // and without the focus.
    const auto selectAll = [this] { WidgetAs<QPlainTextEdit>()->selectAll(); };
    if (Event->type() == QEvent::KeyPress)
        return EditKey(FDataLink, static_cast<QKeyEvent*>(Event), true, selectAll);
    if (Event->type() == QEvent::FocusOut)
        ExitControl(FDataLink, this, selectAll);
    return false;
}

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
    TMemo::Notification(AComponent, Operation);
    FDataLink.Notification(AComponent, Operation);
}

// TDBCheckBox

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCheckBox(AOwner), TFieldBinding(this) {
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
}

// The field's value stays as it is, but it may now count as checked or unchecked, so the box is
// worked out again.
void TDBCheckBox::SetValueChecked(const QString& Value) {
    FValueChecked = Value;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const QString& Value) {
    FValueUnchecked = Value;
    DataChange();
}

// Null and a missing field show as unchecked. A Boolean field ignores the value lists. For other
// types only FValueChecked is consulted, so a text found in neither list also shows as unchecked.
bool TDBCheckBox::FieldChecked() const {
    TField* field = FDataLink.Field();
    if (!field || field->IsNull())
        return false;
    if (field->DataType() == ftBoolean)
        return field->AsBoolean();
    return ValueMatch(FValueChecked, field->Text());
}

void TDBCheckBox::DataChange() {
    // While the flag is set, Click does not report a user change, so showing a record does not
    // mark it modified. It must be cleared on the error path too, or later real clicks would go
    // unrecorded.
    FSyncing = true;
    try {
        SetChecked(FieldChecked());
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
}

void TDBCheckBox::UpdateData() {
    TField* field = FDataLink.Field();
    if (field->DataType() == ftBoolean) {
        field->SetAsBoolean(Checked());
        return;
    }
    // Matching accepts every entry of the list but writing uses the first: with "Yes;Y" a checked
    // box stores "Yes". An empty first entry clears the field instead of storing text.
    const QString value = (Checked() ? FValueChecked : FValueUnchecked).section(u';', 0, 0);
    if (value.isEmpty())
        field->Clear();
    else
        field->SetText(value);
}

void TDBCheckBox::Click() {
    if (!FSyncing)
        FDataLink.Modified();
    TCheckBox::Click();
}

// A press the dataset cannot take never toggles the box.
bool TDBCheckBox::WidgetEvent(QEvent* Event) {
    // Qt sends a double-click event in place of the second press of a quick pair, so it must be
    // tested too, or that press would get past the edit check.
    const bool press = (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)
                       || (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space);
    // Edit mode is requested before the base class handles the press. Returning true swallows the
    // event, so there is no toggle to undo when the dataset refuses.
    if (press && !FDataLink.Edit())
        return true;
    if (TCheckBox::WidgetEvent(Event))
        return true;
    if (Event->type() == QEvent::FocusOut)
        ExitControl(FDataLink, this, [] {});
    return false;
}

void TDBCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
    TCheckBox::Notification(AComponent, Operation);
    FDataLink.Notification(AComponent, Operation);
}

// TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(TComponent* AOwner) : TRadioGroup(AOwner), TFieldBinding(this) {
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { FDataLink.Field()->SetText(Value()); };
    // The field's value is matched against FValues, so a changed list may select a different item
    // for the same record.
    FValues.OnChange = [this](QObject*) { DataChange(); };
}

// Pairs items with values by position and falls back to the item's own text where FValues is
// shorter. With items "Active", "Closed" and the single value "A", index 0 stands for "A" and
// index 1 for "Closed". A negative index, meaning no choice, gives an empty string.
QString TDBRadioGroup::ItemValue(int Index) const {
    if (Index < 0)
        return {};
    return Index < FValues.Count() ? FValues.Strings(Index) : const_cast<TDBRadioGroup*>(this)->Items()->Strings(Index);
}

QString TDBRadioGroup::Value() const { return ItemValue(ItemIndex()); }

// Selects the first item whose value equals the field's text exactly, case included. If none
// matches, the index stays -1 and no button is selected, so a foreign value is not shown as some
// other choice.
void TDBRadioGroup::DataChange() {
    const QString value = FDataLink.Field() ? FDataLink.Field()->Text() : QString();
    int index = -1;
    for (int i = 0; i < Items()->Count() && index < 0; ++i)
        if (ItemValue(i) == value)
            index = i;
    FSyncing = true;
    try {
        SetItemIndex(index);
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
}

// The user's choice stands only when the dataset can edit; else the field's value shows again.
void TDBRadioGroup::Click() {
    if (!FSyncing) {
        // The group already shows the new item at this point, so a refusal must put the old one
        // back through DataChange. Returning early also skips the base Click, so a rejected choice
        // is not passed on as a click.
        if (!FDataLink.EditKeepingChoice()) {
            DataChange();
            return;
        }
        FDataLink.Modified();
    }
    TRadioGroup::Click();
}

void TDBRadioGroup::Notification(TComponent* AComponent, TOperation Operation) {
    TRadioGroup::Notification(AComponent, Operation);
    FDataLink.Notification(AComponent, Operation);
}

// TDBComboBox

TDBComboBox::TDBComboBox(TComponent* AOwner) : TComboBox(AOwner), TFieldBinding(this) {
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnEditingChange = [this] { EditingChange(); };
    auto* combo = WidgetAs<QComboBox>();
    // Qt emits activated for a choice made by the user and not when code sets the index, so
    // DataChange can fill the combo without an FSyncing flag.
    QObject::connect(combo, &QComboBox::activated, this, [this] { CallGuarded(this, [this] { UserChanged(); }); });
    // Applies the current state once by hand, because the handler otherwise runs only when editing
    // changes and the text part would start out writable.
    EditingChange();
}

void TDBComboBox::DataChange() { SetText(FDataLink.Field() ? FDataLink.Field()->Text() : QString()); }

void TDBComboBox::UpdateData() { FDataLink.Field()->SetText(Text()); }

void TDBComboBox::UserChanged() {
    if (!FDataLink.EditKeepingChoice()) {
        DataChange();
        return;
    }
    FDataLink.Modified();
}

// The text part takes typing only while the dataset edits (typing asks for it first).
void TDBComboBox::EditingChange() {
    // A combo that is a pure drop-down list has no line edit, and then there is nothing to lock.
    if (QLineEdit* edit = WidgetAs<QComboBox>()->lineEdit())
        edit->setReadOnly(!FDataLink.Editing());
}

bool TDBComboBox::WidgetEvent(QEvent* Event) {
    if (TComboBox::WidgetEvent(Event))
        return true;
    QComboBox* combo = WidgetAs<QComboBox>();
    const auto selectAll = [combo] {
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    };
    switch (Event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (EditKey(FDataLink, key, false, selectAll))
            return true;
        // No textChanged handler is connected for this control, so typing has to be marked as
        // modified here. The test of Editing() below skips the mark when EditKey asked for edit
        // mode and was refused.
        if (key->text().isEmpty() || !combo->lineEdit())
            return false;
        // A typed character changes the text: the record takes it when it is updated.
        if (FDataLink.Editing())
            FDataLink.Modified();
        return false;
    }
    case QEvent::FocusOut: ExitControl(FDataLink, this, selectAll); return false;
    default: return false;
    }
}

void TDBComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TComboBox::Notification(AComponent, Operation);
    FDataLink.Notification(AComponent, Operation);
}

// TDBLookupComboBox

// Follows the list dataset: its records and fields, not its cursor.
class TDBLookupComboBox::TListLink : public TDataLink {
public:
    explicit TListLink(TDBLookupComboBox* Combo) : TDataLink(Combo), FCombo(Combo) {}

protected:
    void ActiveChanged() override { FCombo->ListChanged(); }
    void DataSetChanged() override { FCombo->ListChanged(); }
    // The shown row follows from the bound field's key, so moving through the list dataset gives
    // no reason to rebuild the columns or search for the key again.
    void DataSetScrolled(int) override {}
    void LayoutChanged() override { FCombo->ListChanged(); }

private:
    TDBLookupComboBox* FCombo;
};

TDBLookupComboBox::TDBLookupComboBox(TComponent* AOwner)
    : TWinControl(AOwner, new QComboBox), TFieldBinding(this), FListLink(std::make_unique<TListLink>(this)) {
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    RegisterEvent(u"OnCloseUp"_s, OnCloseUp);
    QComboBox* combo = Combo();
    // The combo is the model's parent and deletes it along with itself, so FModel must not be
    // deleted separately.
    FModel = new TDataSetModel(combo);
    combo->setModel(FModel);
    // Created without a parent because setView hands the ownership to the combo. A table is used
    // so that several list fields can stand side by side, with a whole row selected at a time.
    auto* view = new QTableView;
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    combo->setView(view);
    // There is no OnUpdateData handler: SelectItem stores the key straight away, so no pending
    // text waits for a later update.
    FDataLink.OnDataChange = [this] { DataChange(); };
    QObject::connect(combo, &QComboBox::activated, this, [this](int Index) {
        CallGuarded(this, [&] {
            // The field is written before OnCloseUp is raised, so a handler already finds the new
            // value in it.
            SelectItem(Index);
            OnCloseUp(this);
        });
    });
}

// Defined here rather than inline because destroying the unique_ptr needs the complete TListLink
// type, which is declared only in this source file.
TDBLookupComboBox::~TDBLookupComboBox() = default;

QComboBox* TDBLookupComboBox::Combo() const { return WidgetAs<QComboBox>(); }

TDataSource* TDBLookupComboBox::ListSource() const { return FListLink->DataSource(); }

void TDBLookupComboBox::SetListSource(TDataSource* Value) {
    FListLink->SetDataSource(Value);
    ListChanged();
}

void TDBLookupComboBox::SetKeyField(const QString& Value) {
    FKeyField = Value;
    ListChanged();
}

void TDBLookupComboBox::SetListField(const QString& Value) {
    FListField = Value;
    ListChanged();
}

void TDBLookupComboBox::SetListFieldIndex(int Value) {
    FListFieldIndex = std::max(Value, 0);
    ListChanged();
}

// Zero or a negative value removes the minimum, and the list takes its normal width again.
void TDBLookupComboBox::SetDropDownWidth(int Value) {
    FDropDownWidth = Value;
    Combo()->view()->setMinimumWidth(Value > 0 ? Value : 0);
}

int TDBLookupComboBox::DropDownRows() const { return Combo()->maxVisibleItems(); }

void TDBLookupComboBox::SetDropDownRows(int Value) { Combo()->setMaxVisibleItems(Value); }

// The list fields become the model's columns; a name the list dataset lacks shows nothing.
void TDBLookupComboBox::ListChanged() {
    // An inactive list dataset is treated like none at all, which leaves the model without dataset
    // and columns and the combo without a selection.
    TDataSet* list = FListLink->Active() ? FListLink->DataSet() : nullptr;
    QList<TField*> fields;
    if (list)
        for (const QString& name : FListField.split(u';', Qt::SkipEmptyParts))
            if (TField* f = list->FindField(name.trimmed()))
                fields.append(f);
    if (FModel->DataSet() != list)
        FModel->SetDataSet(list);
    // The fields are set before the model column, which refers to them. The column is then
    // clamped: with two fields, an FListFieldIndex of 5 becomes 1; with no fields it becomes 0.
    // The stored index is not altered, so it applies in full once more fields are present.
    FModel->SetFields(fields);
    Combo()->setModelColumn(std::min(FListFieldIndex, std::max(int(fields.size()) - 1, 0)));
    // The cast holds because the constructor installed a QTableView; another view type there would
    // need a change here as well.
    auto* view = static_cast<QTableView*>(Combo()->view());
    view->resizeColumnsToContents();
    // Comes last, since the rows may have changed and the field's key must be looked up in the new
    // list.
    DataChange();
}

// Searches the rows from the top and returns the first whose key matches, so duplicates resolve to
// the topmost one. Keys are compared as text, which lets an integer 7 match the string "7". Null
// and empty keys give -1 without a search. Values are read by record position, so no call here
// moves the list's cursor.
int TDBLookupComboBox::RowOfKey(const Variant& Key) const {
    TDataSet* list = FModel->DataSet();
    TField* keyField = list && list->Active() ? list->FindField(FKeyField) : nullptr;
    if (!keyField || VarIsNull(Key) || VarIsEmpty(Key))
        return -1;
    const QString key = VarToStr(Key);
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const int at = FModel->RecordPosition(row);
        if (at >= 0 && VarToStr(list->RecordFieldValue(at, keyField)) == key)
            return row;
    }
    return -1;
}

void TDBLookupComboBox::DataChange() {
    // Keeps signals such as currentIndexChanged quiet, so displaying a record is not reported as a
    // change of choice.
    const QSignalBlocker block(Combo());
    Combo()->setCurrentIndex(FDataLink.Field() ? RowOfKey(FDataLink.Field()->Value()) : -1);
}

// Reads the key from the record behind the chosen row, not from the list dataset's current record,
// which may be a different one. Without a usable row or key field the result is Null.
Variant TDBLookupComboBox::KeyValue() const {
    TDataSet* list = FModel->DataSet();
    const int at = FModel->RecordPosition(Combo()->currentIndex());
    TField* keyField = list && at >= 0 ? list->FindField(FKeyField) : nullptr;
    return keyField ? list->RecordFieldValue(at, keyField) : Variant(Null());
}

QString TDBLookupComboBox::Text() const { return Combo()->currentText(); }

// The key goes into the field at once; a dataset that cannot edit keeps what it had.
void TDBLookupComboBox::SelectItem(int Index) {
    {
        // The inner block ends the signal blocking before the field is written. The index must be
        // set first because KeyValue reads the combo's current row.
        const QSignalBlocker block(Combo());
        Combo()->setCurrentIndex(Index);
    }
    if (!FDataLink.Field() || !FDataLink.EditKeepingChoice()) {
        DataChange();
        return;
    }
    FDataLink.Field()->SetValue(KeyValue());
}

void TDBLookupComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    FDataLink.Notification(AComponent, Operation);
    // The field's source and the list's source may be different components, so both links need the
    // notice.
    FListLink->Notification(AComponent, Operation);
}

// TDBNavigator

bool ConfirmRecordDelete() { return MessageDlg(u"Delete record?"_s, mtConfirmation, {mbOK, mbCancel}) != mrCancel; }

class TDBNavigator::TNavLink : public TDataLink {
public:
    explicit TNavLink(TDBNavigator* Navigator) : TDataLink(Navigator), FNavigator(Navigator) {}

protected:
    void ActiveChanged() override { FNavigator->UpdateButtons(); }
    void EditingChanged() override { FNavigator->UpdateButtons(); }
    void DataSetChanged() override { FNavigator->UpdateButtons(); }

private:
    TDBNavigator* FNavigator;
};

TNavButton::TNavButton(TDBNavigator* Navigator, TNavigateBtn Index)
    : TSpeedButton(Navigator), FNavigator(Navigator), FIndex(Index) {
    // The navigator is both owner, which controls the button's lifetime, and parent, in which the
    // button is displayed.
    SetParent(Navigator);
}

void TNavButton::Click() {
    // The button's own click handling runs before the dataset action, so an exception raised there
    // prevents the action.
    TSpeedButton::Click();
    FNavigator->BtnClick(FIndex);
}

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TWinControl(AOwner, new QWidget), FDataLink(std::make_unique<TNavLink>(this)),
      FVisibleButtons(nbFirst | nbPrior | nbNext | nbLast | nbInsert | nbDelete | nbEdit | nbPost | nbCancel | nbRefresh) {
    RegisterEvent(u"BeforeAction"_s, BeforeAction);
    RegisterEvent(u"OnNavClick"_s, OnNavClick);
    // The buttons are created before the calls that follow the loop, because hints, layout and
    // enabling all go through the pointers in FButtons.
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new TNavButton(this, ButtonAt(i));
        TBitmap glyph;
        glyph.LoadFromResourceName(QString::fromUtf16(GlyphNames[i]));
        button->SetGlyph(&glyph);
        // Tells the button that its bitmap holds two images side by side instead of one wide
        // picture.
        button->SetNumGlyphs(2);
        FButtons[size_t(i)] = button;
    }
    FHints.OnChange = [this](QObject*) { HintsChanged(); };
    HintsChanged();
    SetBounds(0, 0, 241, 25);
    // Looks redundant but passes the initial set on to the buttons, hiding the two update buttons
    // that the set leaves out.
    SetVisibleButtons(FVisibleButtons);
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() = default;

TDataSource* TDBNavigator::DataSource() const { return FDataLink->DataSource(); }

void TDBNavigator::SetDataSource(TDataSource* Value) {
    FDataLink->SetDataSource(Value);
    UpdateButtons();
}

TNavButton* TDBNavigator::Buttons(TNavigateBtn Index) const { return FButtons.at(size_t(ButtonIndex(Index))); }

void TDBNavigator::SetVisibleButtons(TButtonSet Value) {
    FVisibleButtons = Value;
    for (int i = 0; i < ButtonCount; ++i)
        FButtons[size_t(i)]->SetVisible(Value.testFlag(ButtonAt(i)));
    LayoutButtons();
}

void TDBNavigator::SetFlat(bool Value) {
    FFlat = Value;
    for (TNavButton* button : FButtons)
        button->SetFlat(Value);
}

void TDBNavigator::SetEnabled(bool Value) {
    TWinControl::SetEnabled(Value);
    // Each button keeps an enabled state of its own, so the navigator's new state has to be worked
    // into them.
    UpdateButtons();
}

void TDBNavigator::HintsChanged() {
    for (int i = 0; i < ButtonCount; ++i) {
        // A missing or empty entry falls back to the default, so a list can replace single hints:
        // an empty first line followed by "Back" keeps "First record" and changes just the second
        // button.
        const QString hint = i < FHints.Count() ? FHints.Strings(i) : QString();
        FButtons[size_t(i)]->SetHint(hint.isEmpty() ? QString::fromUtf16(DefaultHints[i]) : hint);
    }
}

// The visible buttons share the width from the left; the last one takes what is left over.
void TDBNavigator::LayoutButtons() {
    const int count = int(std::count_if(FButtons.begin(), FButtons.end(), [](TNavButton* b) { return b->Visible(); }));
    if (count == 0)
        return;
    // Integer division loses a remainder, which the last button picks up: at width 241 with ten
    // visible buttons, nine are 24 wide and the last gets 241 - 216 = 25.
    const int width = Width() / count;
    int x = 0, n = 0;
    for (TNavButton* button : FButtons) {
        if (!button->Visible())
            continue;
        const int w = ++n == count ? Width() - x : width;
        button->SetBounds(x, 0, w, Height());
        x += w;
    }
}

void TDBNavigator::BoundsChanged(int DeltaWidth, int DeltaHeight) {
    TWinControl::BoundsChanged(DeltaWidth, DeltaHeight);
    // A mere move changes no button's size or place within the navigator, so it needs no new
    // layout.
    if (DeltaWidth || DeltaHeight)
        LayoutButtons();
}

void TDBNavigator::UpdateButtons() {
    TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    const bool active = Enabled() && ds;
    const bool editing = FDataLink->Editing();
    const bool canModify = active && ds->CanModify();
    // Only client datasets keep a count of unapplied changes; for other kinds the cast gives null
    // and both update buttons stay disabled.
    const auto* client = active ? qobject_cast<TCustomClientDataSet*>(ds) : nullptr;
    const bool pending = client && client->ChangeCount() > 0;
    // The entries stand in bit order, as the loop below matches them to buttons by index. Bof and
    // Eof both being true means there are no records, which leaves nothing to delete although
    // inserting is still possible.
    const bool enable[ButtonCount] = {
        active && !ds->Bof(),                    // first
        active && !ds->Bof(),                    // prior
        active && !ds->Eof(),                    // next
        active && !ds->Eof(),                    // last
        canModify,                               // insert
        canModify && !(ds->Bof() && ds->Eof()),  // delete
        canModify && !editing,                   // edit
        canModify && editing,                    // post
        canModify && editing,                    // cancel
        canModify,                               // refresh
        pending,                                 // apply updates
        pending,                                 // cancel updates
    };
    for (int i = 0; i < ButtonCount; ++i)
        FButtons[size_t(i)]->SetEnabled(enable[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn Index) {
    // Without an active dataset the action and BeforeAction are skipped, but OnNavClick is still
    // raised at the end. An exception from BeforeAction prevents the action, and one from either
    // of them prevents OnNavClick.
    TDataSet* ds = DataSource() && DataSource()->State() != dsInactive ? DataSource()->DataSet() : nullptr;
    if (ds) {
        BeforeAction(this, Index);
        switch (Index) {
        case nbFirst: ds->First(); break;
        case nbPrior: ds->Prior(); break;
        case nbNext: ds->Next(); break;
        case nbLast: ds->Last(); break;
        case nbInsert: ds->Insert(); break;
        case nbEdit: ds->Edit(); break;
        case nbPost: ds->Post(); break;
        case nbCancel: ds->Cancel(); break;
        case nbRefresh: ds->Refresh(); break;
        case nbDelete:
            // With FConfirmDelete off, the short-circuit skips the question. A declined deletion
            // still reaches OnNavClick, so that event does not prove a record was removed.
            if (!FConfirmDelete || ConfirmRecordDelete())
                ds->Delete();
            break;
        case nbApplyUpdates:
            if (auto* client = qobject_cast<TCustomClientDataSet*>(ds))
                client->ApplyUpdates(-1);
            break;
        case nbCancelUpdates:
            if (auto* client = qobject_cast<TCustomClientDataSet*>(ds))
                client->CancelUpdates();
            break;
        }
    }
    OnNavClick(this, Index);
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    FDataLink->Notification(AComponent, Operation);
    // Checked after the link has handled the removal: if it has no data source left, the buttons
    // are recomputed and become disabled.
    if (Operation == opRemove && !FDataLink->DataSource())
        UpdateButtons();
}

}  // namespace vcl
