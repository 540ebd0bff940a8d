#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace vcl {

// The base of every interface that a SOAP client can invoke.
class IInvokable {
public:
    virtual ~IInvokable() = default;
};

// Invoke options of an interface.
enum TInvokeOption : unsigned { ioDefault = 0, ioDocument = 1, ioLiteral = 2 };

// Flags of a parameter or an answer element.
enum TPartFlag : unsigned { pfNone = 0, pfOptional = 1, pfNillable = 2 };

// A parameter or the answer of an operation, as the messages name it.
struct TPartInfo {
    QString Name;          // the name in code
    QString ExternalName;  // the element name; the code name when empty
    QString Namespace;     // the element's namespace; the enclosing element's when empty
    unsigned Flags = pfNone;
    QString ElementName() const { return ExternalName.isEmpty() ? Name : ExternalName; }
};

struct TOperationInfo {
    QString Name;
    QString ReturnName;  // the answer element, when registered
    QList<TPartInfo> Parts;
    const TPartInfo* FindPart(const QString& Name) const;
};

struct TInterfaceInfo {
    QString Name;
    QString Guid;
    QString Namespace;
    QString WSDLEncoding;
    QString SOAPAction;  // the default action; %operationName% stands for the operation
    unsigned Options = ioDefault;
    QList<TOperationInfo> Operations;  // in declaration order
    const TOperationInfo* FindOperation(const QString& Name) const;
};

// The registry of invokable interfaces: namespaces, SOAP actions, styles and the names of the
// parts of each operation. Registering again updates what is given and keeps the rest.
class TInvokableClassRegistry {
public:
    void RegisterInterface(const QString& Name, const QString& Guid, const QString& Namespace,
                           const QString& WSDLEncoding, const QStringList& Operations);
    void RegisterDefaultSOAPAction(const QString& Interface, const QString& Action);
    void RegisterInvokeOptions(const QString& Interface, unsigned Options);
    void RegisterReturnInfo(const QString& Interface, const QString& Operation, const QString& ReturnName,
                            unsigned Flags, const QString& Namespace = {});
    // Flags add to those registered before; a non-empty name or namespace replaces the old one.
    void RegisterParamInfo(const QString& Interface, const QString& Operation, const QString& Param,
                           const QString& ExternalName, unsigned Flags, const QString& Namespace = {});

    // Raises Exception for an interface or operation that was never registered.
    const TInterfaceInfo& GetInterfaceInfo(const QString& Interface) const;
    const TOperationInfo& GetOperationInfo(const QString& Interface, const QString& Operation) const;
    QString GetActionURI(const QString& Interface, const QString& Operation) const;
    bool HasInterface(const QString& Interface) const;

private:
    TInterfaceInfo& Interface(const QString& Name);
    TOperationInfo& Operation(const QString& Interface, const QString& Name);
    TPartInfo& Part(const QString& Interface, const QString& Operation, const QString& Name);

    QList<TInterfaceInfo> FInterfaces;
};

// The process-wide registry; units register into it when their library is loaded.
TInvokableClassRegistry& InvRegistry();

}  // namespace vcl
