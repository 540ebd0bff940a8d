#include "platform/com/ComRegistry.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const QString ProgIDKey = u"ProgID"_s;
const QString InprocKey = u"InprocServer"_s;
const QString FactoryKey = u"Factory"_s;
const QString EndpointKey = u"Endpoint"_s;

std::optional<TGUID> SectionGUID(const QString& Section) {
    try {
        return StringToGUID(Section);
    } catch (const EConvertError&) {
        return std::nullopt;  // not a class section
    }
}

TComClassEntry EntryOf(const TIniDocument& Doc, const QString& Section, const TGUID& ClassID) {
    return {ClassID, Doc.Value(Section, ProgIDKey).value_or(QString()), Doc.Value(Section, InprocKey).value_or(QString()),
            Doc.Value(Section, FactoryKey).value_or(QString()), Doc.Value(Section, EndpointKey).value_or(QString())};
}

}  // namespace

QString ComRegistryFileName() {
    const QString configured = qEnvironmentVariable("VELKOR_COM_REGISTRY");
    // An empty variable counts as unset, here and for XDG_CONFIG_HOME.
    if (!configured.isEmpty()) return configured;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + u"/.config"_s;
    return config + u"/velkor/com-registry.ini"_s;
}

void ModifyComRegistry(const std::function<bool(TIniDocument&)>& Change) {
    const QString file = ComRegistryFileName();
    ForcePrivateDirectories(QFileInfo(file).absolutePath());
    TIniFile store(file);
    store.SetPrivate(true);
    store.Modify(Change);
}

void RegisterComClass(const TComClassEntry& Entry) {
    const QString section = GUIDToString(Entry.ClassID);
    ModifyComRegistry([&](TIniDocument& Doc) {
        for (const QString& other : Doc.Sections()) {
            const auto id = SectionGUID(other);
            if (id && *id != Entry.ClassID && SameText(Doc.Value(other, ProgIDKey).value_or(QString()), Entry.ProgID))
                Doc.SetValue(other, ProgIDKey, QString());
        }
        Doc.EraseSection(section);
        Doc.SetValue(section, ProgIDKey, Entry.ProgID);
        Doc.SetValue(section, InprocKey, Entry.InprocServer);
        Doc.SetValue(section, FactoryKey, Entry.Factory);
        Doc.SetValue(section, EndpointKey, Entry.Endpoint);
        return true;
    });
}

bool UnregisterComClass(const TGUID& ClassID) {
    bool found = false;
    ModifyComRegistry([&](TIniDocument& Doc) {
        found = Doc.EraseSection(GUIDToString(ClassID));
        return found;
    });
    return found;
}

std::optional<TComClassEntry> FindComClass(const TGUID& ClassID) {
    const TIniDocument doc = TIniFile(ComRegistryFileName()).Load();
    const QString section = GUIDToString(ClassID);
    // Tells an unregistered class from one whose values are empty.
    if (!doc.HasSection(section)) return std::nullopt;
    return EntryOf(doc, section, ClassID);
}

HRESULT CLSIDFromProgID(const QString& ProgID, TGUID& ClassID) {
    // A class that lost its ProgID keeps an empty value, which an empty search text would
    // otherwise match.
    if (Trim(ProgID).isEmpty()) return CO_E_CLASSSTRING;
    const TIniDocument doc = TIniFile(ComRegistryFileName()).Load();
    for (const QString& section : doc.Sections()) {
        const auto id = SectionGUID(section);
        if (id && SameText(doc.Value(section, ProgIDKey).value_or(QString()), ProgID)) {
            ClassID = *id;
            return S_OK;
        }
    }
    return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(const TGUID& ClassID, QString& ProgID) {
    const auto entry = FindComClass(ClassID);
    // A class whose ProgID went to another class answers as if unregistered, and ProgID stays
    // unchanged.
    if (!entry || entry->ProgID.isEmpty()) return REGDB_E_CLASSNOTREG;
    ProgID = entry->ProgID;
    return S_OK;
}

}  // namespace vcl
