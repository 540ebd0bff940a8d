/*
 * Keeps a tree of named records, interfaces holding operations and operations holding parts, which
 * registration calls fill and const lookups read. The registering side works through
 * find-or-create steps, each resting on the level above, so a call may name an operation or a part
 * before its interface was registered and the missing levels appear. The const side creates
 * nothing: it answers null or false, or throws. Names match exactly, case included. Nothing here
 * locks, so registration must not run while another thread reads.
 */
#include "platform/soap/InvokeRegistry.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The pointer leads into the list itself, so it holds only until that list next grows.
template <class T>
T* FindByName(QList<T>& List, const QString& Name) {
    for (T& item : List)
        if (item.Name == Name) return &item;
    return nullptr;
}

template <class T>
const T* FindByName(const QList<T>& List, const QString& Name) {
    for (const T& item : List)
        if (item.Name == Name) return &item;
    return nullptr;
}

// An empty value means "not given" and leaves the target alone, so a later partial registration
// does not erase a field.
void Update(QString& Target, const QString& Value) {
    if (!Value.isEmpty()) Target = Value;
}

}  // namespace

const TPartInfo* TOperationInfo::FindPart(const QString& PartName) const { return FindByName(Parts, PartName); }

const TOperationInfo* TInterfaceInfo::FindOperation(const QString& OperationName) const {
    return FindByName(Operations, OperationName);
}

// Callers may write through the answered reference, but must not keep it: appending another
// interface can move the records.
TInterfaceInfo& TInvokableClassRegistry::Interface(const QString& Name) {
    if (TInterfaceInfo* found = FindByName(FInterfaces, Name)) return *found;
    FInterfaces.append(TInterfaceInfo());
    FInterfaces.last().Name = Name;
    return FInterfaces.last();
}

TOperationInfo& TInvokableClassRegistry::Operation(const QString& InterfaceName, const QString& Name) {
    TInterfaceInfo& info = Interface(InterfaceName);
    if (TOperationInfo* found = FindByName(info.Operations, Name)) return *found;
    info.Operations.append(TOperationInfo());
    info.Operations.last().Name = Name;
    return info.Operations.last();
}

TPartInfo& TInvokableClassRegistry::Part(const QString& InterfaceName, const QString& OperationName,
                                         const QString& Name) {
    // Creates the interface and the operation too when they are missing, so registration calls can
    // come in any order.
    TOperationInfo& op = Operation(InterfaceName, OperationName);
    if (TPartInfo* found = FindByName(op.Parts, Name)) return *found;
    op.Parts.append(TPartInfo());
    op.Parts.last().Name = Name;
    return op.Parts.last();
}

void TInvokableClassRegistry::RegisterInterface(const QString& Name, const QString& Guid, const QString& Namespace,
                                                const QString& WSDLEncoding, const QStringList& Operations) {
    TInterfaceInfo& info = Interface(Name);
    Update(info.Guid, Guid);
    Update(info.Namespace, Namespace);
    Update(info.WSDLEncoding, WSDLEncoding);
    // The loop finds the interface that already exists and appends only to its operation list, so
    // the reference above stays valid. A name registered before is found again, not duplicated.
    for (const QString& op : Operations) Operation(Name, op);
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const QString& InterfaceName, const QString& Action) {
    // Assigned directly, not through Update: an empty action clears the earlier one.
    Interface(InterfaceName).SOAPAction = Action;
}

void TInvokableClassRegistry::RegisterInvokeOptions(const QString& InterfaceName, unsigned Options) {
    Interface(InterfaceName).Options = Options;
}

void TInvokableClassRegistry::RegisterReturnInfo(const QString& InterfaceName, const QString& OperationName,
                                                 const QString& ReturnName, unsigned Flags, const QString& Namespace) {
    Operation(InterfaceName, OperationName).ReturnName = ReturnName;
    // The answer is also stored as a part, so FindPart resolves it like a parameter. The empty
    // external name leaves one registered earlier in place.
    RegisterParamInfo(InterfaceName, OperationName, ReturnName, {}, Flags, Namespace);
}

void TInvokableClassRegistry::RegisterParamInfo(const QString& InterfaceName, const QString& OperationName,
                                                const QString& Param, const QString& ExternalName, unsigned Flags,
                                                const QString& Namespace) {
    TPartInfo& part = Part(InterfaceName, OperationName, Param);
    Update(part.ExternalName, ExternalName);
    Update(part.Namespace, Namespace);
    // Registering with pfOptional (1) and later with pfNillable (2) leaves 3; no call here removes
    // a flag.
    part.Flags |= Flags;
}

bool TInvokableClassRegistry::HasInterface(const QString& InterfaceName) const {
    return FindByName(FInterfaces, InterfaceName) != nullptr;
}

const TInterfaceInfo& TInvokableClassRegistry::GetInterfaceInfo(const QString& InterfaceName) const {
    if (const TInterfaceInfo* info = FindByName(FInterfaces, InterfaceName)) return *info;
    throw Exception(u"Interface not registered: "_s + InterfaceName);
}

const TOperationInfo& TInvokableClassRegistry::GetOperationInfo(const QString& InterfaceName,
                                                                const QString& OperationName) const {
    if (const TOperationInfo* op = GetInterfaceInfo(InterfaceName).FindOperation(OperationName)) return *op;
    throw Exception(u"Operation not registered: "_s + InterfaceName + u'.' + OperationName);
}

QString TInvokableClassRegistry::GetActionURI(const QString& InterfaceName, const QString& OperationName) const {
    const TInterfaceInfo& info = GetInterfaceInfo(InterfaceName);
    // Called only for its exception: an unknown operation must fail here, not yield an action for
    // it.
    GetOperationInfo(InterfaceName, OperationName);
    // A copy, because replace works in place and the registered template must survive. With
    // "urn:x#%operationName%" and "Ping" the answer is "urn:x#Ping"; an action without the
    // placeholder comes back unchanged.
    QString action = info.SOAPAction;
    return action.replace(u"%operationName%"_s, OperationName);
}

TInvokableClassRegistry& InvRegistry() {
    static TInvokableClassRegistry registry;
    return registry;
}

}  // namespace vcl
