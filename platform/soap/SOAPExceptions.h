#pragma once
#include "platform/rtl/Exceptions.h"

namespace vcl {

// A SOAP fault answered by the service; the message is its fault string.
class ERemotableException : public Exception {
public:
    ERemotableException(const QString& Message, const QString& FaultCode = {}, const QString& FaultActor = {},
                        const QString& FaultDetail = {});
    QString ClassName() const override { return QStringLiteral("ERemotableException"); }
    const QString& FaultCode() const { return FFaultCode; }
    const QString& FaultActor() const { return FFaultActor; }
    const QString& FaultDetail() const { return FFaultDetail; }

private:
    QString FFaultCode;
    QString FFaultActor;
    QString FFaultDetail;
};

// The transport failed: no connection, a time-out, or an HTTP status that carries no fault.
class ESOAPHTTPException : public Exception {
public:
    explicit ESOAPHTTPException(const QString& Message, int StatusCode = 0);
    QString ClassName() const override { return QStringLiteral("ESOAPHTTPException"); }
    int StatusCode() const { return FStatusCode; }

private:
    int FStatusCode;
};

// A message that is not a SOAP envelope, or a value that does not read as its type.
VCL_DECLARE_EXCEPTION(ESOAPDomConvertError, Exception)

}  // namespace vcl
