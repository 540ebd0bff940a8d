/*
 * Runs the windows, scroll boxes and data modules of the layer on Qt widgets. A form is built
 * hidden; AfterConstruction then reads its resource, runs OnCreate and shows it if the resource
 * asked for that. Showing and hiding go through SetVisible, which keeps the layer's own visible
 * flag in step with the widget and fires OnShow and OnHide. A modal form is driven by
 * FModalResult: buttons, Close and window events set it, and RunModalLoop notices it and lets
 * CloseModal accept or refuse. Destructors announce the destruction, run OnDestroy and free the
 * owned components, in that order.
 */
#include "platform/vcl/Forms.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ResourceReader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The constant exists for its initializer, which registers the three classes during static
// initialization, before any resource names them.
const bool Registered = RegisterClasses<TForm, TDataModule, TScrollBox>();

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner, new QWidget), FClient(new QWidget(Widget())) {
    // Calls the base setter directly: the form's own SetVisible would see a change, hide the
    // widget and run the OnHide path.
    TControl::SetVisible(false);
    FClient->setObjectName(u"FormClient"_s);
    SetBounds(0, 0, 320, 240);
    ColorChanged();
    RegisterEvent(u"OnCreate"_s, OnCreate);
    RegisterEvent(u"OnDestroy"_s, OnDestroy);
    RegisterEvent(u"OnShow"_s, OnShow);
    RegisterEvent(u"OnHide"_s, OnHide);
    RegisterEvent(u"OnClose"_s, OnClose);
    RegisterEvent(u"OnCloseQuery"_s, OnCloseQuery);
    RegisterEvent(u"OnActivate"_s, OnActivate);
    RegisterEvent(u"OnDeactivate"_s, OnDeactivate);
    Screen->FForms.append(this);
}

// OnDestroy runs while every owned component is still there.
TCustomForm::~TCustomForm() {
    Destroying();
    CallGuarded(this, [this] { OnDestroy(this); });
    // Owned components go while this is still a TCustomForm, so a removal notice from one of them,
    // such as the menu, still reaches the Notification override below.
    DestroyComponents();
    Screen->FForms.removeOne(this);
}

// Must run after the whole constructor chain, as CreateForm does, because the resource is read
// into the finished derived object.
void TCustomForm::AfterConstruction() {
    InitInheritedComponent(this);
    CallGuarded(this, [this] { OnCreate(this); });
    // While loading, SetVisible only stored the flag. Clearing it first makes the second call a
    // real change, so OnShow runs and the window appears.
    if (Visible()) {
        TControl::SetVisible(false);
        SetVisible(true);
    }
}

void TCustomForm::TextChanged() { Widget()->setWindowTitle(GetText()); }

// An embedded form is placed like an ordinary control. A real window always takes its size from
// the form, but its position only with poDesigned; otherwise the window system or ShowWindow
// places it.
void TCustomForm::UpdateWidgetGeometry() {
    if (!Widget()->isWindow()) {
        TControl::UpdateWidgetGeometry();
    } else {
        Widget()->resize(std::max(Width(), 0), std::max(Height(), 0));
        if (FPosition == poDesigned)
            Widget()->move(Left(), Top());
    }
    LayoutClient();
}

// Splits the widget between menu strip and client area: with Height 240 and a strip of 22, the
// client starts at y 22 and is 218 high. Negative sizes are held at 0.
void TCustomForm::LayoutClient() {
    const int menu = MenuHeight();
    if (FMenuBar)
        FMenuBar->setGeometry(0, 0, std::max(Width(), 0), menu);
    FClient->setGeometry(0, menu, std::max(Width(), 0), std::max(Height() - menu, 0));
}

void TCustomForm::SetMenu(TMainMenu* Value) {
    if (Value == FMenu)
        return;
    // Read before FMenu changes, since ClientHeight subtracts the strip of the current menu. A
    // form 240 high that gets a 22 pixel menu grows to 262, and goes back to 240 when the menu is
    // set to null.
    const int clientHeight = ClientHeight();
    // The old menu must let go of this form, or its later changes would still rebuild this form's
    // bar.
    if (FMenu) {
        FMenu->OnItemsChanged = nullptr;
        FMenu->RemoveFreeNotification(this);
    }
    FMenu = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->OnItemsChanged = [this] { MenuChanged(); };
        if (!FMenuBar)
            FMenuBar = new QMenuBar(Widget());
    }
    // Fills the bar before its size hint is taken, so that the hint measures the new items. The
    // strip is at least 20 pixels high.
    MenuChanged();
    if (FMenuBar) {
        FMenuBar->setVisible(Value != nullptr);
        FMenuHeight = std::max(FMenuBar->sizeHint().height(), 20);
    }
    SetHeight(clientHeight + MenuHeight());
    LayoutClient();
}

