// Registers the application server library in the class registry under the module's identities.
//   velkor-register-appserver [--unregister] [LIBRARY]
// LIBRARY defaults to the server library this tool runs with.
#include "platform/com/ComRegistry.h"
#include "suite/appserver/server/Registration.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout), err(stderr);
    try {
        if (args.contains(u"--unregister"_s)) {
            UnregisterAppServer();
            out << "Unregistered from " << vcl::ComRegistryFileName() << "\n";
            return 0;
        }
        const QString library = QFileInfo(args.isEmpty() ? AppServerLibraryPath() : args.first()).absoluteFilePath();
        if (!QFileInfo::exists(library)) {
            err << "No such library: " << library << "\n";
            return 2;
        }
        RegisterAppServer(library);
        out << AppServerProgID << " and " << AppServerProgIDNet << " -> " << library << " in "
            << vcl::ComRegistryFileName() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
}
