#pragma once
#include "platform/rtl/Exceptions.h"

namespace vcl {

// Errors of the mail client. The message carries curl's error text or the server's reply;
// it never carries a password.
VCL_DECLARE_EXCEPTION(EIdException, Exception)
VCL_DECLARE_EXCEPTION(EIdNotConnected, EIdException)
VCL_DECLARE_EXCEPTION(EIdSocketError, EIdException)
VCL_DECLARE_EXCEPTION(EIdConnectTimeout, EIdException)
VCL_DECLARE_EXCEPTION(EIdReadTimeout, EIdException)
VCL_DECLARE_EXCEPTION(EIdOSSLConnectError, EIdException)
VCL_DECLARE_EXCEPTION(EIdSASLNotSupported, EIdException)
VCL_DECLARE_EXCEPTION(EIdMessageException, EIdException)

// A negative reply of the server; ErrorCode is its reply code.
class EIdSMTPReplyError : public EIdException {
public:
    EIdSMTPReplyError(int ErrorCode, const QString& Message) : EIdException(Message), FErrorCode(ErrorCode) {}
    int ErrorCode() const { return FErrorCode; }
    QString ClassName() const override { return QStringLiteral("EIdSMTPReplyError"); }

private:
    int FErrorCode;
};

}  // namespace vcl
