// velkor-host: the menu host. Loads a module library, embeds its main form and unloads it on close;
// with --headless it saves a picture of the main form instead and ends.
#include "platform/rtl/Exceptions.h"
#include "suite/host/HeadlessDialogs.h"
#include "suite/host/HostWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int Fail(const QString& Message) {
    std::fprintf(stderr, "velkor-host: %s\n", qPrintable(Message));
    return 1;
}

// Lets the form paint, then saves its picture.
int Headless(THostWindow& Window, const QString& Screenshot) {
    if (!Window.LoadModule())
        return 1;
    const QDeadlineTimer deadline(5000);
    while (!Window.ModuleForm()->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    QDir().mkpath(QFileInfo(Screenshot).absolutePath());
    const bool saved = Window.ModuleForm()->grab().save(Screenshot);
    Window.UnloadModule();
    if (!saved)
        return Fail(u"the picture cannot be written to "_s + Screenshot);
    std::printf("velkor-host: main form saved to %s\n", qPrintable(Screenshot));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    THostSettings settings;
    try {
        settings = THostSettings::Read(QCoreApplication::arguments());
    } catch (const vcl::Exception& E) {
        return Fail(E.Message());
    }
    if (settings.Headless)
        vcl::SetDialogService(std::make_unique<THeadlessDialogs>());
    THostWindow window(settings);
    window.show();
    if (settings.Headless)
        return Headless(window, settings.Screenshot);
    if (!window.LoadModule())
        return 1;
    return QApplication::exec();
}
