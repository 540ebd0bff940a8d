#pragma once
#include <QString>

struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
    QString DateModified;
};

// What the file tells of itself, links followed: the versions are those a loaded suite library
// exports (VelkorFileVersion), else the number after ".so." in the real file's name
// ("libX.so.6.4.2" gives "6.4.2", none gives empty), the internal and
// original names that file's name, and the date its last change in local time. Raises EOSError
// with the system's reason when the file cannot be read.
TEXEVersionData GetEXEVersionData(const QString& FileName);
