/*
 * Maps C++ types to their XML names through two separate lists: classes keyed by type_index, and
 * plain XML types keyed by type name. A class must be entered before its member names or options,
 * because those go through a lookup that throws. Answered pointers and references lead into the
 * lists and hold only until the next registration.
 */
#include "platform/soap/RemotableRegistry.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace vcl {

TRemotableTypeInfo& TRemotableClassRegistry::Class(const std::type_index& Type, const QString& ClassName) {
    for (auto& [type, info] : FClasses)
        if (type == Type) return info;
    FClasses.append({Type, TRemotableTypeInfo()});
    // Set only on the first registration; a repeated one finds the record above and keeps this
    // name.
    FClasses.last().second.ClassName = ClassName;
    return FClasses.last().second;
}

TRemotableTypeInfo& TRemotableClassRegistry::Registered(const std::type_index& Type) {
    for (auto& [type, info] : FClasses)
        if (type == Type) return info;
    throw Exception(u"Class not registered: "_s + QString::fromUtf8(Type.name()));
}

void TRemotableClassRegistry::RegisterXSInfo(const QString& TypeName, const QString& URI, const QString& XMLName) {
    const QString name = XMLName.isEmpty() ? TypeName : XMLName;
    for (TRemotableTypeInfo& info : FXSInfos)
        if (info.ClassName == TypeName) {
            // Unlike the interface registry, an empty URI overwrites the old one here.
            info.URI = URI;
            info.XMLName = name;
            return;
        }
    TRemotableTypeInfo info;
    info.ClassName = TypeName;
    info.URI = URI;
    info.XMLName = name;
    FXSInfos.append(info);
}

const TRemotableTypeInfo* TRemotableClassRegistry::Find(const std::type_index& Type) const {
    for (const auto& [type, info] : FClasses)
        if (type == Type) return &info;
    return nullptr;
}

const TRemotableTypeInfo* TRemotableClassRegistry::FindXSInfo(const QString& TypeName) const {
    for (const TRemotableTypeInfo& info : FXSInfos)
        if (info.ClassName == TypeName) return &info;
    return nullptr;
}

// Searches classes only, so a name entered through RegisterXSInfo is not found. Both namespace and
// name must match exactly.
const TRemotableTypeInfo* TRemotableClassRegistry::FindXMLName(const QString& URI, const QString& XMLName) const {
    for (const auto& [type, info] : FClasses)
        if (info.URI == URI && info.XMLName == XMLName) return &info;
    return nullptr;
}

TRemotableClassRegistry& RemClassRegistry() {
    static TRemotableClassRegistry registry;
    return registry;
}

}  // namespace vcl
