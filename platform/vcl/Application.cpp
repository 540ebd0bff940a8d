/*
 * Creates the process-wide Application and Screen and gives callbacks a common way to report
 * errors and events. CallGuarded passes whatever its code throws to HandleException, which tries
 * the TApplicationEvents components, then the application's own OnException, then a message box.
 * Hint and modal events go to both instead, the application's handler first. The components enter
 * and leave FEvents as they are built and destroyed, and Dispatch walks that list.
 */
#include "platform/vcl/Application.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include "platform/rtl/Paths.h"

#include <QApplication>
#include <QDesktopServices>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TApplicationEvents>();

// The forms go while Qt's application object still exists.
void FreeApplicationComponents() { Application->DestroyComponents(); }

TApplication& ApplicationInstance() {
    static TApplication instance;
    return instance;
}

bool OpenHelpFile(const QString& HelpFile, int Command, qintptr) {
    // The default viewer is a separate program, so there is nothing to close here and the command
    // counts as done.
    if (Command == HELP_QUIT)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(MapPath(HelpFile)));
}

THelpViewer& HelpViewer() {
    static THelpViewer viewer = OpenHelpFile;
    return viewer;
}

TScreen& ScreenInstance() {
    static TScreen instance;
    return instance;
}

}  // namespace

// The screen first, so it outlives the forms the application frees.
TScreen* const Screen = &ScreenInstance();
TApplication* const Application = &ApplicationInstance();

TApplication::TApplication() : TComponent(nullptr) {
    SetName(u"Application"_s);
    // Qt calls the routine from the destructor of its own application object; the static
    // TApplication dies later, too late for widgets.
    qAddPostRoutine(FreeApplicationComponents);
}

TApplication::~TApplication() = default;

void TApplication::SetHint(const QString& Value) {
    FHint = Value;
    OnHint(this);
    Dispatch([this](TApplicationEvents* e) { e->OnHint(this); });
}

THelpViewer SetHelpViewer(THelpViewer Viewer) {
    THelpViewer previous = std::move(HelpViewer());
    // An empty viewer is replaced by the default, so HelpCommand can call the stored one untested.
    HelpViewer() = Viewer ? std::move(Viewer) : THelpViewer(OpenHelpFile);
    return previous;
}

bool TApplication::HelpCommand(int Command, qintptr Data) {
    return !FHelpFile.isEmpty() && HelpViewer()(FHelpFile, Command, Data);
}

TCustomForm* TApplication::MainForm() const {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = qobject_cast<TCustomForm*>(Components(i)))
            return form;
    return nullptr;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate() {
    FTerminated = true;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else if (QCoreApplication::instance())  // the host's loop has not started: end it as it starts
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

void TApplication::HandleException(TObject* Sender) {
    try {
        try {
            // Rethrows the exception the caller is handling, to sort it by type; with none being
            // handled this would end the process. The clauses are tried in order, so EAbort must
            // stay ahead of Exception to remain silent.
            throw;
        } catch (const EAbort&) {
            return;
        } catch (Exception& E) {
            bool handled = false;
            // Every component with a handler hears the exception; one is enough to keep the
            // application's own handler and the message box out.
            Dispatch([&](TApplicationEvents* e) {
                if (e->OnException) {
                    e->OnException(Sender, &E);
                    handled = true;
                }
            });
            if (handled)
                return;
            if (OnException)
                OnException(Sender, &E);
            else
                ShowException(E);
        } catch (const std::exception& E) {
            // Handlers take an Exception, so a standard one is wrapped. The wrapper lives only for
            // the call, and the components in FEvents are not asked.
            Exception wrapped(QString::fromUtf8(E.what()));
            if (OnException)
                OnException(Sender, &wrapped);
            else
                ShowException(wrapped);
        }
    } catch (const Exception& E) {  // a failing handler: show its own error
        ShowException(E);
    } catch (...) {
        qWarning("Unhandled exception while handling an exception");
    }
}

void TApplication::ShowException(const Exception& E) {
    QString msg = E.Message();
    // Adds a period when the last character's code lies above that of '.': "Disk full" gains one,
    // "Stop!" does not.
    if (!msg.isEmpty() && msg.back() > u'.')
        msg += u'.';
    MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const QString& Text, const QString& Caption, int Flags) {
    // The qualifier picks the free function; without it this method would call itself.
    return vcl::MessageBox(Text, Caption, Flags);
}

void TApplication::ModalStarted() {
    OnModalBegin(this);
    Dispatch([this](TApplicationEvents* e) { e->OnModalBegin(this); });
}

void TApplication::ModalFinished() {
    OnModalEnd(this);
    Dispatch([this](TApplicationEvents* e) { e->OnModalEnd(this); });
}

void TApplication::Dispatch(const std::function<void(TApplicationEvents*)>& Each) {
    // Handlers may create or free such components, so a copy is walked and each entry is checked
    // against the live list. If the first of three frees the second, the third is still called;
    // one added meanwhile waits for the next event.
    const QList<TApplicationEvents*> all = FEvents;
    for (TApplicationEvents* e : all)
        if (FEvents.contains(e))
            Each(e);
}

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"OnHint"_s, OnHint);
    RegisterEvent(u"OnException"_s, OnException);
    RegisterEvent(u"OnModalBegin"_s, OnModalBegin);
    RegisterEvent(u"OnModalEnd"_s, OnModalEnd);
    Application->FEvents.append(this);
}

TApplicationEvents::~TApplicationEvents() { Application->FEvents.removeOne(this); }

TScreen::TScreen() : TComponent(nullptr) { SetName(u"Screen"_s); }

namespace {

Qt::CursorShape CursorShape(int Cursor) {
    switch (Cursor) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

QCursor TScreen::Cursors(int Index) const { return FCursors.value(Index, QCursor(CursorShape(Index))); }

void TScreen::SetCursor(int Value) {
    if (Value == FCursor)
        return;
    // Read before FCursor is overwritten, to keep one entry at most on Qt's override stack.
    // Hourglass, SQL wait, default means set, change, restore; a second set would need a second
    // restore.
    const bool overriding = FCursor != crDefault;
    FCursor = Value;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (Value == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else if (overriding)
        QGuiApplication::changeOverrideCursor(Cursors(Value));
    else
        QGuiApplication::setOverrideCursor(Cursors(Value));
}

void TApplication::ActivateHint(const QPoint& CursorPos) {
    for (QWidget* w = QApplication::widgetAt(CursorPos); w; w = w->parentWidget())
        if (!w->toolTip().isEmpty())
            return QToolTip::showText(CursorPos, w->toolTip(), w);
}

TCustomForm* TScreen::ActiveForm() const {
    for (TCustomForm* f : FForms)
        if (f->Widget() && f->Widget()->isActiveWindow())
            return f;
    return nullptr;
}

void CallGuarded(TObject* Sender, const std::function<void()>& Code) noexcept {
    try {
        Code();
    } catch (...) {
        // Must be called inside the catch, as HandleException rethrows the current exception to
        // examine it.
        Application->HandleException(Sender);
    }
}

}  // namespace vcl