void TCustomForm::MenuChanged() {
    if (!FMenuBar)
        return;
    // The bar is rebuilt from the top-level items each time; with no menu it stays empty.
    FMenuBar->clear();
    if (!FMenu)
        return;
    for (int i = 0; i < FMenu->Items()->Count(); ++i)
        FMenuBar->addAction(FMenu->Items()->Items(i)->Action());
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // The menu may be freed before the form, so the pointer is dropped here. While the form itself
    // is being destroyed the bar is left alone.
    if (Operation == opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        if (!ComponentState().testFlag(csDestroying))
            MenuChanged();
    }
}

// On a hidden or loading form the state is only remembered; ShowWindow applies it later.
void TCustomForm::SetWindowState(TWindowState Value) {
    FWindowState = Value;
    if (Visible() && !Loading())
        ApplyWindowState();
}

void TCustomForm::ApplyWindowState() {
    if (!Widget()->isWindow())
        return;
    // Indexed by TWindowState, so the entries must keep the order of that enum.
    static const Qt::WindowState states[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    Widget()->setWindowState(states[FWindowState]);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    FBorderStyle = Value;
    UpdateWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    FBorderIcons = Value;
    UpdateWindowFlags();
}

// Recomputes all flags from border style and icons; an embedded form has no frame and is skipped.
void TCustomForm::UpdateWindowFlags() {
    if (!Widget()->isWindow())
        return;
    Qt::WindowFlags flags = FBorderStyle == bsDialog ? Qt::Dialog : Qt::Window;
    if (FBorderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else {
        // CustomizeWindowHint switches off Qt's default decorations, so only the buttons added
        // here appear. With the default icons, bsSingle gets close and minimize buttons, but
        // maximize needs bsSizeable.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons.testFlag(biSystemMenu))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons.testFlag(biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (FBorderIcons.testFlag(biMaximize) && FBorderStyle == bsSizeable)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    // setWindowFlags hides a visible widget, so the state is read first and the widget shown
    // again, without going through SetVisible and OnShow.
    const bool shown = Widget()->isVisible();
    Widget()->setWindowFlags(flags);
    if (shown)
        Widget()->show();
}

// While loading, or when nothing changes, only the base setter runs and no event fires. On a real
// change the flag is set before the widget moves, so a Hide event caused here finds Visible()
// false and is not taken for a cancelled modal form.
void TCustomForm::SetVisible(bool Value) {
    if (Loading() || Value == Visible()) {
        TControl::SetVisible(Value);
        return;
    }
    TControl::SetVisible(Value);
    if (Value) {
        // An error of OnShow goes to the caller of Show, and the form stays hidden.
        try {
            OnShow(this);
        } catch (...) {
            TControl::SetVisible(false);
            Widget()->hide();
            throw;
        }
        // Comes after OnShow, so bounds, position or constraints changed by the handler count for
        // the first appearance.
        ShowWindow();
    } else {
        Widget()->hide();
        CallGuarded(this, [this] { OnHide(this); });
    }
}

void TCustomForm::ShowWindow() {
    if (Widget()->isWindow()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && (FPosition == poScreenCenter || FPosition == poDesktopCenter)) {
            const QRect area = screen->availableGeometry();
            // Centers in the area left free by panels: 320 by 240 in 1920 by 1040 at the origin
            // lands at 800, 400. The explicit move is needed because UpdateWidgetGeometry moves a
            // window only for poDesigned.
            SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2, Width(), Height());
            Widget()->move(Left(), Top());
        }
        // A limit of 0 means none, so the other direction gets Qt's own maximum.
        if (Constraints()->MaxWidth() > 0 || Constraints()->MaxHeight() > 0)
            Widget()->setMaximumSize(Constraints()->MaxWidth() > 0 ? Constraints()->MaxWidth() : QWIDGETSIZE_MAX,
                                     Constraints()->MaxHeight() > 0 ? Constraints()->MaxHeight() : QWIDGETSIZE_MAX);
    }
    ApplyWindowState();
    Widget()->show();
}

int TCustomForm::ShowModal() {
    if (Visible() || FModal)
        throw EInvalidOperation(u"Cannot make a visible window modal"_s);
    Application->ModalStarted();
    FModal = true;
    // A result left from an earlier run would end the loop at once. It is reset before SetVisible,
    // so OnShow can already set a result.
    FModalResult = mrNone;
    // Undoes the modal state on both ways out, so each ModalStarted is matched by one
    // ModalFinished.
    auto finish = [this] {
        FModal = false;
        Widget()->setWindowModality(Qt::NonModal);
        Application->ModalFinished();
    };
    try {
        SetVisible(true);
        int result = DialogService().Run({TDialogCall::dkShowModal, {}, Caption(), mtCustom, {}, this});
        if (result == mrNone)
            result = FModalResult;
        FModalResult = result;
        if (Visible()) {  // a scripted answer: close it as the loop would
            TCloseAction action = caHide;
            // The form is hidden whatever action the handler chooses, and OnCloseQuery is not
            // asked on this path.
            OnClose(this, action);
            SetVisible(false);
        }
        finish();
        return result;
    } catch (...) {
        if (Visible())
            SetVisible(false);
        finish();
        throw;
    }
}

int TCustomForm::RunModalLoop() {
    if (Widget()->isWindow()) {
        Widget()->setWindowModality(Qt::ApplicationModal);
        Widget()->show();
    }
    // Runs until the form is hidden. Each pass waits for events, then looks at FModalResult; a
    // refused close resets it to mrNone and the loop goes on.
    while (Visible()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (Application->Terminated() && FModalResult == mrNone)
            FModalResult = mrCancel;
        if (FModalResult != mrNone)
            CloseModal();
        if (Visible() && !Widget()->isVisible())  // a refused close of a window Qt had hidden
            Widget()->show();
    }
    // A form hidden directly, without a result, counts as cancelled.
    return FModalResult == mrNone ? mrCancel : FModalResult;
}

// The action starts as caNone, so a refusal by OnCloseQuery and one by OnClose end in the same
// branch. Any other action just hides the form, caFree included, because ShowModal still uses the
// object afterwards.
void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        OnClose(this, action);
    }
    if (action == caNone)
        FModalResult = mrNone;
    else
        SetVisible(false);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // Only the result is set; the loop then asks OnCloseQuery and OnClose in CloseModal, so they
    // are not asked twice.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    OnClose(this, action);
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: Widget()->showMinimized(); break;
    case caFree: Release(); break;
    case caNone: break;
    }
}

