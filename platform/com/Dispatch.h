#pragma once
#include "platform/com/ComObj.h"
#include "platform/rtl/Variants.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace vcl {

// A late-bound automation object: methods called by name, positionally, every argument by
// reference. Names compare without regard to letter case.
class IDispatch {
public:
    virtual ~IDispatch();
    // Raises EOleError naming the method when the object has no such method.
    virtual Variant Invoke(const QString& Method, TVariantArgs& Args) = 0;
};

// The error an automation object raises for a method it does not have.
[[noreturn]] void RaiseMethodNotSupported(const QString& Method);

// A server object built from a table of named methods, each with its number of arguments.
class TAutoObject : public IDispatch {
public:
    using TMethod = std::function<Variant(TVariantArgs& Args)>;

    Variant Invoke(const QString& Method, TVariantArgs& Args) override;

protected:
    // ArgCount -1 takes any number of arguments.
    void RegisterMethod(const QString& Name, int ArgCount, TMethod Method);

private:
    struct TEntry {
        int ArgCount;
        TMethod Method;
    };
    QHash<QString, TEntry> FMethods;  // by upper-cased name
};

// The caller's late-bound reference to a server object (the platform's OleVariant holding it):
//   Server.Invoke(u"ProgramLogin"_s, {DataIn, DataOut, Msg});
class TDispatchRef {
public:
    TDispatchRef() = default;
    explicit TDispatchRef(std::shared_ptr<IDispatch> Object) : FObject(std::move(Object)) {}

    bool Assigned() const { return bool(FObject); }
    IDispatch* Object() const { return FObject.get(); }

    // Raises EVariantError on an unassigned reference.
    Variant Invoke(const QString& Method, TVariantArgs Args = {}) const;

private:
    std::shared_ptr<IDispatch> FObject;
};

}  // namespace vcl
