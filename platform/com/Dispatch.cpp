/*
 * Dispatches calls by name: TDispatchRef forwards to its object, and TAutoObject finds the method
 * in a table keyed by upper-cased names.
 */
#include "platform/com/Dispatch.h"

#include "platform/rtl/SysUtils.h"

using namespace Qt::StringLiterals;

namespace vcl {

IDispatch::~IDispatch() = default;

void RaiseMethodNotSupported(const QString& Method) {
    throw EOleError(u"Method '%1' not supported by automation object"_s.arg(Method));
}

Variant TAutoObject::Invoke(const QString& Method, TVariantArgs& Args) {
    const auto entry = FMethods.constFind(UpperCase(Method));
    if (entry == FMethods.cend()) RaiseMethodNotSupported(Method);
    // A method registered with 2 arguments refuses 3 with DISP_E_BADPARAMCOUNT; a negative count
    // skips the check.
    if (entry->ArgCount >= 0 && int(Args.size()) != entry->ArgCount) OleCheck(DISP_E_BADPARAMCOUNT);
    return entry->Method(Args);
}

void TAutoObject::RegisterMethod(const QString& Name, int ArgCount, TMethod Method) {
    // Registering a name again replaces the earlier entry.
    FMethods.insert(UpperCase(Name), {ArgCount, std::move(Method)});
}

Variant TDispatchRef::Invoke(const QString& Method, TVariantArgs Args) const {
    if (!FObject) throw EVariantError(u"Invalid variant operation"_s);
    return FObject->Invoke(Method, Args);
}

}  // namespace vcl