void TCustomForm::Release() {
    // The delete waits for the event loop, so a handler of this form can finish first. The guarded
    // pointer turns null if the form is destroyed earlier, and deleting null does nothing.
    QPointer<TCustomForm> self(this);
    QTimer::singleShot(0, Application, [self] { delete self.data(); });
}

qintptr TCustomForm::Handle() { return qintptr(Widget()->winId()); }

namespace {

// The window controls below Parent, depth first, each level in its tab order.
void AddInTabOrder(const TWinControl* Parent, QList<TWinControl*>& List) {
    QList<TWinControl*> level;
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (auto* w = qobject_cast<TWinControl*>(Parent->Controls(i)))
            level.append(w);
    // The sort is stable, so controls with equal TabOrder keep their order in the parent.
    std::stable_sort(level.begin(), level.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* w : level) {
        List.append(w);
        AddInTabOrder(w, List);
    }
}

}  // namespace

TWinControl* TCustomForm::ActiveControl() const {
    const QWidget* focus = Widget()->focusWidget();
    if (!focus)
        return nullptr;
    QList<TWinControl*> all;
    AddInTabOrder(this, all);
    TWinControl* found = nullptr;  // the innermost control whose widget holds the focus widget
    // Parents precede their children in the list, so the last match is the innermost.
    for (TWinControl* w : all)
        if (w->Widget() == focus || w->Widget()->isAncestorOf(focus))
            found = w;
    return found;
}

