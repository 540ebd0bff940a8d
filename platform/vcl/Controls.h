#pragma once
#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vcl {

namespace Controls {
Q_NAMESPACE

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
Q_ENUM_NS(TAlign)

enum TAnchorKind { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TShiftStateFlag { ssShift = 0x1, ssAlt = 0x2, ssCtrl = 0x4, ssLeft = 0x8, ssRight = 0x10, ssMiddle = 0x20 };
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_FLAG_NS(TShiftState)

enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)

}  // namespace Controls

using namespace Controls;

class TWinControl;

// Sender, shift state, X and Y in the control's coordinates.
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
// Sender, the button pressed, shift state, X and Y in the control's coordinates.
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;

VCL_DECLARE_EXCEPTION(EInvalidOperation, Exception)

// Size limits of a control; zero means no limit.
class TSizeConstraints : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE SetMaxHeight)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE SetMinHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)

public:
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int Value) { Set(FMaxHeight, Value); }
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value) { Set(FMaxWidth, Value); }
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value) { Set(FMinHeight, Value); }
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value) { Set(FMinWidth, Value); }
    int ConstrainWidth(int Width) const;
    int ConstrainHeight(int Height) const;

    TNotifyEvent OnChange;

private:
    void Set(int& Field, int Value);
    int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// A control owns the Qt widget it drives; its Parent (visual) is separate from its Owner. The
// platform's properties and events are kept here, whatever Qt does with its own.
// A new control derives from TControl (no focus) or TWinControl, passes its widget to the
// constructor, declares the Q_PROPERTYs it publishes and connects the widget's signals through
// CallGuarded.
class TControl : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(vcl::Controls::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(vcl::Controls::TAnchors Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(vcl::TSizeConstraints* Constraints READ Constraints)
    Q_PROPERTY(vcl::Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(vcl::TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(vcl::TPopupMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(vcl::TWinControl* Parent READ Parent WRITE SetParent STORED false)

public:
    ~TControl() override;

    // The widget carries the component's name too, for tools that walk the widget tree.
    void SetName(const QString& NewName) override;

    int Left() const { return FLeft; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    int Top() const { return FTop; }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    QRect BoundsRect() const { return {FLeft, FTop, FWidth, FHeight}; }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value) { FAnchors = Value; }
    TSizeConstraints* Constraints() { return &FConstraints; }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFont* Font() { return &FFont; }
    void SetFont(TFont* Value) { FFont.Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    bool EffectiveShowHint() const;
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Raises the control above its siblings; a window is also activated.
    void BringToFront();

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    // Paints the control again at once.
    void Repaint();

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    // The Qt widget this control drives; framework code should not need it.
    QWidget* Widget() const { return FWidget; }

    // Runs OnClick; exceptions go to the caller.
    virtual void Click();

    TEvent<TObject*> OnClick;
    TEvent<TObject*> OnDblClick;
    TEvent<TObject*> OnMouseEnter;
    TEvent<TObject*> OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TEvent<TObject*> OnResize;

protected:
    TControl(TComponent* AOwner, QWidget* AWidget);

    template <class W>
    W* WidgetAs() const {
        return static_cast<W*>(FWidget.data());
    }

    // The caption or text; controls that keep it in their widget override both.
    virtual QString GetText() const { return FText; }
    virtual void SetText(const QString& Value);
    virtual void TextChanged() {}
    // Controls whose widget reports clicks itself answer false.
    virtual bool ClicksOnMouseUp() const { return true; }
    virtual void ColorChanged();
    virtual void UpdateWidgetGeometry();
    virtual void BoundsChanged(int DeltaWidth, int DeltaHeight);
    void Loaded() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Qt event of the widget; true when the layer consumed it.
    virtual bool WidgetEvent(QEvent* Event);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool Loading() const { return ComponentState().testFlag(csLoading); }
    // Mouse events of an inner widget (a scroll area's viewport) reach the control as its own.
    void WatchWidget(QWidget* Inner);

private:
    friend class TWinControl;
    void FontChanged();
    void ApplyVisibility();
    bool MouseEvent(QObject* Watched, QEvent* Event);

    QPointer<QWidget> FWidget;
    QList<QPointer<QWidget>> FWatched;
    TPopupMenu* FPopupMenu = nullptr;
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors = TAnchors(akLeft | akTop);
    TSizeConstraints FConstraints;
    TColor FColor = clBtnFace;
    TFont FFont;
    bool FParentFont = true;
    bool FEnabled = true;
    QString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    bool FVisible = true;
    QString FText;
    bool FSettingBounds = false;
};

// A control that can hold other controls and take the focus.
class TWinControl : public TControl {
    Q_OBJECT
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(Index); }
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();

    // Lays the aligned children out again (after a size, an alignment or a visibility change).
    void Realign();
    QList<TComponent*> GetChildren(TComponent* Root) const override;

    TEvent<TObject*> OnEnter;
    TEvent<TObject*> OnExit;
    TKeyPressEvent OnKeyPress;

protected:
    TWinControl(TComponent* AOwner, QWidget* AWidget);

    // The widget the children's widgets go in (a scroll box answers its viewport).
    virtual QWidget* ClientWidget() const { return Widget(); }
    // A child moved, changed size or came in; a scroll box fits its range to it.
    virtual void ChildBoundsChanged(TControl*) {}

    // The area the aligned children share, in the widget's coordinates.
    virtual QRect AlignRect() const;
    // A form sees its controls' keys first when it asks for them; false consumes nothing.
    virtual void PreviewKeyPress(QChar&) {}
    void BoundsChanged(int DeltaWidth, int DeltaHeight) override;
    void Loaded() override;
    bool WidgetEvent(QEvent* Event) override;

private:
    friend class TControl;
    void AlignControls();
    void ApplyTabOrder();
    bool KeyPress(class QKeyEvent* Event);

    QList<TControl*> FControls;
    int FTabOrder = -1;
    bool FTabStop = true;
    bool FAligning = false;
    bool FSendingKey = false;
};

// The form a control sits on, if any.
class TCustomForm;
TCustomForm* GetParentForm(const TControl* Control);

// The window of the control shows, and takes the mouse, only inside the rectangle 0,0 to
// Width,Height with its corners rounded along an EllipseWidth by EllipseHeight ellipse.
void SetRoundRectRegion(TControl* Control, int Width, int Height, int EllipseWidth, int EllipseHeight);
// Empty names switch themed drawing off for the control and its parts: it draws in its own
// colours. Any name brings the application's theme back.
void SetWindowTheme(TControl* Control, const QString& SubAppName, const QString& SubIdList);

QString GetShortHint(const QString& Hint);
QString GetLongHint(const QString& Hint);

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::Controls::TAnchors)
Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::Controls::TShiftState)
