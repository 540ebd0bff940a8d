/*
 * Collects a file's version data in one pass: opening it proves it readable and gives its date,
 * then the version is sought in the loaded library and after that in the file's name. Fields with
 * no source here stay empty.
 */
#include "framework/forms/VersionInfo.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void RaiseLastOSError(int Code) {
    throw EOSError(u"System Error.  Code: %1.\r\n%2"_s.arg(Code).arg(QString::fromLocal8Bit(std::strerror(Code))));
}

// The version a suite library exports, when that library is loaded in this process.
QString ExportedVersion(const QByteArray& Path) {
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so asking for a version
    // never runs a file's initialisers.
    void* handle = ::dlopen(Path.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return {};
    using TVersion = const char* (*)();
    const auto versionOf = reinterpret_cast<TVersion>(::dlsym(handle, "VelkorFileVersion"));
    // Copied into a QString before dlclose, because the characters belong to the library.
    QString version = versionOf != nullptr ? QString::fromLatin1(versionOf()) : QString();
    ::dlclose(handle);
    return version;
}

QString SoVersion(const QString& RealName) {
    // The search includes the final dot, so "libX.so" has no match; the 4 skips ".so." itself.
    const qsizetype at = RealName.lastIndexOf(u".so."_s);
    return at < 0 ? QString() : RealName.mid(at + 4);
}

TDateTime LocalTime(const struct timespec& Stamp) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(Stamp.tv_sec).toLocalTime();
    return EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                          t.time().second(), 0);
}

}  // namespace

TEXEVersionData GetEXEVersionData(const QString& FileName) {
    TEXEVersionData result;
    const QByteArray path = QFile::encodeName(FileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseLastOSError(errno);
    struct stat info {};
    const int failed = ::fstat(fd, &info);
    // Saved before close, which may overwrite errno.
    const int code = errno;
    ::close(fd);
    if (failed != 0) RaiseLastOSError(code);

    const QString realName = QFileInfo(QFileInfo(FileName).canonicalFilePath()).fileName();
    result.FileVersion = ExportedVersion(path);
    if (result.FileVersion.isEmpty()) result.FileVersion = SoVersion(realName);
    result.ProductVersion = result.FileVersion;
    result.InternalName = realName;
    result.OriginalFileName = realName;
    result.DateModified = DateTimeToStr(LocalTime(info.st_mtim));
    return result;
}