TWinControl* TCustomForm::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const {
    QList<TWinControl*> all;
    AddInTabOrder(this, all);
    const qsizetype count = all.size();
    const qsizetype start = all.indexOf(CurControl);
    for (qsizetype step = 1; step <= count; ++step) {
        // With 4 controls, forward from 3 gives index 0 and backward from 0 gives 3. A null or
        // foreign CurControl has start -1: the search begins at 0 going forward, at 3 going back.
        // The last step returns to CurControl itself, which the test below rejects.
        qsizetype i = start < 0 ? (GoForward ? step - 1 : count - step)
                                : (start + (GoForward ? step : count - step)) % count;
        TWinControl* w = all.at(i);
        if (w != CurControl && w->CanFocus() && (!CheckTabStop || w->TabStop())
            && (w->Widget()->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void TCustomForm::PreviewKeyPress(QChar& Key) {
    if (FKeyPreview)
        OnKeyPress(this, Key);
}

bool TCustomForm::WidgetEvent(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate)
        OnActivate(this);
    else if (Event->type() == QEvent::WindowDeactivate)
        OnDeactivate(this);
    if (Event->type() == QEvent::Close && Widget()->isWindow()) {
        // Ignoring the event keeps Qt from hiding the window itself; Close decides, and may leave
        // it open.
        Event->ignore();
        Close();
        return true;
    }
    // Hidden by the window system, not by the layer: the modal loop ends as for a close box.
    if (Event->type() == QEvent::Hide && FModal && Visible() && Widget()->isWindow() && !Widget()->isMinimized()
        && FModalResult == mrNone)
        FModalResult = mrCancel;
    return TWinControl::WidgetEvent(Event);
}

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner, new QScrollArea), FContents(new QWidget) {
    // The scroll area takes ownership of FContents. Resizing by Qt is off because FitContents sets
    // its size.
    Area()->setWidget(FContents);
    Area()->setWidgetResizable(false);
    SetTabStop(false);  // a container, not a tab stop
    SetBounds(0, 0, 185, 41);
    ColorChanged();
}

QScrollArea* TScrollBox::Area() const { return WidgetAs<QScrollArea>(); }

void TScrollBox::SetBorderStyle(TFormBorderStyle Value) {
    FBorderStyle = Value;
    Area()->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // The frame width has changed and with it the client size, so scroll range and aligned
    // children are worked out again.
    FitContents();
    Realign();
}

// Leaves out the frame but not the scroll bars; FitContents relies on this size without bars.
int TScrollBox::ClientWidth() const { return std::max(Width() - 2 * Area()->frameWidth(), 0); }

int TScrollBox::ClientHeight() const { return std::max(Height() - 2 * Area()->frameWidth(), 0); }

void TScrollBox::BoundsChanged(int DeltaWidth, int DeltaHeight) {
    TWinControl::BoundsChanged(DeltaWidth, DeltaHeight);
    FitContents();
}

// The scrolled area reaches the farthest child, and at least fills the view. Both bars are
// decided together from the inside size without bars: a bar is shown only when the farthest
// child does not fit, or no longer fits beside the other bar (Qt would keep a bar that a
// smaller size left behind).
void TScrollBox::FitContents() {
    // Only visible, unaligned children count. QRect::right() is the last pixel inside, hence the
    // +1: a child at 10 with width 50 reaches 60.
    QSize reach(0, 0);
    for (int i = 0; i < ControlCount(); ++i) {
        const QRect r = Controls(i)->BoundsRect();
        if (Controls(i)->Visible() && Controls(i)->Align() == alNone)
            reach = reach.expandedTo(QSize(r.right() + 1, r.bottom() + 1));
    }
    const QSize inside(ClientWidth(), ClientHeight());
    const int vbar = Area()->verticalScrollBar()->sizeHint().width();
    const int hbar = Area()->horizontalScrollBar()->sizeHint().height();
    // With 200 by 100 inside, bars of 15 and a reach of 190 by 120, the vertical bar is needed; it
    // leaves 185, so the horizontal one is needed too. The view is then 185 by 85 and the contents
    // 190 by 120.
    bool horizontal = reach.width() > inside.width(), vertical = reach.height() > inside.height();
    vertical = vertical || (horizontal && reach.height() > inside.height() - hbar);
    horizontal = horizontal || (vertical && reach.width() > inside.width() - vbar);
    Area()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Area()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize view(inside.width() - (vertical ? vbar : 0), inside.height() - (horizontal ? hbar : 0));
    FContents->resize(reach.expandedTo(view));
}

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"OnCreate"_s, OnCreate);
    RegisterEvent(u"OnDestroy"_s, OnDestroy);
}

TDataModule::~TDataModule() {
    // Same order as for a form: OnDestroy can still use the owned components, which are freed
    // after it.
    Destroying();
    CallGuarded(this, [this] { OnDestroy(this); });
    DestroyComponents();
}

// Like a form's, but with nothing to show.
void TDataModule::AfterConstruction() {
    InitInheritedComponent(this);
    CallGuarded(this, [this] { OnCreate(this); });
}

}  // namespace vcl
