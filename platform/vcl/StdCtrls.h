#pragma once
#include "platform/vcl/Controls.h"

// Forward declarations are enough because the class bodies only use pointers to these types; the
// source file includes the real headers.
class QAbstractItemDelegate;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vcl {

namespace StdCtrls {
// Gives the namespace a meta-object, so the enums marked below can be converted to and from their
// names, which an enum-typed property needs to be read or written as text.
Q_NAMESPACE
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
Q_ENUM_NS(TComboBoxStyle)
enum TOwnerDrawStateFlag { odSelected = 0x1, odGrayed = 0x2, odDisabled = 0x4, odChecked = 0x8, odFocused = 0x10,
                           odDefault = 0x20, odComboBoxEdit = 0x1000 };
// The values are single bits and can be combined: a selected item with focus carries 0x11.
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)
Q_FLAG_NS(TOwnerDrawState)
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
Q_ENUM_NS(TScrollStyle)
}  // namespace StdCtrls

using namespace StdCtrls;

// Control, item index, the item's rectangle and its state; the handler draws on the control's Canvas.
using TDrawItemEvent = TEvent<TWinControl*, int, QRect, TOwnerDrawState>;
// Control, item index and its height, which the handler may change.
using TMeasureItemEvent = TEvent<TWinControl*, int, int&>;

class TLabel : public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)
    Q_PROPERTY(vcl::Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(vcl::TWinControl* FocusControl READ FocusControl WRITE SetFocusControl)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TLabel(TComponent* AOwner);

    // On (the default), the label takes the size of its caption in its font; with WordWrap only
    // its height follows. A right-justified label keeps its right edge.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    // Caption is the control's text under its published name, so Caption and the inherited text
    // are one value. The other captioned controls here do the same.
    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool WordWrap() const;
    void SetWordWrap(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    // Null removes the link. The label does not own the control.
    void SetFocusControl(TWinControl* Value);

protected:
    void TextChanged() override;
    void ColorChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    bool WidgetEvent(QEvent* Event) override;

private:
    QLabel* Label() const;
    void AdjustBounds();
    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
    bool FAutoSize = true;
    TWinControl* FFocusControl = nullptr;
};

// A single line of text. The text lives in the QLineEdit alone, so reading it always gives what
// the widget holds.
class TEdit : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QChar PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(vcl::StdCtrls::TEditCharCase CharCase READ CharCase WRITE SetCharCase)

public:
    explicit TEdit(TComponent* AOwner);

    QString Text() const { return GetText(); }
    // Does nothing when the text is the same, so OnChange is not raised for it.
    void SetText(const QString& Value) override;
    int MaxLength() const;
    // 0 or a negative value removes the limit, and MaxLength then reads 0.
    void SetMaxLength(int Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    QChar PasswordChar() const { return FPasswordChar; }
    // A null character shows the text as typed.
    void SetPasswordChar(QChar Value);
    TEditCharCase CharCase() const { return FCharCase; }
    // Also converts the text already in the edit.
    void SetCharCase(TEditCharCase Value);
    void SelectAll();
    // The caret position, counted from 0.
    int SelStart() const;
    void SetSelStart(int Value);

    // On every change of the text, by the user or by code.
    TEvent<TObject*> OnChange;

protected:
    QString GetText() const override;
    QLineEdit* Edit() const;

private:
    QChar FPasswordChar;
    TEditCharCase FCharCase = ecNormal;
};

// A push button that can close a modal form by passing its ModalResult on when clicked.
class TButton : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TButton(TComponent* AOwner);

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

    // Sets the form's modal result first, then runs OnClick.
    void Click() override;

protected:
    void TextChanged() override;
    // The widget's clicked signal, which also covers the keyboard, already leads to Click;
    // answering true would let the mouse release count as a click of its own.
    bool ClicksOnMouseUp() const override { return false; }
    // Left empty on purpose: a colour change does not touch the button, which keeps the look of
    // the style.
    void ColorChanged() override {}
    QPushButton* Button() const;

private:
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
};

// A two-state box. The user's clicks and assignments in code both end in SetChecked, so they
// follow the same rules.
class TCheckBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(vcl::Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TCheckBox(TComponent* AOwner);

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }
    bool Checked() const { return FChecked; }
    // Fires OnClick whenever the value changes, from code as from the user.
    void SetChecked(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void TextChanged() override;
    bool ClicksOnMouseUp() const override { return false; }

private:
    QCheckBox* Box() const;
    // The last accepted value, kept apart from the widget so that SetChecked can tell a real
    // change from a repeat.
    bool FChecked = false;
    // The caption stands to the right of the box.
    TAlignment FAlignment = taRightJustify;
};

// A list that drops down, with or without an edit part depending on Style. FItems is the master
// copy of the items, and the widget's list is rebuilt from it on each change.
class TComboBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::StdCtrls::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(vcl::TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)

