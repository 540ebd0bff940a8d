/*
 * Loads one module, embeds its form and keeps the form's size equal to the window's area.
 * LoadModule opens the library, obtains the launch token and then starts the module. Resize events
 * on the area pass through eventFilter to ForwardSize. Closing, destruction and a failed load all
 * end in UnloadModule.
 */
#include "suite/host/HostWindow.h"

#include "platform/rtl/Exceptions.h"
#include "suite/host/LaunchToken.h"

#include <QCloseEvent>
#include <QMessageBox>

#include <fontconfig/fontconfig.h>

#include <cstdio>

using namespace Qt::StringLiterals;

THostWindow::THostWindow(const THostSettings& Settings)
    : FFontConfig(std::async(std::launch::async, [] { FcInit(); })), FSettings(Settings), FArea(new QWidget(this)) {
    setWindowTitle(u"VELKOR ZUZ"_s);
    setCentralWidget(FArea);
    FArea->installEventFilter(this);
    resize(673, 688);  // the module's form with its frame
}

THostWindow::~THostWindow() { UnloadModule(); }

bool THostWindow::LoadModule() {
    try {
        FModule = std::make_unique<TModuleLibrary>(FSettings.Module);
        // The menu token is the first login value unless the settings give one.
        std::array<QString, 9> sesion = FSettings.Sesion;
        const QString token = LaunchMenuSession(sesion[3], sesion[4], FSettings.Clave, FSettings.Program());
        // A value from the settings wins here, but the session is started and its token written
        // either way.
        if (sesion[2].isEmpty())
            sesion[2] = token;
        const std::intptr_t handle = FModule->Load(sesion);
        // Handle 0 and an id that belongs to no widget of this process both give null, which fails
        // the load.
        FForm = handle ? QWidget::find(WId(handle)) : nullptr;
        if (!FForm)
            throw vcl::Exception(u"The module did not start: it answered no window"_s);
    } catch (const std::exception& E) {
        // Unloading precedes the message box, whose event loop could otherwise deliver a resize to
        // a half-started module.
        UnloadModule();
        ClearLaunchToken();  // a live token must not outlive the failed load
        Report(QString::fromUtf8(E.what()));
        return false;
    }
    FForm->setParent(FArea);
    FForm->move(0, 0);
    FForm->show();
    ForwardSize();
    return true;
}

void THostWindow::UnloadModule() {
    // A second call finds a null pointer and does nothing, as when the destructor follows
    // closeEvent.
    FModule.reset();
    FForm.clear();
}

void THostWindow::closeEvent(QCloseEvent* Event) {
    UnloadModule();
    Event->accept();
}

bool THostWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FArea && Event->type() == QEvent::Resize)
        ForwardSize();
    return QMainWindow::eventFilter(Watched, Event);
}

void THostWindow::ForwardSize() {
    if (!FModule || !FForm)
        return;
    // Height goes first: an area 600 wide and 400 high gives Resize(400, 600).
    FModule->Resize(FArea->height(), FArea->width());
    FForm->resize(FArea->size());  // the form keeps to the limits it was just given
}

void THostWindow::Report(const QString& Message) {
    std::fprintf(stderr, "velkor-host: %s\n", qPrintable(Message));
    if (!FSettings.Headless)
        QMessageBox::critical(this, windowTitle(), Message);
}
