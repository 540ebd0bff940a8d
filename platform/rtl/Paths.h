#pragma once
#include <QString>
#include <QStringList>

namespace vcl {

// The folder that stands for "c:\Velkor": $VELKOR_ROOT, else $XDG_DATA_HOME/velkor, else ~/.local/share/velkor.
QString VelkorRoot();

// A path below "c:\Velkor" (any letter case, either separator) maps below VelkorRoot(), each component
// matched without regard to letter case where it exists on disk; any other path only has "\" turned into "/".
QString MapPath(const QString& FileName);

// Relative, a "/"-separated path below Dir; each component that exists on disk in another letter case is
// answered in that case, and the rest as given. ".." never climbs above Dir.
QString ResolvePathCase(const QString& Dir, const QString& Relative);

// File operations take Windows or Linux paths and map them first.
bool FileExists(const QString& FileName);  // regular files only
bool DirectoryExists(const QString& Directory);
bool ForceDirectories(const QString& Directory);
// As ForceDirectories, each folder it creates readable by its owner only (0700).
bool ForcePrivateDirectories(const QString& Directory);
bool DeleteFile(const QString& FileName);
// Never replaces an existing file; a change of letter case only is a rename.
bool RenameFile(const QString& OldName, const QString& NewName);
QString GetCurrentDir();
// Names (without folder) of the visible regular files in Directory matching Mask ("*" and "?", any
// letter case), sorted by name without regard to letter case.
QStringList FindFiles(const QString& Directory, const QString& Mask);

// Text operations: on the text as given, "\" and "/" both delimit.
QString ExtractFilePath(const QString& FileName);  // with the trailing delimiter
QString ExtractFileDir(const QString& FileName);   // without it, except for a root
QString ExtractFileName(const QString& FileName);
QString ExtractFileExt(const QString& FileName);   // with the dot
QString ChangeFileExt(const QString& FileName, const QString& Extension);
QString IncludeTrailingPathDelimiter(const QString& S);
QString ExcludeTrailingPathDelimiter(const QString& S);

}  // namespace vcl
