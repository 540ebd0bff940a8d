#pragma once
#include "platform/com/ComObj.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Variants.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vcl {

// The messages of the network transport: SOAP 1.1 envelopes in the namespace below. A value keeps
// its exact variant type: <V t="type code in hex">text</V>, arrays as nested values with their low
// bound, texts that XML would not carry unchanged (line ends, control characters) in base64.
inline constexpr char16_t SComWireNS[] = u"urn:velkor:com";

struct TComWireRequest {
    enum TKind { CreateInstance, Invoke, Release, Ping };
    TKind Kind = Invoke;
    TGUID ClassID;             // CreateInstance
    QStringList Objects;       // Invoke and Release: one; Ping: every object the client holds
    QString Method;            // Invoke
    std::vector<Variant> Args; // Invoke
};

QByteArray CreateInstanceRequest(const TGUID& ClassID);
QByteArray InvokeRequest(const QString& Object, const QString& Method, const TVariantArgs& Args);
QByteArray ReleaseRequest(const QString& Object);
QByteArray PingRequest(const QStringList& Objects);
// Raises EOleError for a message that is not one of the requests above.
TComWireRequest ReadComRequest(const QByteArray& Xml);

QByteArray CreateInstanceReply(const QString& Object);
QByteArray InvokeReply(const Variant& Result, const std::vector<Variant>& Args);
QByteArray EmptyReply(const QString& Operation);
// A fault that carries the exception's class, its HRESULT and source where it has them.
QByteArray ErrorReply(const Exception& E);

// The client's side of the replies: each raises the server's error as the class it had there
// (EOleException, EOleSysError, EOleError), and EOleError for a reply that does not read.
QString ReadCreateInstanceReply(const QByteArray& Xml);
// Replaces each argument with the value the server left in it; answers the method's result.
Variant ReadInvokeReply(const QByteArray& Xml, TVariantArgs& Args);
void ReadEmptyReply(const QByteArray& Xml);

}  // namespace vcl