public:
    explicit TComboBox(TComponent* AOwner);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    // Points at a member, so it is valid as long as the control is; changes made through it reach
    // the widget through the list's change event.
    TStrings* Items() { return &FItems; }
    // Copies the strings into the control's own list; the pointer itself is not kept.
    void SetItems(TStrings* Value) { FItems.Assign(Value); }
    // -1 when no item is chosen.
    int ItemIndex() const;
    void SetItemIndex(int Value);  // never fires OnChange
    QString Text() const { return GetText(); }
    // Silent like SetItemIndex. In a style without an edit part, a text that matches no item
    // clears the choice.
    void SetText(const QString& Value) override;
    int DropDownCount() const;
    void SetDropDownCount(int Value);
    bool Sorted() const { return FItems.Sorted(); }
    // The list does the sorting; the widget only shows its order.
    void SetSorted(bool Value) { FItems.SetSorted(Value); }
    // The height of every item of csOwnerDrawFixed, the starting one of csOwnerDrawVariable.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // Where OnDrawItem draws; null outside a paint.
    TCanvas* Canvas() const { return FCanvas; }

    // Only on the user's choice or typing, never on changes made by code.
    TEvent<TObject*> OnChange;
    // Runs before OnChange, and only when an item is picked from the list, not on typing.
    TEvent<TObject*> OnSelect;
    // The owner-drawn styles paint each list item, and the chosen one in the closed box, through these.
    TDrawItemEvent OnDrawItem;
    // Asked for csOwnerDrawVariable only.
    TMeasureItemEvent OnMeasureItem;

protected:
    QString GetText() const override;
    void Loaded() override;
    // Takes over the paint of the closed box in the owner-drawn styles; other events go to the
    // base.
    bool WidgetEvent(QEvent* Event) override;
    // Without OnDrawItem: the item's text on the brush's colour.
    virtual void DrawItem(int Index, const QRect& Rect, TOwnerDrawState State);
    // Height comes in as ItemHeight, so leaving it alone keeps that value.
    virtual void MeasureItem(int Index, int& Height);

private:
    // Nested so that it can reach the private PaintItem, FItemHeight and FStyle.
    class TItemDelegate;

    QComboBox* Combo() const;
    void ItemsChanged();
    void PaintItem(QPainter* Painter, int Index, const QRect& Rect, TOwnerDrawState State);
    void PaintEdit();
    void ConnectEditor();
    void EditorEdited();
    bool OwnerDrawn() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }

    TStringList FItems;
    TComboBoxStyle FStyle = csDropDown;
    int FPendingIndex = -1;  // an ItemIndex read before the items
    int FItemHeight = 16;
    TCanvas* FCanvas = nullptr;  // the paint in progress
    TItemDelegate* FDelegate;  // owned by the widget
    // Saved when an owner-drawn style is first chosen, so that a plain style can put it back; a
    // QPointer, so it reads null if Qt has deleted it.
    QPointer<QAbstractItemDelegate> FPlainDelegate;  // Qt's own, owned by the widget
};

// Lines of text; the lines live in the widget and Lines follows every edit.
class TMemo : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Lines READ Lines WRITE SetLines)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(vcl::StdCtrls::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)

public:
    explicit TMemo(TComponent* AOwner);

    TStrings* Lines() { return &FLines; }
    // Copies the strings; the editor and OnChange follow through LinesChanged.
    void SetLines(TStrings* Value) { FLines.Assign(Value); }
    QString Text() const { return FLines.Text(); }
    // Goes through the list rather than the editor, so both sides are updated on the one path.
    void SetText(const QString& Value) override { FLines.SetText(Value); }
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value; }

    // On every change of the text, by the user or by code.
    TEvent<TObject*> OnChange;

protected:
    QString GetText() const override { return Text(); }

private:
    QPlainTextEdit* Editor() const;
    void LinesChanged();
    void EditorChanged();

    TStringList FLines;
    // Agrees with QPlainTextEdit, which wraps at the widget's width by default.
    bool FWordWrap = true;
    TScrollStyle FScrollBars = ssNone;
    int FMaxLength = 0;
    // True while one side is being copied to the other; the handler of the side being written then
    // returns at once, which prevents an endless exchange.
    bool FSyncing = false;
};

// A list of texts to choose from; OnClick on the user's choice only.
class TListBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)

public:
    explicit TListBox(TComponent* AOwner);

    TStrings* Items() { return &FItems; }
    void SetItems(TStrings* Value) { FItems.Assign(Value); }
    // The current row, or -1. With MultiSelect this is the row that has the focus, which need not
    // be a selected one.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // Throws EListError for an index outside the list, as SetSelected does.
    bool Selected(int Index) const;
    // Like SetItemIndex, does not fire OnClick.
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    bool Sorted() const { return FItems.Sorted(); }
    void SetSorted(bool Value) { FItems.SetSorted(Value); }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // Empties the strings, not the widget directly, so the two stay in step.
    void Clear() { FItems.Clear(); }

protected:
    // A click is reported from the selection change instead, so keyboard selection counts too.
    bool ClicksOnMouseUp() const override { return false; }
    void Loaded() override;

private:
    QListWidget* List() const;
    void ItemsChanged();

    TStringList FItems;
    bool FMultiSelect = false;
    int FItemHeight = 13;
    // An index read before the items, applied in Loaded; -1 when none is waiting.
    int FPendingIndex = -1;
    // True while code changes the rows or the selection, which keeps OnClick for the user.
    bool FSelecting = false;
};

// A framed container with a caption; its children sit inside the frame.
class TGroupBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)

public:
    explicit TGroupBox(TComponent* AOwner);

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }

protected:
    // Lets a derived class supply its own QGroupBox and still get the setup done here.
    explicit TGroupBox(TComponent* AOwner, QGroupBox* Box);
    void TextChanged() override;
    // The area left for aligned children, inside the frame and below the caption.
    QRect AlignRect() const override;
    QGroupBox* Box() const;
};

}  // namespace vcl

// Makes | on two flag values give TOwnerDrawState instead of a plain int.
Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::StdCtrls::TOwnerDrawState)
