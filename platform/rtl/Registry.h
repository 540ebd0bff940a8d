#pragma once
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"

#include <QString>

#include <cstdint>

namespace vcl {

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

VCL_DECLARE_EXCEPTION(ERegistryException, Exception)

// The current user's registry: string values under "\"-separated key paths, compared without regard to
// letter case, kept in $XDG_CONFIG_HOME/velkor/registry.ini (one section a key). Other root keys hold no
// keys and none can be created there.
class TRegistry {
public:
    TRegistry();

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY Value);
    QString CurrentPath() const { return FCurrentPath; }

    // Key is below the open key, or below the root when it begins with "\" or no key is open.
    bool OpenKey(const QString& Key, bool CanCreate);
    bool KeyExists(const QString& Key) const;
    void CloseKey();

    bool ValueExists(const QString& Name) const;
    QString ReadString(const QString& Name) const;  // a missing value reads as ""
    void WriteString(const QString& Name, const QString& Value);
    bool DeleteValue(const QString& Name);

    // The file of the store, from the environment at the time of the call.
    static QString StoreFileName();

private:
    QString FullPath(const QString& Key) const;
    bool PathExists(const QString& Path) const;

    HKEY FRootKey = HKEY_CURRENT_USER;
    QString FCurrentPath;
    bool FOpen = false;
    TIniFile FStore;
};

}  // namespace vcl
