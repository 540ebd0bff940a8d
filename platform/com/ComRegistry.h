#pragma once
#include "platform/com/ComObj.h"
#include "platform/rtl/Guid.h"

#include <QString>
#include <functional>
#include <optional>

namespace vcl {

// One registered class: its class id, its ProgID and the server that makes its objects, either an
// in-process library (a library name as LoadLibrary takes it, or a path, and the C factory symbol
// it exports) or a network endpoint.
struct TComClassEntry {
    TGUID ClassID;
    QString ProgID;
    QString InprocServer;
    QString Factory;
    QString Endpoint;

    friend bool operator==(const TComClassEntry&, const TComClassEntry&) = default;
};

// The class registry file: $VELKOR_COM_REGISTRY, else $XDG_CONFIG_HOME/velkor/com-registry.ini
// (~/.config when unset). One section per class id:
//
//   [{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}]
//   ProgID=VNmVolan.VNmVolanDmr
//   InprocServer=libVNmVolanServer.so
//   Factory=VelkorCreateServer
//   Endpoint=
QString ComRegistryFileName();

class TIniDocument;
// Changes the class registry file, which names the libraries a process loads: it and its folders
// are created for their owner alone.
void ModifyComRegistry(const std::function<bool(TIniDocument&)>& Change);

// Adds or replaces the class; any other class that held the same ProgID loses it.
void RegisterComClass(const TComClassEntry& Entry);
bool UnregisterComClass(const TGUID& ClassID);
std::optional<TComClassEntry> FindComClass(const TGUID& ClassID);

// ProgIDs compare without regard to letter case. Failures: CO_E_CLASSSTRING for an unknown
// ProgID, REGDB_E_CLASSNOTREG for an unknown class id.
HRESULT CLSIDFromProgID(const QString& ProgID, TGUID& ClassID);
HRESULT ProgIDFromCLSID(const TGUID& ClassID, QString& ProgID);

}  // namespace vcl
