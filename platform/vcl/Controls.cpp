/*
 * Implements the common behaviour of controls, each of which drives one QWidget and keeps bounds,
 * parent, visibility, font and colour in fields of its own. Bounds set by code, by a parent's
 * layout or by a Qt resize meet in SetBounds, which updates the widget, tells parent and children,
 * and may start a new layout. In the other direction, Qt events enter at eventFilter and pass
 * through WidgetEvent to the On... handlers. FAligning and FSendingKey keep a layout or a
 * substituted key from starting itself again. While a parent loads, its layout is held back, and
 * Loaded then does it once.
 */
#include "platform/vcl/Controls.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

// A limit of 0 or less is off. The minimum is applied last and so wins a conflict: with maximum
// 100 and minimum 120, a width of 150 becomes 100 and then 120.
int TSizeConstraints::ConstrainWidth(int Width) const {
    if (FMaxWidth > 0 && Width > FMaxWidth)
        Width = FMaxWidth;
    return FMinWidth > 0 && Width < FMinWidth ? FMinWidth : Width;
}

// Same rules as for the width: with a maximum of 40 and no minimum, 55 becomes 40 and 30 stays.
int TSizeConstraints::ConstrainHeight(int Height) const {
    if (FMaxHeight > 0 && Height > FMaxHeight)
        Height = FMaxHeight;
    return FMinHeight > 0 && Height < FMinHeight ? FMinHeight : Height;
}

// An equal value returns early, so OnChange and the SetBounds behind it run only for a real
// change.
void TSizeConstraints::Set(int& Field, int Value) {
    if (Field == Value)
        return;
    Field = Value;
    if (OnChange)
        OnChange(this);
}

