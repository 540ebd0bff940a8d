/*
 * Wraps Qt widgets as the standard controls: a constructor makes the widget, gives it a starting
 * size and ties its signals to the control's events. State is split between the widget and the
 * control's fields, so setters write to both where both hold the value. Qt may report a change
 * made by code just like one made by the user; signal blockers and the FSyncing and FSelecting
 * flags tell them apart and stop two-way updates from looping. While a form is loading, change
 * events are held back and an item index beyond the present list is kept until Loaded applies it.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Resources name their components by class, so the classes are registered during static
// initialisation, before a form that uses them is read.
const bool Registered = RegisterClasses<TLabel, TEdit, TButton, TCheckBox, TComboBox, TMemo, TListBox, TGroupBox>();

Qt::Alignment QtAlignment(TAlignment Value) {
    switch (Value) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Some styles pop a list-style combo up as a menu of every item; the platform's list always
// shows DropDownCount items and scrolls.
class TComboListStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* ReturnData) const override {
        // Zero makes the style open a scrolling list instead of a menu; the other hints go on to
        // the underlying style.
        return Hint == SH_ComboBox_Popup ? 0 : QProxyStyle::styleHint(Hint, Option, Widget, ReturnData);
    }
};

// One style serves all combos. QWidget::setStyle takes no ownership, so the application object is
// made its parent and destroys it. The QPointer turns null at that moment, so a later call creates
// a new style and does not return a dangling pointer.
QStyle* ComboListStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new TComboListStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, new QLabel) {
    SetBounds(0, 0, 65, 13);
    Label()->setAlignment(QtAlignment(FAlignment) | Qt::AlignTop);
}

QLabel* TLabel::Label() const { return WidgetAs<QLabel>(); }

void TLabel::TextChanged() {
    // Without a focus control a label shows "&" marks as the platform does: the letter only.
    Label()->setText(FFocusControl ? GetText() : StripHotkey(GetText()));
    AdjustBounds();
}

// Turning it off leaves the label at its present size, because AdjustBounds then returns at once.
void TLabel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustBounds();
}

// AdjustBounds does nothing during loading, so the fitting skipped for each property read is made
// up here, after the inherited call.
void TLabel::Loaded() {
    TControl::Loaded();
    AdjustBounds();
}

// The font a label draws with comes from its parents too: Qt tells of every change.
bool TLabel::WidgetEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange)
        AdjustBounds();
    return TControl::WidgetEvent(Event);
}

void TLabel::AdjustBounds() {
    // During loading the caption, font, width and alignment arrive one by one; fitting to a
    // half-read label would move or resize it wrongly.
    if (!FAutoSize || Loading())
        return;
    QString text = StripHotkey(GetText());
    if (text.isEmpty())
        text = u" "_s;  // an empty caption keeps the height of a line
    const QFontMetrics metrics(Label()->font());
    const int flags = WordWrap() ? int(Qt::TextWordWrap) : 0;
    // Without wrapping the limit is so wide that only line breaks in the caption start a new line.
    // With wrapping the present width is the limit, and just the height is taken from the result.
    const QRect extent = metrics.boundingRect(QRect(0, 0, WordWrap() ? Width() : 0xFFFFFF, 0xFFFFFF), flags, text);
    const int width = WordWrap() ? Width() : extent.width();
    // Keeps the right edge in place: with Left 100, Width 65 and a text 40 wide, the new left is
    // 100 + 65 - 40 = 125, and the edge stays at 165. This must be worked out before SetBounds
    // changes Left and Width.
    const int left = FAlignment == taRightJustify ? Left() + Width() - width : Left();
    SetBounds(left, Top(), width, extent.height());
}

void TLabel::ColorChanged() {
    if (!FTransparent)
        TControl::ColorChanged();
}

void TLabel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    // The mask drops the vertical centring that QtAlignment adds, so the text stays at the top of
    // the label.
    Label()->setAlignment((QtAlignment(Value) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

bool TLabel::WordWrap() const { return Label()->wordWrap(); }

void TLabel::SetWordWrap(bool Value) {
    Label()->setWordWrap(Value);
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    Label()->setAutoFillBackground(!Value);
}

// The free notification moves from the old control to the new one, so that Notification hears of
// the one now held. The buddy lets Qt send the caption's shortcut key to that control. The caption
// is set again because its "&" marks are kept only while there is a focus control.
void TLabel::SetFocusControl(TWinControl* Value) {
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
    Label()->setBuddy(Value ? Value->Widget() : nullptr);
    TextChanged();
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TControl::Notification(AComponent, Operation);
    // The linked control is being freed; clearing the pointer keeps a later SetFocusControl from
    // calling RemoveFreeNotification on a dead object.
    if (Operation == opRemove && AComponent == FFocusControl) {
        FFocusControl = nullptr;
        Label()->setBuddy(nullptr);
    }
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, new QLineEdit) {
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    RegisterEvent(u"OnChange"_s, OnChange);
    // textChanged comes for typing and for setText alike, so this one connection covers both
    // sources of OnChange.
    QObject::connect(Edit(), &QLineEdit::textChanged, this, [this] {
        if (!Loading())
            OnChange(this);  // from code, the caller sees the exception; from typing, the guard
    });
    // textEdited comes from the user's typing only, so the SetText below cannot call this handler
    // again. With ecUpperCase, typing "aB" gives "AB", which differs and is written back; "AB"
    // itself is left alone.
    QObject::connect(Edit(), &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (FCharCase == ecNormal)
            return;
        const QString cased = FCharCase == ecUpperCase ? Text.toUpper() : Text.toLower();
        if (cased != Text)
            CallGuarded(this, [&] { SetText(cased); });
    });
}

QLineEdit* TEdit::Edit() const { return WidgetAs<QLineEdit>(); }

QString TEdit::GetText() const { return Edit()->text(); }

void TEdit::SetText(const QString& Value) {
    // Setting an equal text would still move the caret and drop the selection and undo history, so
    // it is skipped.
    if (Value != Edit()->text())
        Edit()->setText(Value);
}

// Zero stands for no limit and is held in the widget as 32767, Qt's default maximum.
// SetMaxLength(0) therefore stores 32767 and reads back as 0, and so does an explicit 32767.
int TEdit::MaxLength() const { return Edit()->maxLength() == 32767 ? 0 : Edit()->maxLength(); }

void TEdit::SetMaxLength(int Value) { Edit()->setMaxLength(Value > 0 ? Value : 32767); }

bool TEdit::ReadOnly() const { return Edit()->isReadOnly(); }

void TEdit::SetReadOnly(bool Value) { Edit()->setReadOnly(Value); }

void TEdit::SetPasswordChar(QChar Value) {
    FPasswordChar = Value;
    // A non-null character only switches the echo mode; the mask shown on screen is the one Qt's
    // style supplies.
    Edit()->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    // The text already present is converted at once; going back to ecNormal leaves it as it is.
    if (Value != ecNormal)
        SetText(Value == ecUpperCase ? GetText().toUpper() : GetText().toLower());
}

void TEdit::SelectAll() { Edit()->selectAll(); }

int TEdit::SelStart() const { return Edit()->cursorPosition(); }

void TEdit::SetSelStart(int Value) { Edit()->setCursorPosition(Value); }

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new QPushButton) {
    SetBounds(0, 0, 75, 25);
    QObject::connect(Button(), &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { Click(); }); });
}

QPushButton* TButton::Button() const { return WidgetAs<QPushButton>(); }

void TButton::TextChanged() { Button()->setText(GetText()); }

void TButton::SetDefault(bool Value) {
    FDefault = Value;
    Button()->setDefault(Value);
}

// As the result is set before the inherited call, an OnClick handler can still replace it, for
// example with mrNone to keep a modal form open. A button with mrNone, or one outside a form,
// leaves the form alone.
void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone)
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox) {
    SetBounds(0, 0, 97, 17);
    QObject::connect(Box(), &QCheckBox::clicked, this, [this](bool Checked) {
        CallGuarded(this, [&] { SetChecked(Checked); });
    });
}

QCheckBox* TCheckBox::Box() const { return WidgetAs<QCheckBox>(); }

void TCheckBox::TextChanged() { Box()->setText(GetText()); }

// The widget is brought in line first, but the comparison uses FChecked, because on a user's click
// the widget has already toggled. Ticking an empty box arrives as true while FChecked is still
// false, so Click runs once; setting the same value again runs nothing.
void TCheckBox::SetChecked(bool Value) {
    {
        const QSignalBlocker block(Box());
        Box()->setChecked(Value);
    }
    if (FChecked == Value)
        return;
    FChecked = Value;
    if (!Loading())
        Click();
}

void TCheckBox::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    // Qt places the box before the text in reading order, so a right-to-left layout puts the
    // caption on the left of the box.
    Box()->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

// Paints the list items of the owner-drawn styles through the control's events.
class TComboBox::TItemDelegate : public QStyledItemDelegate {
public:
    TItemDelegate(TComboBox* Combo, QObject* Parent) : QStyledItemDelegate(Parent), FCombo(Combo) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        TOwnerDrawState state;
        state.setFlag(odSelected, Option.state.testFlag(QStyle::State_Selected));
        state.setFlag(odDisabled, !Option.state.testFlag(QStyle::State_Enabled));
        state.setFlag(odFocused, Option.state.testFlag(QStyle::State_HasFocus));
        FCombo->PaintItem(Painter, Index.row(), Option.rect, state);
    }

    // The width comes from the standard delegate and the height from the control. For
    // csOwnerDrawVariable, FItemHeight is just the starting value that MeasureItem may change for
    // each item.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        int height = FCombo->FItemHeight;
        if (FCombo->FStyle == csOwnerDrawVariable)
            CallGuarded(FCombo, [&] { FCombo->MeasureItem(Index.row(), height); });
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), height};
    }

private:
    TComboBox* FCombo;
};

// The base constructor has already made the widget, so Combo() can be used as the delegate's
// parent. The delegate exists for every style but is installed only by SetStyle.
TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner, new QComboBox), FDelegate(new TItemDelegate(this, Combo())) {
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    Combo()->setEditable(true);
    // Otherwise Enter would add the typed text to the widget's list, which would then no longer
    // match FItems.
    Combo()->setInsertPolicy(QComboBox::NoInsert);
    Combo()->setStyle(ComboListStyle());
    SetDropDownCount(8);
    RegisterEvent(u"OnChange"_s, OnChange);
    RegisterEvent(u"OnSelect"_s, OnSelect);
    RegisterEvent(u"OnDrawItem"_s, OnDrawItem);
    RegisterEvent(u"OnMeasureItem"_s, OnMeasureItem);
    FItems.OnChange = [this](QObject*) { ItemsChanged(); };
    // activated and textEdited come from the user only.
    QObject::connect(Combo(), &QComboBox::activated, this, [this] {
        // OnSelect runs before OnChange within one guard, so an exception in OnSelect skips
        // OnChange.
        CallGuarded(this, [this] {
            OnSelect(this);
            OnChange(this);
        });
    });
    ConnectEditor();
}

QComboBox* TComboBox::Combo() const { return WidgetAs<QComboBox>(); }

// A style change can replace the edit part: each new one is connected once.
void TComboBox::ConnectEditor() {
    // Styles without an edit part have no line edit. UniqueConnection works only with a member
    // function as slot, so EditorEdited has to be a method and not a lambda.
    if (QLineEdit* edit = Combo()->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, this, &TComboBox::EditorEdited, Qt::UniqueConnection);
}

void TComboBox::EditorEdited() { CallGuarded(this, [this] { OnChange(this); }); }

void TComboBox::SetStyle(TComboBoxStyle Value) {
    FStyle = Value;
    // Switching editability creates or destroys the line edit, so the text is read first and put
    // back below.
    const QString text = GetText();
    Combo()->setEditable(Value == csDropDown || Value == csSimple);
    QAbstractItemDelegate* current = Combo()->itemDelegate();
    // Qt's own delegate is remembered only when it is being replaced. Going from csOwnerDrawFixed
    // to csOwnerDrawVariable finds FDelegate already installed and leaves FPlainDelegate
    // untouched.
    if (OwnerDrawn() && current != FDelegate) {
        FPlainDelegate = current;
        Combo()->setItemDelegate(FDelegate);
    } else if (!OwnerDrawn() && current == FDelegate && FPlainDelegate) {
        Combo()->setItemDelegate(FPlainDelegate);
    }
    if (Combo()->lineEdit()) {
        Combo()->lineEdit()->setText(text);
        ConnectEditor();
    }
}

// The canvas starts in the control's font and colour, or the highlight's for a selected item.
void TComboBox::PaintItem(QPainter* Painter, int Index, const QRect& Rect, TOwnerDrawState State) {
    TCanvas canvas(Painter);
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetColor(Color());
    if (Index >= 0 && State.testFlag(odSelected)) {
        canvas.Brush()->SetColor(clHighlight);
        canvas.Font()->SetColor(clHighlightText);
    }
    // The canvas lives on this stack frame, so FCanvas must be cleared before returning or
    // Canvas() would hand out a dangling pointer. A negative index means nothing is chosen: the
    // background is filled and no handler is called.
    FCanvas = &canvas;
    CallGuarded(this, [&] {
        if (Index >= 0)
            DrawItem(Index, Rect, State);
        else
            canvas.FillRect(Rect);
    });
    FCanvas = nullptr;
}

// The closed owner-drawn combo: the style's frame and button, the chosen item drawn inside.
void TComboBox::PaintEdit() {
    QComboBox* combo = Combo();
    QStylePainter painter(combo);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = true;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The field's rectangle is asked for with the same option that drew the frame, so the item
    // stays clear of the border and the arrow button.
    const QRect rect = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // A focused, enabled combo passes 0x1000 + 0x1 + 0x10 = 0x1011: edit box, selected and
    // focused.
    TOwnerDrawState state = odComboBoxEdit;
    state.setFlag(odSelected, combo->hasFocus());
    state.setFlag(odFocused, combo->hasFocus());
    state.setFlag(odDisabled, !combo->isEnabled());
    PaintItem(&painter, ItemIndex(), rect, state);
}

bool TComboBox::WidgetEvent(QEvent* Event) {
    if (Event->type() == QEvent::Paint && OwnerDrawn()) {
        PaintEdit();
        return true;
    }
    return TWinControl::WidgetEvent(Event);
}

void TComboBox::SetItemHeight(int Value) {
    FItemHeight = Value;
    // The list keeps its computed row sizes, so a new layout is needed for it to ask sizeHint
    // again.
    Combo()->view()->doItemsLayout();
}

void TComboBox::DrawItem(int Index, const QRect& Rect, TOwnerDrawState State) {
    // A handler replaces the default drawing entirely. The default path below uses FCanvas and so
    // may run only inside PaintItem.
    if (OnDrawItem)
        return OnDrawItem(this, Index, Rect, State);
    FCanvas->FillRect(Rect);
    if (Index >= 0 && Index < FItems.Count())
        FCanvas->TextOut(Rect.left() + 2, Rect.top(), FItems.Get(Index));
}

void TComboBox::MeasureItem(int Index, int& Height) { OnMeasureItem(this, Index, Height); }

// Clearing the widget loses both the typed text and the index, so they are saved and restored. The
// index is kept by position: 3 in a list cut to two items becomes -1, while an editable combo
// still shows its text.
void TComboBox::ItemsChanged() {
    const QSignalBlocker block(Combo());
    const QString text = Combo()->currentText();
    const int index = Combo()->currentIndex();
    Combo()->clear();
    Combo()->addItems(FItems.ToStringList());
    Combo()->setCurrentIndex(index < Combo()->count() ? index : -1);
    if (Combo()->lineEdit())
        Combo()->lineEdit()->setText(text);
}

int TComboBox::ItemIndex() const { return Combo()->currentIndex(); }

void TComboBox::SetItemIndex(int Value) {
    // A resource may give ItemIndex before Items: 3 with an empty list is kept in FPendingIndex,
    // the widget shows no choice for now, and Loaded tries again.
    if (Loading() && Value >= Combo()->count())
        FPendingIndex = Value;
    const QSignalBlocker block(Combo());
    Combo()->setCurrentIndex(Value >= 0 && Value < Combo()->count() ? Value : -1);
}

QString TComboBox::GetText() const { return Combo()->currentText(); }

void TComboBox::SetText(const QString& Value) {
    const QSignalBlocker block(Combo());
    // MatchFixedString ignores case. Without an edit part, a text that is not in the list clears
    // the choice. With one, a match selects its item, and the text is then written exactly as
    // given, so "abc" stays "abc" beside an item "Abc".
    const int index = Combo()->findText(Value, Qt::MatchFixedString);
    if (!Combo()->isEditable())
        Combo()->setCurrentIndex(index);
    else {
        if (index >= 0)
            Combo()->setCurrentIndex(index);
        Combo()->lineEdit()->setText(Value);
    }
}

int TComboBox::DropDownCount() const { return Combo()->maxVisibleItems(); }

void TComboBox::SetDropDownCount(int Value) { Combo()->setMaxVisibleItems(Value); }

void TComboBox::Loaded() {
    TWinControl::Loaded();
    if (FPendingIndex >= 0)
        SetItemIndex(FPendingIndex);
    // Cleared after use so that the index is applied once; if it is still out of range by then,
    // SetItemIndex falls back to -1.
    FPendingIndex = -1;
}

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner, new QPlainTextEdit) {
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    RegisterEvent(u"OnChange"_s, OnChange);
    // Tab moves on to the next control instead of entering a tab character.
    Editor()->setTabChangesFocus(true);
    FLines.OnChange = [this](QObject*) { LinesChanged(); };
    QObject::connect(Editor(), &QPlainTextEdit::textChanged, this, [this] { EditorChanged(); });
    // In a Qt scroll area the mouse events go to the viewport, a widget of its own, so it is
    // watched as well.
    WatchWidget(Editor()->viewport());
}

QPlainTextEdit* TMemo::Editor() const { return WidgetAs<QPlainTextEdit>(); }

void TMemo::LinesChanged() {
    if (FSyncing)
        return;
    // setPlainText raises textChanged, which leads to EditorChanged; the flag makes that return
    // early, so the lines are not written back and OnChange runs once. It is unguarded here, so an
    // exception reaches the code that changed the lines.
    FSyncing = true;
    Editor()->setPlainText(FLines.ToStringList().join(u'\n'));
    FSyncing = false;
    if (!Loading())
        OnChange(this);
}

void TMemo::EditorChanged() {
    if (FSyncing)
        return;
    const QString text = Editor()->toPlainText();
    FSyncing = true;
    // Splitting an empty text would give one empty line, so it is turned into no lines at all.
    // "a\nb" gives two lines.
    FLines.SetStrings(text.isEmpty() ? QStringList() : text.split(u'\n'));
    FSyncing = false;
    CallGuarded(this, [this] { OnChange(this); });
}

bool TMemo::ReadOnly() const { return Editor()->isReadOnly(); }

void TMemo::SetReadOnly(bool Value) { Editor()->setReadOnly(Value); }

void TMemo::SetWordWrap(bool Value) {
    FWordWrap = Value;
    Editor()->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    // Each bar is either permanently shown or permanently hidden; Qt's as-needed mode is not used.
    auto policy = [](bool On) { return On ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    Editor()->setVerticalScrollBarPolicy(policy(Value == ssVertical || Value == ssBoth));
    Editor()->setHorizontalScrollBarPolicy(policy(Value == ssHorizontal || Value == ssBoth));
}

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner, new QListWidget) {
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    FItems.OnChange = [this](QObject*) { ItemsChanged(); };
    WatchWidget(List()->viewport());
    // Qt raises this signal for changes made by code too; FSelecting, set around those, keeps them
    // from reaching Click.
    QObject::connect(List(), &QListWidget::itemSelectionChanged, this, [this] {
        if (!FSelecting)
            CallGuarded(this, [this] { Click(); });
    });
}

QListWidget* TListBox::List() const { return WidgetAs<QListWidget>(); }

void TListBox::ItemsChanged() {
    const int index = ItemIndex();
    FSelecting = true;
    List()->clear();
    List()->addItems(FItems.ToStringList());
    // The height is stored in each item, so rebuilt rows need it again; the default of 13 gives
    // rows 15 high.
    for (int i = 0; i < List()->count(); ++i)
        List()->item(i)->setSizeHint(QSize(0, FItemHeight + 2));
    List()->setCurrentRow(index < List()->count() ? index : -1);
    FSelecting = false;
}

int TListBox::ItemIndex() const { return List()->currentRow(); }

// Code changes the selection without OnClick.
void TListBox::SetItemIndex(int Value) {
    if (Loading() && Value >= List()->count())
        FPendingIndex = Value;
    FSelecting = true;
    List()->setCurrentRow(Value >= 0 && Value < List()->count() ? Value : -1);
    // Qt tracks the current row and the selection separately, so having no current row does not by
    // itself deselect everything.
    if (List()->currentRow() < 0)
        List()->clearSelection();
    FSelecting = false;
}

void TListBox::SetMultiSelect(bool Value) {
    FMultiSelect = Value;
    List()->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int Index) const {
    if (Index < 0 || Index >= List()->count())
        throw EListError(u"List index out of bounds (%1)"_s.arg(Index));
    return List()->item(Index)->isSelected();
}

void TListBox::SetSelected(int Index, bool Value) {
    // Called for its range check alone: it throws EListError before item(Index) could return null.
    Selected(Index);
    FSelecting = true;
    List()->item(Index)->setSelected(Value);
    FSelecting = false;
}

int TListBox::SelCount() const { return int(List()->selectedItems().size()); }

void TListBox::SetItemHeight(int Value) {
    FItemHeight = Value;
    // Row heights are set only while the rows are built, so a new height needs a rebuild.
    ItemsChanged();
}

void TListBox::Loaded() {
    TWinControl::Loaded();
    // The items have been read by now, so an index that came before them can be applied.
    if (FPendingIndex >= 0)
        SetItemIndex(FPendingIndex);
    FPendingIndex = -1;
}

TGroupBox::TGroupBox(TComponent* AOwner) : TGroupBox(AOwner, new QGroupBox) {}

// Lets a descendant pass in its own QGroupBox while sharing this setup.
TGroupBox::TGroupBox(TComponent* AOwner, QGroupBox* Box) : TWinControl(AOwner, Box) {
    SetBounds(0, 0, 185, 105);
    ColorChanged();
}

QGroupBox* TGroupBox::Box() const { return WidgetAs<QGroupBox>(); }

void TGroupBox::TextChanged() { Box()->setTitle(GetText()); }

// The frame and its caption take a strip at the top and a border around.
QRect TGroupBox::AlignRect() const {
    // A 185 by 105 area leaves 181 by 88 for aligned children: 2 off each side and the bottom, 15
    // off the top.
    return TWinControl::AlignRect().adjusted(2, 15, -2, -2);
}

}  // namespace vcl
