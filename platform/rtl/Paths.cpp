#include "platform/rtl/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace vcl {
namespace {

bool IsDelimiter(QChar c) { return c == u'\\' || c == u'/'; }

qsizetype LastDelimiter(const QString& S) {
    for (qsizetype i = S.size() - 1; i >= 0; --i)
        if (IsDelimiter(S[i])) return i;
    return -1;
}

QStringList Components(const QString& Path) {
    // A run of delimiters counts as one, and leading or trailing ones yield no component.
    static const QRegularExpression delimiters(u"[\\\\/]+"_s);
    return Path.split(delimiters, Qt::SkipEmptyParts);
}

// The entry of Dir named Name in any letter case; the exact spelling wins.
QString FindEntry(const QString& Dir, const QString& Name) {
    if (QFileInfo::exists(Dir + u'/' + Name)) return Name;
    // Hidden entries are asked for, or names starting with a dot would be missed. The sorting
    // makes the choice between "A.txt" and "a.TXT" repeatable.
    const QStringList entries = QDir(Dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(Name, Qt::CaseInsensitive) == 0) return entry;
    return {};
}

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

// Device and inode together identify a file, so two spellings or links of it compare equal; if
// either is missing the answer is false.
bool SameFile(const QString& A, const QString& B) {
    struct stat a {}, b {};
    return ::stat(Native(A).constData(), &a) == 0 && ::stat(Native(B).constData(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool RenameNoReplace(const QString& From, const QString& To) {
    const QByteArray from = Native(From), to = Native(To);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean that the flag is unsupported; any other, such as an existing
    // target, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: the check is not atomic there.
    if (QFileInfo::exists(To)) {
        // Sets the error that the atomic call would have given.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

}  // namespace

QString VelkorRoot() {
    const QString root = qEnvironmentVariable("VELKOR_ROOT");
    if (!root.isEmpty()) return root;
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(data)) return data + u"/velkor"_s;
    return QDir::homePath() + u"/.local/share/velkor"_s;
}

QString ResolvePathCase(const QString& Dir, const QString& Relative) {
    QStringList resolved;
    bool onDisk = true;  // false once a component is missing: nothing below it can be found
    for (const QString& part : Components(Relative)) {
        if (part == u"."_s) continue;
        if (part == u".."_s) {
            // With nothing left to remove, ".." is dropped: "..\x" gives x directly in Dir.
            if (!resolved.isEmpty()) resolved.removeLast();
            // The component just removed may have been the missing one, so the search resumes. If
            // a parent is missing too, the next look-up fails and clears the flag again.
            onDisk = true;
            continue;
        }
        // With only "data" on disk, "DATA\New\a.txt" becomes "data/New/a.txt": found parts take
        // the spelling on disk, the rest keep their own, so new files can be named too.
        const QString found = onDisk ? FindEntry(Dir + u'/' + resolved.join(u'/'), part) : QString();
        onDisk = !found.isEmpty();
        resolved.append(onDisk ? found : part);
    }
    return resolved.isEmpty() ? Dir : Dir + u'/' + resolved.join(u'/');
}

QString MapPath(const QString& FileName) {
    // The look-ahead asks for a delimiter or the end, so "c:\velkor2" is not taken for the root.
    static const QRegularExpression velkor(u"^c:[\\\\/]+velkor(?=[\\\\/]|$)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = velkor.match(FileName);
    if (!m.hasMatch()) return QString(FileName).replace(u'\\', u'/');
    return ResolvePathCase(VelkorRoot(), FileName.mid(m.capturedLength()));
}

bool FileExists(const QString& FileName) { return QFileInfo(MapPath(FileName)).isFile(); }

bool DirectoryExists(const QString& Directory) { return QFileInfo(MapPath(Directory)).isDir(); }

bool ForceDirectories(const QString& Directory) {
    return !Directory.isEmpty() && QDir().mkpath(MapPath(Directory));
}

bool ForcePrivateDirectories(const QString& Directory) {
    if (Directory.isEmpty()) return false;
    const QString path = QDir::cleanPath(QDir(MapPath(Directory)).absolutePath());
    if (QFileInfo(path).isDir()) return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !ForcePrivateDirectories(parent)) return false;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(path).isDir());
}

bool DeleteFile(const QString& FileName) {
    const QString path = MapPath(FileName);
    return QFileInfo(path).isFile() && QFile::remove(path);
}

bool RenameFile(const QString& OldName, const QString& NewName) {
    const QString from = MapPath(OldName);
    const QString to = MapPath(NewName);
    // A change of letter case alone, "a.txt" to "A.txt", can resolve both names to the one
    // existing file, and RenameNoReplace() would refuse it as a taken target. The last component
    // is therefore taken as spelt in NewName.
    if (QFileInfo::exists(to) && SameFile(from, to))
        return ::rename(Native(from).constData(),
                        Native(ExtractFilePath(to) + ExtractFileName(NewName)).constData()) == 0;
    return RenameNoReplace(from, to);
}

QString GetCurrentDir() { return QDir::currentPath(); }

QStringList FindFiles(const QString& Directory, const QString& Mask) {
    QDir dir(MapPath(Directory));
    // IgnoreCase affects the sorting only; the mask ignores letter case because QDir does so
    // unless told otherwise.
    return dir.entryList({Mask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString ExtractFilePath(const QString& FileName) { return FileName.left(LastDelimiter(FileName) + 1); }

QString ExtractFileDir(const QString& FileName) {
    const qsizetype i = LastDelimiter(FileName);
    // A root keeps its delimiter: "C:\a" gives "C:\" and "/a" gives "/", but "dir/a" gives "dir".
    // A name without a delimiter gives an empty text.
    const bool root = i == 0 || (i > 0 && FileName[i - 1] == u':');
    return FileName.left(root ? i + 1 : std::max<qsizetype>(i, 0));
}

QString ExtractFileName(const QString& FileName) { return FileName.mid(LastDelimiter(FileName) + 1); }

QString ExtractFileExt(const QString& FileName) {
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // A dot before the last delimiter belongs to a folder, so "v1.2/readme" has no extension.
    return dot > LastDelimiter(FileName) ? FileName.mid(dot) : QString();
}

QString ChangeFileExt(const QString& FileName, const QString& Extension) {
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // Extension has to bring its own dot, and an empty one removes the old extension.
    return (dot > LastDelimiter(FileName) ? FileName.left(dot) : FileName) + Extension;
}

QString IncludeTrailingPathDelimiter(const QString& S) {
    if (!S.isEmpty() && IsDelimiter(S.back())) return S;
    // Follows the style of the text: "a\b" gets a backslash, while a mixed or plain name gets a
    // slash.
    const bool windows = S.contains(u'\\') && !S.contains(u'/');
    return S + (windows ? u'\\' : u'/');
}

QString ExcludeTrailingPathDelimiter(const QString& S) {
    // Takes off a single delimiter, so "a//" becomes "a/" and a lone "/" becomes empty.
    return !S.isEmpty() && IsDelimiter(S.back()) ? S.chopped(1) : S;
}

}  // namespace vcl