void SetRoundRectRegion(TControl* Control, int Width, int Height, int EllipseWidth, int EllipseHeight) {
    QPainterPath path;
    // The ellipse sizes are full axes while addRoundedRect wants radii, hence the halves: 20 by 10
    // gives radii 10 and 5. The mask does not follow a later resize, so the function must be
    // called again after one.
    path.addRoundedRect(QRectF(0, 0, Width, Height), EllipseWidth / 2.0, EllipseHeight / 2.0);
    Control->Widget()->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Fusion draws every part from the widget's palette, as unthemed windows do.
void SetWindowTheme(TControl* Control, const QString& SubAppName, const QString& SubIdList) {
    // One style serves all callers, because QWidget::setStyle takes no ownership. The application
    // object frees it, and the QPointer then turns null, so a later call creates a new one.
    static QPointer<QStyle> plain;
    if (!plain) {
        plain = QStyleFactory::create(u"Fusion"_s);
        plain->setParent(QCoreApplication::instance());
    }
    // Two empty names ask for the plain style; otherwise null returns the widget to the
    // application's style.
    QStyle* style = SubAppName.isEmpty() && SubIdList.isEmpty() ? plain.data() : nullptr;
    Control->Widget()->setStyle(style);
    // Qt does not pass a widget's style on to its children, so each is set here, at any depth.
    // Children added later are not reached.
    for (QWidget* part : Control->Widget()->findChildren<QWidget*>())
        part->setStyle(style);
}

// "Save|Save the file" gives "Save"; a hint without a bar is returned whole.
QString GetShortHint(const QString& Hint) { return Hint.section(u'|', 0, 0); }

// Keeps everything after the first bar, so "A|B|C" gives "B|C". The test for a bar is needed
// because section would return nothing for a hint without one.
QString GetLongHint(const QString& Hint) { return Hint.contains(u'|') ? Hint.section(u'|', 1) : Hint; }

TControl::TControl(TComponent* AOwner, QWidget* AWidget) : TComponent(AOwner), FWidget(AWidget) {
    // The filter brings the widget's events to WidgetEvent. The widget is used at once, so it must
    // not be null.
    AWidget->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    AWidget->setMouseTracking(true);
    FFont.OnChange = [this](QObject*) { FontChanged(); };
    // Setting the present bounds again applies a new limit at once: a control 100 wide shrinks to
    // 80 when its maximum width becomes 80.
    FConstraints.OnChange = [this](QObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
    RegisterEvent(u"OnClick"_s, OnClick);
    RegisterEvent(u"OnDblClick"_s, OnDblClick);
    RegisterEvent(u"OnMouseEnter"_s, OnMouseEnter);
    RegisterEvent(u"OnMouseLeave"_s, OnMouseLeave);
    RegisterEvent(u"OnMouseDown"_s, OnMouseDown);
    RegisterEvent(u"OnMouseMove"_s, OnMouseMove);
    RegisterEvent(u"OnResize"_s, OnResize);
}

void TControl::SetName(const QString& NewName) {
    // The base goes first, so that if it throws over the name the widget keeps its old one.
    TComponent::SetName(NewName);
    FWidget->setObjectName(NewName);
}

// For controls built from several widgets: Qt sends mouse events to the inner widget under the
// pointer, and the control would not see them without this filter.
void TControl::WatchWidget(QWidget* Inner) {
    Inner->installEventFilter(this);
    Inner->setMouseTracking(true);
    FWatched.append(Inner);
}

TControl::~TControl() {
    // Set first, so that eventFilter ignores the events that the teardown itself causes.
    Destroying();
    if (FParent) {
        // The control leaves the list before the layout runs, or the parent would place an object
        // that is half destroyed.
        FParent->FControls.removeOne(this);
        if (!FParent->ComponentState().testFlag(csDestroying))
            FParent->Realign();
    }
    // Null when Qt has already deleted the widget along with its parent. The filter is removed
    // first because deleting a widget can still send events.
    if (FWidget) {
        FWidget->removeEventFilter(this);
        delete FWidget.data();
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    AWidth = FConstraints.ConstrainWidth(AWidth);
    AHeight = FConstraints.ConstrainHeight(AHeight);
    // Measured after the constraints: a control 100 wide with a maximum of 120 that is asked for
    // 150 gets a difference of 20, not 50.
    const int dw = AWidth - FWidth, dh = AHeight - FHeight;
    const bool moved = ALeft != FLeft || ATop != FTop;
    // The fields change before the widget does. setGeometry can send a Resize straight back to
    // WidgetEvent, which finds widget and fields equal and stops there.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Done even when the fields did not change, since the widget may have lost its geometry, for
    // example through a new parent.
    UpdateWidgetGeometry();
    if (!moved && dw == 0 && dh == 0)
        return;
    if (FParent)
        FParent->ChildBoundsChanged(this);
    if (dw != 0 || dh != 0)
        BoundsChanged(dw, dh);
    // An aligned control that was moved is put back in line and its siblings take up the change.
    // During the parent's own layout this does nothing.
    if (FParent && FAlign != alNone)
        FParent->Realign();
    // Comes last, when the children are already in place; a mere move does not raise it.
    if ((dw != 0 || dh != 0) && !Loading())
        OnResize(this);
}

// A layout that runs out of room can ask for a negative size; the widget then gets 0.
void TControl::UpdateWidgetGeometry() { FWidget->setGeometry(FLeft, FTop, std::max(FWidth, 0), std::max(FHeight, 0)); }

void TControl::BoundsChanged(int, int) {}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value)
        return;
    FAlign = Value;
    // Needed for alNone as well: the control keeps its bounds, but its siblings take over the
    // strip it held.
    if (FParent)
        FParent->Realign();
}

void TControl::SetColor(TColor Value) {
    FColor = Value;
    ColorChanged();
}

void TControl::ColorChanged() {
    QPalette palette = FWidget->palette();
    const QColor color = ColorToQColor(FColor);
    // Window is the background role of plain widgets and Base that of text fields and lists, so
    // both are set.
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    FWidget->setPalette(palette);
    // Qt does not paint a child widget's background role unless this is on.
    FWidget->setAutoFillBackground(true);
}

void TControl::FontChanged() {
    // A font set on the control itself ends following the parent's.
    FParentFont = false;
    FWidget->setFont(FFont.ToQFont());
    QPalette palette = FWidget->palette();
    // A QFont carries no colour, so the colour goes into the palette roles that labels, text
    // fields and buttons draw with.
    palette.setColor(QPalette::WindowText, ColorToQColor(FFont.Color()));
    palette.setColor(QPalette::Text, ColorToQColor(FFont.Color()));
    palette.setColor(QPalette::ButtonText, ColorToQColor(FFont.Color()));
    FWidget->setPalette(palette);
}

void TControl::SetParentFont(bool Value) {
    FParentFont = Value;
    if (Value)
        FWidget->setFont(QFont());  // inherit the parent's again
    else
        FontChanged();
}

void TControl::SetEnabled(bool Value) {
    FEnabled = Value;
    FWidget->setEnabled(Value);
}

void TControl::SetHint(const QString& Value) {
    FHint = Value;
    // Set whether or not hints are shown; that is decided in WidgetEvent when Qt asks for the tip.
    FWidget->setToolTip(GetShortHint(Value));
}

void TControl::SetShowHint(bool Value) {
    FShowHint = Value;
    // Otherwise EffectiveShowHint would climb past the value just set.
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool Value) { FParentShowHint = Value; }

bool TControl::EffectiveShowHint() const {
    const TControl* c = this;
    // Stops at the first control with a setting of its own, or at the top: a button and its panel
    // that both inherit get the form's value.
    while (c->FParentShowHint && c->FParent)
        c = c->FParent;
    return c->FShowHint;
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value)
        return;
    FVisible = Value;
    ApplyVisibility();
    // AlignControls skips hidden controls, so the siblings close the gap or make room again.
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::ApplyVisibility() {
    // A widget without a parent is a window of its own, and showing it would open it on the
    // desktop. SetParent applies the state later.
    if (FParent)
        FWidget->setVisible(FVisible);
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw EInvalidOperation(u"A control cannot have itself as its parent"_s);
    if (FParent) {
        FParent->FControls.removeOne(this);
        FParent->Realign();
    }
    FParent = AParent;
    if (!AParent) {
        FWidget->setParent(nullptr);
        return;
    }
    AParent->FControls.append(this);
    // Qt hides a widget that gets a new parent and moves it to the origin, so geometry and
    // visibility are applied again below.
    FWidget->setParent(AParent->ClientWidget());
    // A negative order means none was given, so the control goes last. It is already in the list,
    // hence the minus 1: the third windowed child gets 2. Controls that are not windowed do not
    // count.
    if (auto* win = qobject_cast<TWinControl*>(this); win && win->FTabOrder < 0)
        win->FTabOrder = int(std::count_if(AParent->FControls.begin(), AParent->FControls.end(),
                                           [](TControl* c) { return qobject_cast<TWinControl*>(c); })) - 1;
    UpdateWidgetGeometry();
    ApplyVisibility();
    AParent->Realign();
    AParent->ChildBoundsChanged(this);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
    // The old registration goes before the new one is made, so setting the same menu twice still
    // leaves this control registered. Notification then clears the pointer when the menu is freed.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::Repaint() { FWidget->repaint(); }

void TControl::BringToFront() {
    // Raising only orders the widget among its siblings; a top-level window must also be
    // activated.
    FWidget->raise();
    if (FWidget->isWindow())
        FWidget->activateWindow();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
    // Null and components that are not windowed controls fail the cast and leave the parent as it
    // is.
    if (auto* parent = qobject_cast<TWinControl*>(Value))
        SetParent(parent);
}

void TControl::Click() { OnClick(this); }

void TControl::SetText(const QString& Value) {
    // Also ends the echo when a widget reports back the text it was just given.
    if (FText == Value)
        return;
    FText = Value;
    TextChanged();
}

void TControl::Loaded() {
    TComponent::Loaded();
    ApplyVisibility();
}

bool TControl::eventFilter(QObject* Watched, QEvent* Event) {
    // Events can still arrive while the object is torn down, when the overrides of derived classes
    // no longer exist.
    if (ComponentState().testFlag(csDestroying))
        return false;
    // Exceptions must not travel through Qt's event dispatch, so handlers run under CallGuarded.
    // The value stays false unless a handler finishes and says otherwise.
    bool consumed = false;
    if (Watched == FWidget)
        CallGuarded(this, [&] { consumed = WidgetEvent(Event); });
    else if (FWatched.contains(Watched))
        CallGuarded(this, [&] { consumed = MouseEvent(Watched, Event); });
    return consumed;
}

namespace {

TShiftState ShiftOf(const QMouseEvent& Mouse) {
    TShiftState shift;
    shift.setFlag(ssShift, Mouse.modifiers().testFlag(Qt::ShiftModifier));
    shift.setFlag(ssCtrl, Mouse.modifiers().testFlag(Qt::ControlModifier));
    shift.setFlag(ssAlt, Mouse.modifiers().testFlag(Qt::AltModifier));
    // On a press, buttons() already includes the button that went down, so a left press reports
    // ssLeft; on its release it no longer does.
    shift.setFlag(ssLeft, Mouse.buttons().testFlag(Qt::LeftButton));
    shift.setFlag(ssRight, Mouse.buttons().testFlag(Qt::RightButton));
    shift.setFlag(ssMiddle, Mouse.buttons().testFlag(Qt::MiddleButton));
    return shift;
}

}  // namespace

// An inner widget's mouse events, in the control's coordinates.
bool TControl::MouseEvent(QObject* Watched, QEvent* Event) {
    // Other events of an inner widget stop here. Passing on Enter and Leave would raise
    // OnMouseEnter and OnMouseLeave each time the pointer crosses a part.
    switch (Event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu: break;
    default: return false;
    }
    auto* inner = static_cast<QWidget*>(Watched);
    if (Event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(Event);
        QContextMenuEvent mapped(menu->reason(), inner->mapTo(FWidget, menu->pos()), menu->globalPos(), menu->modifiers());
        return WidgetEvent(&mapped);
    }
    auto* mouse = static_cast<QMouseEvent*>(Event);
    const QPointF local = inner->mapTo(FWidget, mouse->position().toPoint());
    // The position is replaced through a copy: with the inner widget at 10, 20, a click at 3, 4 is
    // reported at 13, 24. Only the returned value tells Qt what to do with the original.
    QMouseEvent mapped(mouse->type(), local, mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
    return WidgetEvent(&mapped);
}

// False lets the widget handle the event as well. True is returned only after a popup menu was
// opened or to hold back a tool tip.
bool TControl::WidgetEvent(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::Enter:
        Application->SetHint(GetLongHint(FHint));
        OnMouseEnter(this);
        return false;
    case QEvent::Leave:
        OnMouseLeave(this);
        return false;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        // Dragging off the widget before letting go gives no click.
        if (ClicksOnMouseUp() && mouse->button() == Qt::LeftButton && FWidget->rect().contains(mouse->position().toPoint()))
            Click();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends press, release, double click, release. With ClicksOnMouseUp that makes one
        // OnMouseDown, two clicks and, between them, this event.
        OnDblClick(this);
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const TMouseButton button = mouse->button() == Qt::RightButton    ? mbRight
                                    : mouse->button() == Qt::MiddleButton ? mbMiddle
                                                                          : mbLeft;
        const QPoint p = mouse->position().toPoint();
        OnMouseDown(this, button, ShiftOf(*mouse), p.x(), p.y());
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint p = mouse->position().toPoint();
        OnMouseMove(this, ShiftOf(*mouse), p.x(), p.y());
        return false;
    }
    case QEvent::ContextMenu:
        if (!FPopupMenu)
            return false;
        FPopupMenu->Popup(static_cast<QContextMenuEvent*>(Event)->globalPos(), this);
        return true;
    case QEvent::Resize:
        // Catches sizes that came from Qt, such as a window edge dragged by the user.
        if (FWidget->width() != FWidth || FWidget->height() != FHeight)
            SetBounds(FLeft, FTop, FWidget->width(), FWidget->height());
        return false;
    case QEvent::ToolTip:
        // Swallowing the request keeps Qt from showing the tip.
        return !EffectiveShowHint() || FHint.isEmpty();
    default:
        return false;
    }
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* AWidget) : TControl(AOwner, AWidget) {
    RegisterEvent(u"OnEnter"_s, OnEnter);
    RegisterEvent(u"OnExit"_s, OnExit);
    RegisterEvent(u"OnKeyPress"_s, OnKeyPress);
}

// The children's widgets stay with their own controls, which free them.
TWinControl::~TWinControl() {
    Destroying();
    for (TControl* c : FControls) {
        // A child that is destroyed later must not reach into this object, and its widget must not
        // be deleted together with this one.
        c->FParent = nullptr;
        if (c->Widget())  // gone already when a host freed the window tree
            c->Widget()->setParent(nullptr);
    }
    FControls.clear();
}

void TWinControl::SetTabOrder(int Value) {
    FTabOrder = Value;
    // During loading the orders arrive one by one, so Loaded applies them together.
    if (Parent() && !Parent()->Loading())
        Parent()->ApplyTabOrder();
}

void TWinControl::SetTabStop(bool Value) {
    FTabStop = Value;
    Widget()->setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

bool TWinControl::Focused() const { return Widget()->hasFocus(); }

bool TWinControl::CanFocus() const {
    // One hidden or disabled ancestor is enough to refuse. The controls' own flags are read, so
    // the answer does not depend on the window being on screen.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus() {
    if (!CanFocus())
        throw EInvalidOperation(u"Cannot focus a disabled or invisible window"_s);
    Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::ApplyTabOrder() {
    QList<TWinControl*> order;
    for (TControl* c : FControls)
        if (auto* w = qobject_cast<TWinControl*>(c))
            order.append(w);
    // Stable, so that controls with equal orders keep the sequence in which they were added.
    std::stable_sort(order.begin(), order.end(), [](TWinControl* a, TWinControl* b) { return a->FTabOrder < b->FTabOrder; });
    // Each call links one pair, so the pairs must run from first to last: A to B, then B to C.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
}

QRect TWinControl::AlignRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

void TWinControl::BoundsChanged(int DeltaWidth, int DeltaHeight) {
    // Children anchored to the right or bottom keep their distance to that side.
    for (TControl* c : FControls) {
        if (c->Align() != alNone)
            continue;
        const TAnchors a = c->Anchors();
        int left = c->Left(), top = c->Top(), width = c->Width(), height = c->Height();
        // Both anchors of an axis stretch, the far one alone moves. At left 10 and width 50 in a
        // parent that grew by 20, the width becomes 70 with both and the left 30 with akRight
        // only.
        if (a.testFlag(akRight))
            (a.testFlag(akLeft) ? width : left) += DeltaWidth;
        if (a.testFlag(akBottom))
            (a.testFlag(akTop) ? height : top) += DeltaHeight;
        if (DeltaWidth != 0 || DeltaHeight != 0)
            c->SetBounds(left, top, width, height);
    }
    Realign();
}

void TWinControl::Realign() {
    if (!Loading() && !FAligning && !ComponentState().testFlag(csDestroying))
        AlignControls();
}

// Top, bottom, left and right in turn take a strip of what is left; client takes the rest.
void TWinControl::AlignControls() {
    // Each SetBounds below calls Realign again through the child; the flag turns those calls into
    // nothing.
    FAligning = true;
    QRect r = AlignRect();
    // Sorts a copy, because the order of FControls itself matters for tab order and streaming. The
    // present position decides who comes first along an edge.
    auto placed = [this](TAlign Align, auto Less) {
        QList<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == Align && c->Visible())
                list.append(c);
        std::stable_sort(list.begin(), list.end(), Less);
        return list;
    };
    try {
        for (TControl* c : placed(alTop, [](TControl* a, TControl* b) { return a->Top() < b->Top(); })) {
            c->SetBounds(r.left(), r.top(), r.width(), c->Height());
            // Read after SetBounds, since constraints may have changed the height that was asked
            // for.
            r.setTop(r.top() + c->Height());
        }
        for (TControl* c : placed(alBottom, [](TControl* a, TControl* b) { return a->Top() > b->Top(); })) {
            // QRect's bottom is the last row inside: for a height of 100 it is 99, so a control 20
            // high goes to 80 and the bottom becomes 79.
            c->SetBounds(r.left(), r.bottom() + 1 - c->Height(), r.width(), c->Height());
            r.setBottom(r.bottom() - c->Height());
        }
        for (TControl* c : placed(alLeft, [](TControl* a, TControl* b) { return a->Left() < b->Left(); })) {
            c->SetBounds(r.left(), r.top(), c->Width(), r.height());
            r.setLeft(r.left() + c->Width());
        }
        for (TControl* c : placed(alRight, [](TControl* a, TControl* b) { return a->Left() > b->Left(); })) {
            c->SetBounds(r.right() + 1 - c->Width(), r.top(), c->Width(), r.height());
            r.setRight(r.right() - c->Width());
        }
        // Several client controls all get the same rectangle and lie on top of each other.
        for (TControl* c : placed(alClient, [](TControl*, TControl*) { return false; }))
            c->SetBounds(r.left(), r.top(), r.width(), r.height());
    } catch (...) {
        // Otherwise an exception from a handler would leave this parent's layout switched off for
        // good.
        FAligning = false;
        throw;
    }
    FAligning = false;
}

QList<TComponent*> TWinControl::GetChildren(TComponent* Root) const {
    QList<TComponent*> children;
    for (TControl* c : FControls)
        if (c->Owner() == Root)
            children.append(c);
    // Added for the root alone, so the base's list is not repeated under each nested control.
    if (Root == this)
        children += TComponent::GetChildren(Root);
    return children;
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Catches up on the tab order and layout that were held back during loading.
    ApplyTabOrder();
    AlignControls();
}

bool TWinControl::WidgetEvent(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::KeyPress:
        return KeyPress(static_cast<QKeyEvent*>(Event));
    case QEvent::FocusIn:
        OnEnter(this);
        return false;
    case QEvent::FocusOut:
        OnExit(this);
        return false;
    default:
        return TControl::WidgetEvent(Event);
    }
}

namespace {

// Maps control characters by hand, and lets QKeySequence find the key for the rest: "a" gives
// Qt::Key_A.
int QtKeyFor(QChar Key) {
    switch (Key.unicode()) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: return QKeySequence(QString(Key))[0].key();
    }
}

}  // namespace

