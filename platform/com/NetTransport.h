#pragma once
#include "platform/com/Transport.h"

#include <QString>

namespace vcl {

// How clients reach servers on other computers: the [Network] section of the class registry file.
//   [Network]
//   CAFile=/etc/velkor/ca.pem      ; the authorities the server's chain must lead to (empty: the system's)
//   ConnectTimeout=10000           ; milliseconds
//   CallTimeout=30000              ; the longest silence of a call; a running call sends a sign of life
//   CallDeadline=14400000          ; the longest a call may take, signs of life or not
struct TComNetworkSettings {
    static constexpr int DefaultPort = 8215;
    QString CAFile;
    int ConnectTimeout = 10000;
    int CallTimeout = 30000;
    int CallDeadline = 4 * 60 * 60 * 1000;
};
TComNetworkSettings ComNetworkSettings();

// The server's address for a class on ComputerName: https on the port of the class's Endpoint
// entry (DefaultPort when blank), the host name checked against the server's certificate.
QString ComServerURL(const QString& ComputerName, const TComClassEntry& Entry);

// Objects on another computer, over HTTPS (TLS 1.2 or later). Every call is bounded by the
// settings' time-outs; a failure to reach the server raises EOleSysError with
// RPC_S_SERVER_UNAVAILABLE naming the computer. The objects a process holds are kept alive on
// their server by a ping every minute; releasing the last reference releases the object there.
class TNetTransport : public TComTransport {
public:
    explicit TNetTransport(QString ComputerName) : FComputerName(std::move(ComputerName)) {}
    std::shared_ptr<IDispatch> CreateInstance(const TComClassEntry& Entry) override;

private:
    QString FComputerName;
};

}  // namespace vcl
