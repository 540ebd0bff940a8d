// Registers the application server library in the class registry under the module's identities.
//   velkor-register-appserver [--unregister] [--endpoint PORT] [--ca FILE] [LIBRARY]
// LIBRARY defaults to the server library this tool runs with. PORT is where velkor-appserver
// serves it to other computers; FILE the authority its certificate must lead to.
#include "platform/com/ComRegistry.h"
#include "platform/com/NetTransport.h"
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
        const auto option = [&args](const QString& Name) {
            const qsizetype i = args.indexOf(Name);
            if (i < 0 || i + 1 >= args.size()) return QString();
            const QString value = args.takeAt(i + 1);
            args.removeAt(i);
            return value;
        };
        const QString endpoint = option(u"--endpoint"_s), ca = option(u"--ca"_s);
        if (!ca.isEmpty()) {
            vcl::TComNetworkSettings settings = vcl::ComNetworkSettings();
            settings.CAFile = QFileInfo(ca).absoluteFilePath();
            vcl::WriteComNetworkSettings(settings);
        }
        const QString library = QFileInfo(args.isEmpty() ? AppServerLibraryPath() : args.first()).absoluteFilePath();
        if (!QFileInfo::exists(library)) {
            err << "No such library: " << library << "\n";
            return 2;
        }
        RegisterAppServer(library, endpoint);
        out << AppServerProgID << " and " << AppServerProgIDNet << " -> " << library << " in "
            << vcl::ComRegistryFileName() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
}
