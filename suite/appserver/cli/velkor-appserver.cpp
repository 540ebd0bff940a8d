// The application server for clients on other computers (see AppServerService.h for its settings).
//   velkor-appserver [--port N]
// Port 0 picks a free port; the port served is printed on standard output. SIGTERM and SIGINT stop
// it: running calls end first.
#include "suite/appserver/network/AppServerService.h"

#include "platform/rtl/Exceptions.h"

#include <QGuiApplication>
#include <QTextStream>
#include <csignal>
#include <malloc.h>
#include <thread>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    // Calls run on many threads, each with its memory arena: an arena keeps this much of what a
    // call freed for the next one instead of handing it back and faulting it in again.
    mallopt(M_TOP_PAD, 32 * 1024 * 1024);
    // A GUI application for the fonts of the slips it mails as PDF; a server has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // every thread made from here on blocks them too
    try {
        TAppServerServiceSettings settings = TAppServerServiceSettings::Load();
        const QStringList args = app.arguments();
        if (const qsizetype i = args.indexOf(u"--port"_s); i >= 0 && i + 1 < args.size()) settings.Port = args[i + 1].toInt();
        TAppServerService service(settings);
        out << service.Start() << Qt::endl;
        std::thread stopper([&service, &stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            service.Stop();
        });
        stopper.join();
        return 0;
    } catch (const vcl::Exception& e) {
        err << e.Message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        err << e.what() << Qt::endl;
        return 1;
    }
}
