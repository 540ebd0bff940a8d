#include "platform/rtl/Libraries.h"

#include "platform/rtl/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

using namespace Qt::StringLiterals;

namespace vcl {
namespace {

// RTLD_NOW makes a library with an unresolved function fail here instead of at the first call of
// it, and RTLD_LOCAL keeps its symbols from serving libraries loaded later.
HMODULE Open(const QString& Path, int Flags = 0) {
    return reinterpret_cast<HMODULE>(
        ::dlopen(QFile::encodeName(Path).constData(), RTLD_NOW | RTLD_LOCAL | Flags));
}

bool IsSharedObjectName(const QString& Name) {
    return Name.endsWith(u".so"_s) || Name.contains(u".so."_s);
}

// "VMaParams.dll" -> "libVMaParams.so".
QString SharedObjectName(const QString& Name) {
    static const QRegularExpression windowsExt(u"\\.(dll|bpl)$"_s, QRegularExpression::CaseInsensitiveOption);
    return u"lib"_s + QString(Name).remove(windowsExt) + u".so"_s;
}

QString CallerFolder(const void* Address) {
    Dl_info info{};
    // The executable's own entry may carry a bare or empty name: /proc/self/exe is sure.
    if (Address && ::dladdr(Address, &info) != 0 && info.dli_fname && std::strchr(info.dli_fname, '/'))
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QFileInfo(GetModuleFileName(0)).absolutePath();
}

HMODULE LoadFromFolder(const QString& Folder, const QString& Name) {
    const QString path = ResolvePathCase(Folder, Name);
    return QFileInfo(path).isFile() ? Open(path) : 0;
}

}  // namespace

HMODULE LoadLibrary(const QString& FileName) {
    // Taken here, before any call: the return address lies in the caller's shared object.
    const void* caller = __builtin_return_address(0);
    if (FileName.isEmpty()) return 0;
    const QString file = ExtractFileName(FileName);
    const QString name = IsSharedObjectName(file) ? file : SharedObjectName(file);
    // A name with a folder is looked for only there: "bin\X.dll" opens "bin/libX.so".
    if (file != FileName) return Open(MapPath(ExtractFilePath(FileName) + name));
    if (name == file) return Open(name);
    // As on Windows, a library the process holds already is the one found.
    if (const HMODULE h = Open(name, RTLD_NOLOAD)) return h;
    for (const QString& folder : qEnvironmentVariable("VELKOR_LIB_PATH").split(u':', Qt::SkipEmptyParts))
        if (const HMODULE h = LoadFromFolder(folder, name)) return h;
    if (const HMODULE h = LoadFromFolder(CallerFolder(caller), name)) return h;
    return Open(name);
}

void* GetProcAddress(HMODULE Module, const char* ProcName) {
    // The test for 0 matters: dlsym() takes a null handle as a request to search the whole
    // process.
    return Module && ProcName ? ::dlsym(reinterpret_cast<void*>(Module), ProcName) : nullptr;
}

// Drops one reference; the library stays loaded while others remain.
bool FreeLibrary(HMODULE Module) { return Module && ::dlclose(reinterpret_cast<void*>(Module)) == 0; }

void KeepLibraryLoaded(const void* Address) {
    Dl_info info{};
    if (::dladdr(Address, &info) != 0 && info.dli_fname)
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

QString GetModuleFileName(HMODULE Module) {
    // The entry is a symbolic link, which the canonical path follows to the program file.
    if (Module == 0) return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
    link_map* map = nullptr;
    if (::dlinfo(reinterpret_cast<void*>(Module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath();
}

}  // namespace vcl
