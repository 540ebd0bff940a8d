#include "platform/rtl/Registry.h"

#include "platform/rtl/Paths.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {
namespace {

QString JoinKey(const QStringList& Parts) { return Parts.join(u'\\'); }

// The added "\" keeps out siblings whose names merely begin alike: "Software\App" covers
// "software\app\Forms" but not "Software\Apple".
bool IsKeyOrBelow(const QString& Section, const QString& Path) {
    return Section.compare(Path, Qt::CaseInsensitive) == 0
           || Section.startsWith(Path + u'\\', Qt::CaseInsensitive);
}

}  // namespace

TRegistry::TRegistry() : FStore(StoreFileName()) { FStore.SetPrivate(true); }

QString TRegistry::StoreFileName() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config.
    const QString base = QDir::isAbsolutePath(config) ? config : QDir::homePath() + u"/.config"_s;
    return base + u"/velkor/registry.ini"_s;
}

void TRegistry::SetRootKey(HKEY Value) {
    CloseKey();
    FRootKey = Value;
}

// Empty parts are dropped, so doubled and trailing separators do no harm: with "A" open, "B\\C\"
// gives "A\B\C" and "\B" gives "B". An empty Key means the open key itself.
QString TRegistry::FullPath(const QString& Key) const {
    const QString relative = JoinKey(Key.split(u'\\', Qt::SkipEmptyParts));
    if (Key.startsWith(u'\\') || !FOpen || FCurrentPath.isEmpty()) return relative;
    return relative.isEmpty() ? FCurrentPath : FCurrentPath + u'\\' + relative;
}

bool TRegistry::KeyExists(const QString& Key) const { return PathExists(FullPath(Key)); }

bool TRegistry::PathExists(const QString& Path) const {
    if (FRootKey != HKEY_CURRENT_USER || Path.isEmpty()) return false;
    const QStringList sections = FStore.Load().Sections();
    return std::any_of(sections.begin(), sections.end(),
                       [&](const QString& s) { return IsKeyOrBelow(s, Path); });
}

// Values are kept in keys only: the root itself cannot be opened.
bool TRegistry::OpenKey(const QString& Key, bool CanCreate) {
    const QString path = FullPath(Key);
    if (!PathExists(path)) {
        if (!CanCreate || FRootKey != HKEY_CURRENT_USER || path.isEmpty()) return false;
        if (!ForcePrivateDirectories(ExtractFileDir(FStore.FileName()))) return false;
        const QStringList parts = path.split(u'\\');
        FStore.Modify([&](TIniDocument& doc) {
            for (qsizetype n = 1; n <= parts.size(); ++n) doc.AddSection(JoinKey(parts.first(n)));
            return true;
        });
    }
    FCurrentPath = path;
    FOpen = true;
    return true;
}

void TRegistry::CloseKey() {
    FCurrentPath.clear();
    FOpen = false;
}

bool TRegistry::ValueExists(const QString& Name) const {
    return FOpen && FStore.Load().Value(FCurrentPath, Name).has_value();
}

QString TRegistry::ReadString(const QString& Name) const {
    return FOpen ? FStore.Load().Value(FCurrentPath, Name).value_or(QString()) : QString();
}

void TRegistry::WriteString(const QString& Name, const QString& Value) {
    const QString failed = u"Failed to set data for '"_s + Name + u'\'';
    if (!FOpen) throw ERegistryException(failed);
    try {
        FStore.Modify([&](TIniDocument& doc) {
            doc.SetValue(FCurrentPath, Name, Value);
            return true;
        });
    } catch (const EIniFileException&) {
        // Store failures reach callers as the registry's own exception type.
        throw ERegistryException(failed);
    }
}

bool TRegistry::DeleteValue(const QString& Name) {
    bool deleted = false;
    if (FOpen)
        FStore.Modify([&](TIniDocument& doc) { return deleted = doc.DeleteKey(FCurrentPath, Name); });
    return deleted;
}

}  // namespace vcl
