/*
 * Both constructors pass the message to the base exception and store the fault parts or HTTP
 * status unchanged, for a handler to read.
 */
#include "platform/soap/SOAPExceptions.h"

namespace vcl {

ERemotableException::ERemotableException(const QString& Message, const QString& FaultCode,
                                         const QString& FaultActor, const QString& FaultDetail)
    : Exception(Message), FFaultCode(FaultCode), FFaultActor(FaultActor), FFaultDetail(FaultDetail) {}

ESOAPHTTPException::ESOAPHTTPException(const QString& Message, int StatusCode)
    : Exception(Message), FStatusCode(StatusCode) {}

}  // namespace vcl
