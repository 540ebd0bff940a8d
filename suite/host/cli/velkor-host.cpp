// velkor-host: the menu host. Loads a module library, embeds its main form and unloads it on close;
// with --headless it saves a picture of the main form instead, with --run-slips it also runs the
// pay slips through the module's windows, and ends.
#include "platform/rtl/Exceptions.h"
#include "suite/host/HeadlessDialogs.h"
#include "suite/host/HeadlessRun.h"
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

int ReportRun(const THeadlessRunResult& Run) {
    for (const QString& text : Run.Texts)
        std::printf("velkor-host: message: %s\n", qPrintable(QString(text).replace(u'\r', u' ')));
    for (const QString& problem : Run.Problems)
        std::fprintf(stderr, "velkor-host: %s\n", qPrintable(problem));
    if (!Run.Slips.isEmpty())
        std::printf("velkor-host: slips saved to %s\n", qPrintable(Run.Slips));
    if (!Run.Errors.isEmpty())
        std::printf("velkor-host: error report saved to %s\n", qPrintable(Run.Errors));
    return Run.Problems.isEmpty() && !Run.Slips.isEmpty() ? 0 : Fail(u"the pay-slip run did not complete"_s);
}

// Lets the form paint, saves its picture and, when asked, runs the slips.
int Headless(THostWindow& Window, const THostSettings& Settings) {
    if (!Window.LoadModule())
        return 1;
    const QDeadlineTimer deadline(5000);
    while (!Window.ModuleForm()->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    QDir().mkpath(QFileInfo(Settings.Screenshot).absolutePath());
    if (!Window.ModuleForm()->grab().save(Settings.Screenshot)) {
        Window.UnloadModule();
        return Fail(u"the picture cannot be written to "_s + Settings.Screenshot);
    }
    std::printf("velkor-host: main form saved to %s\n", qPrintable(Settings.Screenshot));
    const int status = Settings.SlipsFolder.isEmpty() ? 0 : ReportRun(RunSlips(Window, Settings.SlipsFolder));
    Window.UnloadModule();
    return status;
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
    // A headless run answers the real dialogs through their windows.
    if (settings.Headless && settings.SlipsFolder.isEmpty())
        vcl::SetDialogService(std::make_unique<THeadlessDialogs>());
    THostWindow window(settings);
    window.show();
    if (settings.Headless)
        return Headless(window, settings);
    if (!window.LoadModule())
        return 1;
    return QApplication::exec();
}
