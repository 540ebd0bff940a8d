/*
 * Loads small test libraries through LoadLibrary and checks which file on disk answered.
 * LoadedFrom does the full round for one name: load, call the entry point, ask for the file name,
 * free again. The tests vary VELKOR_LIB_PATH and VELKOR_ROOT through ScopedEnv and compare that
 * file name with the expected one. Freeing matters between steps, because a library that stays
 * loaded is found before the search path is.
 */
#include "platform/rtl/Libraries.h"

#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString kTestLibDir = QString::fromUtf8(VELKOR_TESTLIB_DIR);
const QString kExeDir = QString::fromUtf8(VELKOR_TEST_BINARY_DIR);

// Loads Name, calls its entry point and answers the file it came from ("" when it did not load).
QString LoadedFrom(const QString& Name) {
    const HMODULE h = LoadLibrary(Name);
    // A failed load is no test failure here, so callers can expect an empty string.
    if (!h) return {};
    using Answer = int (*)();
    const auto answer = reinterpret_cast<Answer>(GetProcAddress(h, "TestLibAnswer"));
    EXPECT_NE(answer, nullptr) << Name.toStdString();
    // EXPECT_NE above does not stop the function, so a null pointer must not be called; the 0 then
    // fails against 42.
    EXPECT_EQ(answer ? answer() : 0, 42);
    EXPECT_EQ(GetProcAddress(h, "Missing"), nullptr);
    // Asked before FreeLibrary, while the handle still stands for a loaded library.
    const QString file = GetModuleFileName(h);
    EXPECT_TRUE(FreeLibrary(h));
    return file;
}

}  // namespace

TEST(LoadLibrary, SearchesTheLibraryPathFirst) {
    {
        ScopedEnv none("VELKOR_LIB_PATH", nullptr);
        EXPECT_EQ(LoadedFrom(u"TestLib.dll"_s), QString());
    }
    // A missing folder and an empty entry come before the real one, so the search has to pass over
    // both.
    ScopedEnv path("VELKOR_LIB_PATH", ("/nonexistent::" + kTestLibDir).toUtf8());
    // Letter case and the endings .dll, .bpl or none all lead to the same libTestLib.so.
    const char* names[] = {"TestLib.dll", "testlib.DLL", "TestLib", "TestLib.bpl"};
    for (const char* n : names)
        EXPECT_EQ(LoadedFrom(QString::fromUtf8(n)), kTestLibDir + u"/libTestLib.so"_s) << n;
    EXPECT_EQ(LoadedFrom(u"Missing.dll"_s), QString());
    EXPECT_EQ(LoadLibrary(QString()), 0u);
}

TEST(LoadLibrary, ThenTheCallersFolder) {
    ScopedEnv none("VELKOR_LIB_PATH", nullptr);
    EXPECT_EQ(LoadedFrom(u"TestLibBeside.dll"_s), kExeDir + u"/libTestLibBeside.so"_s);

    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(kExeDir + u"/libTestLibBeside.so"_s, other.path() + u"/libTestLibBeside.so"_s));
    // The first copy was freed by LoadedFrom, so the search runs afresh and the library path now
    // wins over the program's folder.
    ScopedEnv path("VELKOR_LIB_PATH", other.path().toUtf8());
    EXPECT_EQ(LoadedFrom(u"TestLibBeside.dll"_s), other.path() + u"/libTestLibBeside.so"_s);
}

TEST(LoadLibrary, ALoadedLibraryIsTheOneFound) {
    ScopedEnv none("VELKOR_LIB_PATH", nullptr);
    // Held open on purpose: the copy placed on the library path below must lose to it.
    const HMODULE held = LoadLibrary(u"TestLibBeside.dll"_s);
    ASSERT_NE(held, 0u);
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(kExeDir + u"/libTestLibBeside.so"_s, other.path() + u"/libTestLibBeside.so"_s));
    ScopedEnv path("VELKOR_LIB_PATH", other.path().toUtf8());
    EXPECT_EQ(LoadedFrom(u"TestLibBeside.dll"_s), kExeDir + u"/libTestLibBeside.so"_s);
    EXPECT_TRUE(FreeLibrary(held));
}

TEST(LoadLibrary, NamesWithFoldersLoadAsGiven) {
    ScopedEnv none("VELKOR_LIB_PATH", nullptr);
    EXPECT_EQ(LoadedFrom(kTestLibDir + u"/libTestLib.so"_s), kTestLibDir + u"/libTestLib.so"_s);
    EXPECT_EQ(LoadedFrom(u"libTestLib.so"_s), QString());  // a bare .so name: the system's search only

    QTemporaryDir root;
    ScopedEnv velkor("VELKOR_ROOT", root.path().toUtf8());
    // QFile::copy creates no folders, so Bin has to exist first.
    QDir().mkpath(root.path() + u"/Bin"_s);
    ASSERT_TRUE(QFile::copy(kTestLibDir + u"/libTestLib.so"_s, root.path() + u"/Bin/libTestLib.so"_s));
    EXPECT_EQ(LoadedFrom(u"c:\\Velkor\\bin\\TestLib.dll"_s), root.path() + u"/Bin/libTestLib.so"_s);
}

TEST(LoadLibrary, ModuleFileNameAndBadHandles) {
    // Handle 0 stands for the running program itself.
    EXPECT_EQ(GetModuleFileName(0), QFileInfo(u"/proc/self/exe"_s).canonicalFilePath());
    EXPECT_EQ(GetProcAddress(0, "TestLibAnswer"), nullptr);
    EXPECT_FALSE(FreeLibrary(0));
}
