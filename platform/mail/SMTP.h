#pragma once
#include "platform/mail/Message.h"
#include "platform/mail/SASL.h"
#include "platform/mail/SSLIOHandler.h"

#include <memory>

namespace vcl {

enum TIdSMTPAuthenticationType { satNone, satDefault, satSASL };
enum TIdUseTLS { utNoTLSSupport, utUseImplicitTLS, utUseRequireTLS, utUseExplicitTLS };

// An SMTP client over libcurl. The connection is always encrypted: explicit TLS (STARTTLS, the
// default and the same as utUseRequireTLS) refuses a server that does not offer it, implicit TLS
// talks TLS from the start, and utNoTLSSupport is refused. The server's certificate and host name
// are checked against the I/O handler's roots (the system's by default).
//
// Connect greets the server, turns on TLS and logs in; Send delivers each message over that same
// connection. When the server has closed it, or after a failed message (libcurl drops the
// connection then), Send opens a new one the same way.
// Errors carry curl's text and, for a negative reply, the server's last reply line.
class TIdSMTP {
public:
    TIdSMTP();
    ~TIdSMTP();

    QString Host() const { return FHost; }
    void SetHost(const QString& Value) { FHost = Value; }
    int Port() const { return FPort; }
    void SetPort(int Value) { FPort = Value; }
    QString Username() const { return FUsername; }
    void SetUsername(const QString& Value) { FUsername = Value; }
    // Never shown, logged or written anywhere by the client.
    QString Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    // satDefault logs in with AUTH LOGIN and Username/Password (not at all without a user name);
    // satSASL with the offered mechanisms of SASLMechanisms (libcurl picks among them, in its own
    // order of preference) and the first one's provider; satNone does not log in.
    TIdSMTPAuthenticationType AuthType() const { return FAuthType; }
    void SetAuthType(TIdSMTPAuthenticationType Value) { FAuthType = Value; }
    TIdUseTLS UseTLS() const { return FUseTLS; }
    void SetUseTLS(TIdUseTLS Value) { FUseTLS = Value; }
    // Not owned; none: the default TLS settings.
    TIdSSLIOHandlerSocketOpenSSL* IOHandler() const { return FIOHandler; }
    void SetIOHandler(TIdSSLIOHandlerSocketOpenSSL* Value) { FIOHandler = Value; }
    TIdSASLEntries& SASLMechanisms() { return FSASLMechanisms; }
    // Milliseconds; a value of 0 or less keeps the default (30 s to connect, 60 s per reply).
    int ConnectTimeout() const { return FConnectTimeout; }
    void SetConnectTimeout(int Value) { FConnectTimeout = Value; }
    int ReadTimeout() const { return FReadTimeout; }
    void SetReadTimeout(int Value) { FReadTimeout = Value; }

    // Connects, starts TLS and logs in. Raises EIdException descendants: EIdSocketError,
    // EIdConnectTimeout, EIdReadTimeout, EIdOSSLConnectError, EIdSASLNotSupported,
    // EIdSMTPReplyError (a refused login, with the server's reply code).
    void Connect();
    // The login is part of Connect: answers whether the client is connected.
    bool Authenticate();
    bool Connected() const;
    // Raises EIdNotConnected before Connect, EIdMessageException for a message that cannot be
    // sent (bad address, no recipient, missing attachment file) before talking to the server,
    // and the errors of Connect or EIdSMTPReplyError (a refused sender or recipient) after.
    void Send(const TIdMessage& AMsg);
    // Says goodbye and closes the connection; nothing happens when not connected.
    void Disconnect();

private:
    struct Session;
    void Configure(Session& S) const;
    void Perform(Session& S) const;

    QString FHost;
    int FPort = 25;
    QString FUsername;
    QString FPassword;
    TIdSMTPAuthenticationType FAuthType = satDefault;
    TIdUseTLS FUseTLS = utUseExplicitTLS;
    TIdSSLIOHandlerSocketOpenSSL* FIOHandler = nullptr;
    TIdSASLEntries FSASLMechanisms;
    int FConnectTimeout = 0;
    int FReadTimeout = 0;
    std::unique_ptr<Session> FSession;
};

}  // namespace vcl
