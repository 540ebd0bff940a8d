/*
 * Tests how Windows-style paths are turned into files below one root folder on a case-sensitive
 * disk. PathsTest builds a temporary root with mixed-case names and points VELKOR_ROOT at it; the
 * file operations are then called with c:\Velkor paths and the result is checked on the real disk
 * path. The PathText tests need no files, since those functions only cut and join text.
 */
#include "platform/rtl/Paths.h"

#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Creates an empty file together with its missing parent folders. The ASSERT leaves only this
// function, so a test goes on after a failed Touch.
void Touch(const QString& Path) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
}

// A root with a few folders and files in mixed letter case, installed as VELKOR_ROOT.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FTemp.isValid());
        // The expected paths are built from this, so it has to be set before a test body runs.
        Root = FTemp.path();
        Touch(Root + u"/Version/Textos.INI"_s);
        Touch(Root + u"/Consultas/TFrmNmRDesp/SQL001.vqb"_s);
    }
    // Must stay above FEnv: members are built in order of declaration, and FEnv reads this
    // folder's path. On the way out the variable is restored before the folder is deleted.
    QTemporaryDir FTemp;
    QString Root;
    ScopedEnv FEnv{"VELKOR_ROOT", FTemp.path().toUtf8()};
};

}  // namespace

TEST(VelkorRoot, EnvironmentOrder) {
    const QByteArray home = QDir::homePath().toUtf8();
    // A null pointer unsets the variable, while an empty text sets it to nothing; for VELKOR_ROOT
    // both fall through to the data folder.
    const struct { const char* root; const char* data; QByteArray expected; } cases[] = {
        {"/srv/v", "/data", "/srv/v"},
        {nullptr, "/data", "/data/velkor"},
        {"", "/data", "/data/velkor"},
        {nullptr, nullptr, home + "/.local/share/velkor"},
        {nullptr, "relative", home + "/.local/share/velkor"},  // XDG ignores relative folders
    };
    for (const auto& c : cases) {
        // Both live for one round of the loop, so each case starts from the original environment.
        ScopedEnv root("VELKOR_ROOT", c.root), data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(VelkorRoot(), QString::fromUtf8(c.expected)) << (c.root ? c.root : "-") << " " << (c.data ? c.data : "-");
    }
}

