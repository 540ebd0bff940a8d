/*
 * Checks GetEXEVersionData on files made in a temporary folder, on the library that contains the
 * function itself, and on a path that does not exist. The version is expected from the digits
 * after ".so." in the resolved file name, and the date from the modification time that Touch sets.
 */
#include "framework/forms/VersionInfo.h"

#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// An ASSERT in here leaves only this helper; the calling test would go on.
void Touch(const QString& Path, const QDateTime& Modified) {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    file.write("\x7f" "ELF");
    // Buffered bytes written after setFileTime would replace the chosen modification time with the
    // current one.
    file.flush();
    ASSERT_TRUE(file.setFileTime(Modified, QFileDevice::FileModificationTime));
}

TEST(GetEXEVersionData, VersionFromTheRealFileNameAndLocalDate) {
    QTemporaryDir dir;
    Touch(dir.filePath(u"libdemo.so.2.5.1"_s), QDateTime(QDate(2026, 3, 5), QTime(14, 30, 7)));
    Touch(dir.filePath(u"notas.txt"_s), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    // The target is relative, so it resolves within the link's own folder.
    ASSERT_TRUE(QFile::link(u"libdemo.so.2.5.1"_s, dir.filePath(u"libdemo.so"_s)));
    const struct {
        const char* file;
        const char* version;
        const char* original;
        const char* date;
    } cases[] = {
        {"libdemo.so.2.5.1", "2.5.1", "libdemo.so.2.5.1", "05/03/2026 14:30:07"},
        {"libdemo.so", "2.5.1", "libdemo.so.2.5.1", "05/03/2026 14:30:07"},  // the link is followed
        {"notas.txt", "", "notas.txt", "31/12/2025"},                        // no time at midnight
    };
    for (const auto& c : cases) {
        const TEXEVersionData data = GetEXEVersionData(dir.filePath(QString::fromLatin1(c.file)));
        EXPECT_EQ(data.FileVersion, QString::fromLatin1(c.version)) << c.file;
        EXPECT_EQ(data.ProductVersion, QString::fromLatin1(c.version)) << c.file;
        EXPECT_EQ(data.OriginalFileName, QString::fromLatin1(c.original)) << c.file;
        EXPECT_EQ(data.DateModified, QString::fromLatin1(c.date)) << c.file;
        EXPECT_EQ(data.CompanyName, u""_s) << c.file;
    }
}

TEST(GetEXEVersionData, SuiteLibrariesExportTheirVersion) {
    Dl_info info{};
    // dladdr returns 0 on failure; otherwise dli_fname is the path of the library that holds the
    // function.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetEXEVersionData), &info), 0);
    EXPECT_EQ(GetEXEVersionData(QString::fromLocal8Bit(info.dli_fname)).FileVersion, QStringLiteral(VELKOR_VERSION));
}

TEST(GetEXEVersionData, MissingFileRaisesTheSystemError) {
    QTemporaryDir dir;
    try {
        GetEXEVersionData(dir.filePath(u"libnada.so"_s));
        FAIL() << "no error";
    } catch (const EOSError& E) {
        // Code 2 is ENOENT, followed by the system's text for it.
        EXPECT_EQ(E.Message(), u"System Error.  Code: 2.\r\nNo such file or directory"_s);
    }
}

}  // namespace
