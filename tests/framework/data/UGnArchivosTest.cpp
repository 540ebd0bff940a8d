/*
 * Checks the helpers that choose a numbered file name and the one that tells whether a file is in
 * use, working on real files under a temporary root. The fixture creates empty files there, and
 * Holder plays another user of a file by keeping a lock through its own handle. Whether a name is
 * taken or skipped depends on two states, existing and held, which the tests build up step by
 * step. The last test reads a version number from a settings file that must still be absent at its
 * first check.
 */
#include "framework/data/UGnArchivos.h"

#include "TempVelkorRoot.h"
#include "tests/support/ErrorText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/file.h>

using namespace GnArchivos;
using namespace Qt::StringLiterals;

namespace {

// Another holder of a file: an open handle with a whole-file lock, as long as it lives.
class Holder {
public:
    // flock ties the lock to the open handle, so it conflicts with another handle even inside this
    // process. LOCK_NB makes a clash fail at once instead of hanging the test.
    explicit Holder(const QString& Path) : FFile(Path) {
        EXPECT_TRUE(FFile.open(QIODevice::ReadWrite));
        EXPECT_EQ(::flock(FFile.handle(), LOCK_EX | LOCK_NB), 0);
    }

private:
    QFile FFile;
};

class Archivos : public TempVelkorRoot {
protected:
    // The handle closes on return, so the file is left existing but free.
    QString Make(const QString& Name) {
        const QString path = Root.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QString Path(const QString& Name) const { return Root.filePath(Name); }
};

}  // namespace

TEST_F(Archivos, SecuenciaTakesTheFirstFreeCounter) {
    const QString name = Path(u"rep.txt"_s);
    EXPECT_EQ(GenerarSecuenciaArchivo(name, false), Path(u"rep_001.txt"_s));
    Make(u"rep_001.txt"_s);
    EXPECT_EQ(GenerarSecuenciaArchivo(name, false), Path(u"rep_002.txt"_s));
    EXPECT_EQ(GenerarSecuenciaArchivo(name, true), Path(u"rep_001.txt"_s)) << "existing, not in use";
    // With true, an existing file is acceptable until someone holds it: once rep_001 is locked the
    // search moves on to rep_002, which does not exist yet.
    const Holder holder(Path(u"rep_001.txt"_s));
    EXPECT_EQ(GenerarSecuenciaArchivo(name, true), Path(u"rep_002.txt"_s)) << "existing, in use";
}

TEST_F(Archivos, SecuenciaNamesCutAtTheLastDot) {
    // The counter goes before the last extension. In txt.txt the stem equals the extension, so a
    // plain text replacement of "txt" would spoil the name.
    const struct { const char* name; const char* expected; } cases[] = {
        {"rep.v2.txt", "rep.v2_001.txt"},
        {"txt.txt", "txt_001.txt"},
        {"rep", "rep_001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GenerarSecuenciaArchivo(Path(QString::fromUtf8(c.name)), false), Path(QString::fromUtf8(c.expected)))
            << c.name;
}

TEST_F(Archivos, SecuenciaKeepsAWindowsName) {
    ASSERT_TRUE(QDir(Root.path()).mkpath(u"out"_s));
    // The file on disk lies in lower-case out, yet it makes counter 001 taken for C:\Velkor\Out.
    // The check looks under the root without regard to case, while the answer keeps its Windows
    // spelling.
    Make(u"out/rep_001.txt"_s);
    EXPECT_EQ(GenerarSecuenciaArchivo(u"C:\\Velkor\\Out\\rep.txt"_s, false), u"C:\\Velkor\\Out\\rep_002.txt"_s);
}

TEST_F(Archivos, RandomNameIsFreeOrWritable) {
    QString name;
    GenerarSecuenciaArchivo(Path(u"err"_s), u"log"_s, name);
    EXPECT_TRUE(QRegularExpression(u"^err0\\d\\d\\.log$"_s).match(QFileInfo(name).fileName()).hasMatch()) << name.toStdString();
    EXPECT_EQ(QFileInfo(name).absolutePath(), Root.path());

    // Every name taken and held but one, which exists and is free.
    std::vector<std::unique_ptr<Holder>> holders;
    // With 99 of the 100 names held, 042 is the one possible answer whatever number is drawn
    // first, so the result does not depend on chance.
    for (int i = 0; i < 100; ++i) {
        const QString path = Make(u"err%1.log"_s.arg(i, 3, 10, QChar(u'0')));
        if (i != 42)
            holders.push_back(std::make_unique<Holder>(path));
    }
    GenerarSecuenciaArchivo(Path(u"err"_s), u"log"_s, name);
    EXPECT_EQ(name, Path(u"err042.log"_s));

    holders.push_back(std::make_unique<Holder>(Path(u"err042.log"_s)));
    EXPECT_EQ(ErrorText([&] { GenerarSecuenciaArchivo(Path(u"err"_s), u"log"_s, name); }),
              u"EInOutError: No hay un nombre de archivo libre para "_s + Path(u"err000.log"_s) + u" a "_s
                  + Path(u"err099.log"_s));
}

TEST_F(Archivos, ArchivoenUso) {
    EXPECT_FALSE(ArchivoenUso(Path(u"missing.txt"_s)));
    const QString path = Make(u"data.txt"_s);
    EXPECT_FALSE(ArchivoenUso(path));
    {
        const Holder holder(path);
        EXPECT_TRUE(ArchivoenUso(path));
    }
    EXPECT_FALSE(ArchivoenUso(path)) << "released";
}

// Another process that only has the file open, without any lock, is using it.
TEST_F(Archivos, FileOpenInAnotherProcessWithoutALockIsInUse) {
    const QString path = Make(u"abierto.txt"_s);
    QProcess otro;
    // The shell opens the file on descriptor 3 before it prints, so the output proves the file is
    // open. The final exec keeps the same process, so kill reaches the one that holds the
    // descriptor.
    otro.start(u"sh"_s, {u"-c"_s, u"exec 3<\"$1\"; echo listo; exec sleep 30"_s, u"sh"_s, path});
    ASSERT_TRUE(otro.waitForReadyRead(5000));
    EXPECT_EQ(otro.readAll(), "listo\n");
    EXPECT_TRUE(ArchivoenUso(path));
    otro.kill();
    // The descriptor is released when the process ends, so the check must wait for that.
    otro.waitForFinished(5000);
    EXPECT_FALSE(ArchivoenUso(path)) << "closed";
}

TEST_F(Archivos, VersionMSSQLFromTheSettings) {
    EXPECT_EQ(VersionMSSQL(), 65) << "no file";
    // Text that is not a number gives the default 65. Larger numbers wrap to qint16: 100000 -
    // 131072 = -31072, 65616 - 65536 = 80 and -32769 + 65536 = 32767.
    const struct { const char* value; qint16 expected; } cases[] = {
        {"2019", 2019}, {"80", 80}, {"abc", 65}, {"", 65},
        {"100000", -31072}, {"65616", 80}, {"-32769", 32767},  // the low 16 bits
    };
    for (const auto& c : cases) {
        WriteTextos("[version]\r\nmssql=" + QByteArray(c.value) + "\r\n");
        EXPECT_EQ(VersionMSSQL(), c.expected) << c.value;
    }
}
