/*
 * Enters both identities of the server in the COM class registry, or removes them, and asks the
 * dynamic loader which file holds this library.
 */
#include "suite/appserver/server/Registration.h"

#include "platform/com/ComRegistry.h"

#include <dlfcn.h>

using namespace vcl;

void RegisterAppServer(const QString& LibraryPath, const QString& Endpoint) {
    for (const auto& [id, progID] : {std::pair{AppServerClassID, AppServerProgID}, {AppServerClassIDNet, AppServerProgIDNet}})
        RegisterComClass({StringToGUID(QString::fromLatin1(id)), QString::fromLatin1(progID), LibraryPath,
                          QString::fromLatin1(AppServerFactory), Endpoint});
}

void UnregisterAppServer() {
    for (const char* id : {AppServerClassID, AppServerClassIDNet}) UnregisterComClass(StringToGUID(QString::fromLatin1(id)));
}

QString AppServerLibraryPath() {
    Dl_info info{};
    // Any address inside this library would do for the lookup. The info structure starts zeroed,
    // so a failed lookup gives an empty path.
    dladdr(reinterpret_cast<const void*>(&RegisterAppServer), &info);
    return info.dli_fname ? QString::fromLocal8Bit(info.dli_fname) : QString();
}