// The form (with KeyPreview) sees the key first, then the control; a handler that clears the
// key consumes it, one that changes it has the widget receive the new key instead.
bool TWinControl::KeyPress(QKeyEvent* Event) {
    // A substitute key passes through this filter again and must reach the widget untouched. Keys
    // without text, such as the arrows, raise no OnKeyPress.
    if (FSendingKey || Event->text().isEmpty())
        return false;
    const QChar original = Event->text().at(0);
    QChar key = original;
    TWinControl* top = this;
    while (top->Parent())
        top = top->Parent();
    // Skipped when this control is itself the top.
    if (top != this)
        top->PreviewKeyPress(key);
    if (!key.isNull())
        OnKeyPress(this, key);
    if (key.isNull())
        return true;
    if (key == original)
        return false;
    // If a handler turns "," into ".", the widget receives "." with the same modifiers, and
    // returning true drops the original.
    QKeyEvent substitute(QEvent::KeyPress, QtKeyFor(key), Event->modifiers(), QString(key));
    FSendingKey = true;
    QCoreApplication::sendEvent(Widget(), &substitute);
    FSendingKey = false;
    return true;
}

TCustomForm* GetParentForm(const TControl* Control) {
    while (Control && Control->Parent())
        Control = Control->Parent();
    // Null when Control is null or when the top of the chain is not a form, as with a control that
    // has no parent yet.
    return qobject_cast<TCustomForm*>(const_cast<TControl*>(Control));
}

}  // namespace vcl
