#pragma once
#include "platform/soap/Remotable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>

namespace vcl {

// Serialisation options of a type.
enum TSerializeOption : unsigned { xoNone = 0, xoLiteralParam = 1 };

// A remotable class or a plain XML type (array, enumeration) as the messages name it.
struct TRemotableTypeInfo {
    QString ClassName;
    QString URI;
    QString XMLName;
    unsigned SerializeOptions = xoNone;
    QHash<QString, QString> ExternalPropNames;  // member name -> element name
    QHash<QString, QString> ArrayItemNames;     // array member name -> item element name
    std::function<std::unique_ptr<TRemotable>()> Create;  // empty for plain XML types
    QString ExternalPropName(const QString& Member) const { return ExternalPropNames.value(Member, Member); }
};

// The registry of remotable types: classes by their XML name and namespace, with the external
// names of their members, and the plain XML types that members refer to by type name.
class TRemotableClassRegistry {
public:
    template <class T>
    void RegisterXSClass(const QString& ClassName, const QString& URI, const QString& XMLName = {}) {
        TRemotableTypeInfo& info = Class(std::type_index(typeid(T)), ClassName);
        info.URI = URI;
        info.XMLName = XMLName.isEmpty() ? ClassName : XMLName;
        info.Create = [] { return std::unique_ptr<TRemotable>(std::make_unique<T>()); };
    }
    template <class T>
    void RegisterExternalPropName(const QString& Member, const QString& ExternalName) {
        Registered(typeid(T)).ExternalPropNames.insert(Member, ExternalName);
    }
    template <class T>
    void RegisterArrayItemName(const QString& Member, const QString& ItemName) {
        Registered(typeid(T)).ArrayItemNames.insert(Member, ItemName);
    }
    template <class T>
    void RegisterSerializeOptions(unsigned Options) {
        Registered(typeid(T)).SerializeOptions = Options;
    }
    // A type with no class of its own (an array of variants, an enumeration), by its type name.
    void RegisterXSInfo(const QString& TypeName, const QString& URI, const QString& XMLName = {});

    // Null when the class or type name was never registered.
    const TRemotableTypeInfo* Find(const std::type_index& Type) const;
    const TRemotableTypeInfo* FindXSInfo(const QString& TypeName) const;
    const TRemotableTypeInfo* FindXMLName(const QString& URI, const QString& XMLName) const;

private:
    TRemotableTypeInfo& Class(const std::type_index& Type, const QString& ClassName);
    TRemotableTypeInfo& Registered(const std::type_index& Type);  // raises for an unknown class

    QList<std::pair<std::type_index, TRemotableTypeInfo>> FClasses;  // registration order
    QList<TRemotableTypeInfo> FXSInfos;
};

// The process-wide registry; units register into it when their library is loaded.
TRemotableClassRegistry& RemClassRegistry();

}  // namespace vcl
