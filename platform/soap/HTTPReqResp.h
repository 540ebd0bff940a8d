#pragma once
#include <QByteArray>
#include <QString>

namespace vcl {

// One HTTP answer: the status and the body, whatever the status.
struct THTTPResponse {
    int StatusCode = 0;
    QByteArray Body;
};

// The HTTP transport of the SOAP client (libcurl). Every call is bounded: a time-out of 0 means
// the default, never an unbounded wait. The receive time-out is the longest silence allowed
// once the request is sent, the send time-out the longest stall while sending it; the whole
// call, however busy the peer, lasts at most the three together.
class THTTPReqResp {
public:
    static constexpr int DefaultTimeout = 30000;  // milliseconds

    const QString& URL() const { return FURL; }
    void SetURL(const QString& Value) { FURL = Value; }
    int ConnectTimeout() const { return FConnectTimeout; }
    void SetConnectTimeout(int Value) { FConnectTimeout = Value; }
    int SendTimeout() const { return FSendTimeout; }
    void SetSendTimeout(int Value) { FSendTimeout = Value; }
    int ReceiveTimeout() const { return FReceiveTimeout; }
    void SetReceiveTimeout(int Value) { FReceiveTimeout = Value; }
    // The longest a whole call may take, for peers that show signs of life during long calls
    // (0: the connect, send and receive time-outs added together).
    int Deadline() const { return FDeadline; }
    void SetDeadline(int Value) { FDeadline = Value; }
    // The certificate authorities that an https peer's chain must lead to (empty: the system's).
    const QString& CAFile() const { return FCAFile; }
    void SetCAFile(const QString& Value) { FCAFile = Value; }
    // TLS 1.2 or later only, for peers that must not be reached over older versions.
    bool ModernTLSOnly() const { return FModernTLSOnly; }
    void SetModernTLSOnly(bool Value) { FModernTLSOnly = Value; }

    // Posts a SOAP 1.1 request with its SOAPAction header. Raises ESOAPHTTPException when there
    // is no answer (no connection, a time-out, a broken transfer).
    THTTPResponse Execute(const QByteArray& Request, const QString& SOAPAction) const;
    // Fetches a document (a service description); any status but 200 raises.
    QByteArray Get(const QString& Address) const;

private:
    THTTPResponse Perform(const QString& Address, const QByteArray* Post, const QString& SOAPAction) const;

    QString FURL;
    int FConnectTimeout = DefaultTimeout;
    int FSendTimeout = DefaultTimeout;
    int FReceiveTimeout = DefaultTimeout;
    int FDeadline = 0;
    QString FCAFile;
    bool FModernTLSOnly = false;
};

}  // namespace vcl
