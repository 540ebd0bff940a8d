#pragma once
#include <QString>

#include <set>

namespace vcl {

enum TIdSSLVersion { sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2, sslvTLSv1_3 };
using TIdSSLVersions = std::set<TIdSSLVersion>;

// TLS settings of a client connection. The peer's certificate and its names are always checked,
// and only TLS 1.2 and 1.3 are offered: SSLVersions is kept as set, but older versions are
// never offered and 1.2 and 1.3 always are.
class TIdSSLOptions {
public:
    TIdSSLVersions SSLVersions() const { return FSSLVersions; }
    void SetSSLVersions(const TIdSSLVersions& Value) { FSSLVersions = Value; }
    // Longest certificate chain accepted above the server's own certificate.
    int VerifyDepth() const { return FVerifyDepth; }
    void SetVerifyDepth(int Value) { FVerifyDepth = Value; }
    // A PEM file of trusted roots used in place of the system's store; empty: the system's.
    QString RootCertFile() const { return FRootCertFile; }
    void SetRootCertFile(const QString& Value) { FRootCertFile = Value; }

private:
    TIdSSLVersions FSSLVersions = {sslvTLSv1_2, sslvTLSv1_3};
    int FVerifyDepth = 9;
    QString FRootCertFile;
};

// The TLS layer of a client: given to the client as its I/O handler.
class TIdSSLIOHandlerSocketOpenSSL {
public:
    TIdSSLOptions& SSLOptions() { return FSSLOptions; }
    const TIdSSLOptions& SSLOptions() const { return FSSLOptions; }

private:
    TIdSSLOptions FSSLOptions;
};

}  // namespace vcl