TEST_F(PathsTest, MapPath) {
    // Only the prefix c:\Velkor, in either letter case and with either slash, is replaced by the
    // root, and it must end at a folder boundary: VelkorX stays outside. Each part below it takes
    // the spelling found on disk, or the given one when nothing matches. Other paths only get
    // their backslashes turned into slashes.
    const struct { const char* given; QString expected; } cases[] = {
        {"c:\\Velkor\\Version\\textos.ini", Root + u"/Version/Textos.INI"_s},
        {"C:/VELKOR/version/TEXTOS.ini", Root + u"/Version/Textos.INI"_s},
        {"c:\\velkor\\\\Version\\.\\textos.ini", Root + u"/Version/Textos.INI"_s},
        {"c:\\Velkor\\Version\\help.ini", Root + u"/Version/help.ini"_s},  // missing: as given
        {"c:\\Velkor\\consultas\\tfrmnmrdesp\\sql001.VQB", Root + u"/Consultas/TFrmNmRDesp/SQL001.vqb"_s},
        {"c:\\Velkor\\Nueva\\Version\\x", Root + u"/Nueva/Version/x"_s},  // nothing found below a missing folder
        {"c:\\Velkor", Root},
        {"c:\\Velkor\\", Root},
        {"c:\\Velkor\\..\\..\\etc\\passwd", Root + u"/etc/passwd"_s},  // never above the root
        {"c:\\VelkorX\\a.ini", u"c:/VelkorX/a.ini"_s},
        {"d:\\Velkor\\a.ini", u"d:/Velkor/a.ini"_s},
        {"/data/a\\b.ini", u"/data/a/b.ini"_s},
        {"rel/x.ini", u"rel/x.ini"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(MapPath(QString::fromUtf8(c.given)), c.expected) << c.given;
}

TEST_F(PathsTest, FileOperationsMapTheirPaths) {
    EXPECT_TRUE(FileExists(u"c:\\Velkor\\Version\\textos.ini"_s));
    EXPECT_FALSE(FileExists(u"c:\\Velkor\\Version"_s));  // a folder is no file
    EXPECT_TRUE(DirectoryExists(u"c:\\velkor\\version"_s));
    EXPECT_FALSE(DirectoryExists(u"c:\\Velkor\\Version\\textos.ini"_s));

    // Two levels are missing here, TFrmOtra and Sub; both are created in one call.
    EXPECT_TRUE(ForceDirectories(u"c:\\Velkor\\consultas\\TFrmOtra\\Sub"_s));
    EXPECT_TRUE(QFileInfo(Root + u"/Consultas/TFrmOtra/Sub"_s).isDir());  // the existing "Consultas" reused
    EXPECT_FALSE(ForceDirectories(QString()));

    // DeleteFile refuses folders, so Version survives for the next step.
    EXPECT_FALSE(DeleteFile(u"c:\\Velkor\\Version"_s));
    EXPECT_TRUE(DeleteFile(u"c:\\Velkor\\VERSION\\TEXTOS.INI"_s));
    EXPECT_FALSE(FileExists(Root + u"/Version/Textos.INI"_s));
    // The file is already gone, and deleting a missing file reports false.
    EXPECT_FALSE(DeleteFile(u"c:\\Velkor\\Version\\textos.ini"_s));
}

TEST_F(PathsTest, RenameNeverReplaces) {
    const QString folder = u"c:\\Velkor\\Consultas\\TFrmNmRDesp\\"_s;
    Touch(Root + u"/Consultas/TFrmNmRDesp/SQL002.vqb"_s);
    // The target differs from SQL002.vqb only in letter case, so it counts as taken. A plain
    // comparison on disk would miss this and leave two files that map to the same name.
    EXPECT_FALSE(RenameFile(folder + u"SQL001.vqb"_s, folder + u"sql002.vqb"_s));
    EXPECT_TRUE(QFile::exists(Root + u"/Consultas/TFrmNmRDesp/SQL001.vqb"_s));
    EXPECT_FALSE(RenameFile(folder + u"Missing.vqb"_s, folder + u"Other.vqb"_s));

    // The new name has no match on disk, so it is created just as written, accent and blank
    // included.
    EXPECT_TRUE(RenameFile(folder + u"SQL001.vqb"_s, folder + u"Nómina Enero.vqb"_s));
    EXPECT_TRUE(QFile::exists(Root + u"/Consultas/TFrmNmRDesp/Nómina Enero.vqb"_s));
    // A change of letter case only is a rename, not a clash with itself.
    EXPECT_TRUE(RenameFile(folder + u"nómina enero.vqb"_s, folder + u"NÓMINA ENERO.vqb"_s));
    // The listing shows that the new spelling reached the disk and that no file was left under the
    // old one.
    EXPECT_EQ(FindFiles(folder, u"*.vqb"_s), QStringList({u"NÓMINA ENERO.vqb"_s, u"SQL002.vqb"_s}));
}

TEST_F(PathsTest, FindFilesListsVisibleFilesByName) {
    const QString dir = Root + u"/Consultas/TFrmNmRDesp/"_s;
    Touch(dir + u"sql003.VQB"_s);
    Touch(dir + u"SQL002.vqb"_s);
    Touch(dir + u"notas.txt"_s);
    // Neither this hidden file nor the folder carpeta.vqb below may be listed, although both names
    // end in .vqb.
    Touch(dir + u".oculta.vqb"_s);
    QDir().mkpath(dir + u"carpeta.vqb"_s);
    // The pattern ignores letter case, so sql003.VQB matches *.vqb, and names come back without
    // their folder.
    EXPECT_EQ(FindFiles(u"c:\\Velkor\\Consultas\\TFrmNmRDesp"_s, u"*.vqb"_s),
              QStringList({u"SQL001.vqb"_s, u"SQL002.vqb"_s, u"sql003.VQB"_s}));
    EXPECT_EQ(FindFiles(u"c:\\Velkor\\Consultas\\TFrmNmRDesp"_s, u"SQL00?.*"_s).size(), 3);
    EXPECT_TRUE(FindFiles(u"c:\\Velkor\\Consultas\\Ninguna"_s, u"*.vqb"_s).isEmpty());
}

TEST(PathText, BothDelimiters) {
    const struct { const char* name; const char* path; const char* dir; const char* file; const char* ext; } cases[] = {
        {"c:\\Velkor\\Version\\textos.ini", "c:\\Velkor\\Version\\", "c:\\Velkor\\Version", "textos.ini", ".ini"},
        {"/home/u/a.b/c", "/home/u/a.b/", "/home/u/a.b", "c", ""},
        {"c:\\x.tar.gz", "c:\\", "c:\\", "x.tar.gz", ".gz"},
        {"/x", "/", "/", "x", ""},
        {"mixed/dir\\f.vqb", "mixed/dir\\", "mixed/dir", "f.vqb", ".vqb"},
        {"plain", "", "", "plain", ""},
        {"dir\\", "dir\\", "dir", "", ""},
    };
    for (const auto& c : cases) {
        const QString n = QString::fromUtf8(c.name);
        EXPECT_EQ(ExtractFilePath(n), QString::fromUtf8(c.path)) << c.name;
        EXPECT_EQ(ExtractFileDir(n), QString::fromUtf8(c.dir)) << c.name;
        EXPECT_EQ(ExtractFileName(n), QString::fromUtf8(c.file)) << c.name;
        EXPECT_EQ(ExtractFileExt(n), QString::fromUtf8(c.ext)) << c.name;
    }
}

TEST(PathText, ExtensionsAndTrailingDelimiters) {
    // The new ending is put on as given, without adding a dot: Host with _cds.xml becomes
    // Host_cds.xml. Only the last extension is replaced, so x.tar.gz with an empty one keeps .tar.
    const struct { const char* name; const char* ext; const char* expected; } changes[] = {
        {"Host.exe", ".xml", "Host.xml"},
        {"c:\\a.b\\Host", "_cds.xml", "c:\\a.b\\Host_cds.xml"},
        {"x.tar.gz", "", "x.tar"},
    };
    for (const auto& c : changes)
        EXPECT_EQ(ChangeFileExt(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)), QString::fromUtf8(c.expected))
            << c.name;

    // A delimiter that is already there is not doubled. The added one follows the path's own
    // style, a backslash after c:\Velkor and a slash after /data/x; a bare name gets a slash.
    const struct { const char* given; const char* included; const char* excluded; } trails[] = {
        {"c:\\Velkor", "c:\\Velkor\\", "c:\\Velkor"},
        {"c:\\Velkor\\", "c:\\Velkor\\", "c:\\Velkor"},
        {"/data/x", "/data/x/", "/data/x"},
        {"/data/x/", "/data/x/", "/data/x"},
        {"name", "name/", "name"},
    };
    for (const auto& c : trails) {
        EXPECT_EQ(IncludeTrailingPathDelimiter(QString::fromUtf8(c.given)), QString::fromUtf8(c.included)) << c.given;
        EXPECT_EQ(ExcludeTrailingPathDelimiter(QString::fromUtf8(c.given)), QString::fromUtf8(c.excluded)) << c.given;
    }
    EXPECT_EQ(GetCurrentDir(), QDir::currentPath());
}
