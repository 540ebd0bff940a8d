#pragma once
#include "platform/rtl/Variants.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vcl {

using TByteDynArray = QByteArray;     // base64 text on the wire
using TVariantDynArray = QList<Variant>;  // one anyType element per item

// How a member travels: written only when its flag is set; nillable members may travel as nil.
enum TMemberFlag : unsigned { mfNone = 0, mfOptional = 1, mfNillable = 2 };

struct TMemberInfo {
    TMemberInfo(const QString& AName, unsigned AFlags = mfNone, const QString& ATypeName = {})
        : Name(AName), Flags(AFlags), TypeName(ATypeName) {}
    QString Name;  // the member's name in code; the registry may give it another external name
    unsigned Flags = mfNone;
    QString TypeName;  // arrays and enumerations: the type registered with RegisterXSInfo
};

class TRemotable;

// An owned object member seen without its concrete type.
struct TObjectSlot {
    std::function<TRemotable*()> Get;
    std::function<TRemotable*()> Create;  // replaces the member by a new object and answers it
};

// Visits the members of a remotable object, in declaration order. The same description serves
// for writing (the filer reads the fields) and for reading (the filer sets them).
class TMemberFiler {
public:
    virtual ~TMemberFiler() = default;
    virtual void Member(const TMemberInfo& Info, QString& Value, bool& Specified) = 0;
    virtual void Member(const TMemberInfo& Info, qint32& Value, bool& Specified) = 0;
    virtual void Member(const TMemberInfo& Info, qint64& Value, bool& Specified) = 0;
    virtual void Member(const TMemberInfo& Info, TByteDynArray& Value, bool& Specified) = 0;
    virtual void Member(const TMemberInfo& Info, TVariantDynArray& Value, bool& Specified) = 0;
    // An enumeration: Value is the ordinal, Names the external names by ordinal.
    virtual void Enum(const TMemberInfo& Info, int& Value, bool& Specified, const QStringList& Names) = 0;
    virtual void Object(const TMemberInfo& Info, const TObjectSlot& Slot, bool& Specified) = 0;

    template <class T>
    void Member(const TMemberInfo& Info, std::unique_ptr<T>& Value, bool& Specified) {
        Object(Info,
               {[&Value] { return static_cast<TRemotable*>(Value.get()); },
                [&Value] {
                    Value = std::make_unique<T>();
                    return static_cast<TRemotable*>(Value.get());
                }},
               Specified);
    }
};

// A property of a remotable type: assigning it stores the value and sets its _Specified flag,
// so that only assigned properties are written.
#define VCL_REMOTABLE_PROPERTY(Type, Name)                  \
public:                                                     \
    const Type& Name() const { return F##Name; }            \
    void Set##Name(const Type& Value) {                     \
        F##Name = Value;                                    \
        F##Name##_Specified = true;                         \
    }                                                       \
    bool Name##_Specified() const { return F##Name##_Specified; } \
                                                            \
private:                                                    \
    Type F##Name{};                                         \
    bool F##Name##_Specified = false;

// An owned object property: the remotable object frees it.
#define VCL_REMOTABLE_OBJECT(Type, Name)                    \
public:                                                     \
    Type* Name() const { return F##Name.get(); }            \
    void Set##Name(std::unique_ptr<Type> Value) {           \
        F##Name = std::move(Value);                         \
        F##Name##_Specified = true;                         \
    }                                                       \
    bool Name##_Specified() const { return F##Name##_Specified; } \
                                                            \
private:                                                    \
    std::unique_ptr<Type> F##Name;                          \
    bool F##Name##_Specified = false;

// The root of every type that travels in SOAP messages.
class TRemotable {
public:
    virtual ~TRemotable() = default;
    // Describes every member to the filer; a derived type calls its base first.
    virtual void DefineMembers(TMemberFiler& Filer) = 0;
};

}  // namespace vcl
