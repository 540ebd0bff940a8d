#pragma once
#include "platform/soap/HTTPReqResp.h"
#include "platform/soap/Remotable.h"

#include <QString>

namespace vcl {

// The SOAP 1.1 client over HTTP: it calls the operations of the interfaces registered with
// InvRegistry (document style; a literal request type is the operation's element, otherwise
// the element is named after the operation) and reads the answer into a response object.
// The endpoint is URL, or the address that the service description at WSDLLocation gives
// for Service and Port.
class THTTPRIO {
public:
    const QString& URL() const { return FURL; }
    void SetURL(const QString& Value) { FURL = Value; }
    const QString& WSDLLocation() const { return FWSDLLocation; }
    void SetWSDLLocation(const QString& Value) { FWSDLLocation = Value; }
    const QString& Service() const { return FService; }
    void SetService(const QString& Value) { FService = Value; }
    const QString& Port() const { return FPort; }
    void SetPort(const QString& Value) { FPort = Value; }
    THTTPReqResp& HTTPWebNode() { return FHTTPWebNode; }

    // Raises ERemotableException for a fault of the service, ESOAPHTTPException for the
    // transport and an HTTP error, ESOAPDomConvertError for an answer that does not read.
    void Invoke(const QString& Interface, const QString& Operation, const TRemotable& Request, TRemotable& Response);

    // The envelope of a request, as Invoke sends it.
    static QByteArray RequestEnvelope(const QString& Interface, const QString& Operation, const TRemotable& Request);
    // Reads an answer's envelope into Response, raising as Invoke does.
    static void ReadResponse(const QString& Interface, const QString& Operation, const THTTPResponse& Answer,
                             TRemotable& Response);

private:
    QString Endpoint();

    QString FURL;
    QString FWSDLLocation;
    QString FService;
    QString FPort;
    THTTPReqResp FHTTPWebNode;
};

// The endpoint address of a port of a service in a service description; raises
// ESOAPDomConvertError when the description does not have it.
QString ServiceAddress(const QByteArray& WSDL, const QString& Service, const QString& Port);

}  // namespace vcl
