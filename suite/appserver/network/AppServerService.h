#pragma once
#include <QString>
#include <memory>

// The application server for clients on other computers: HTTPS (TLS 1.2 or later) on one
// address and port, serving the objects of the registered in-process servers through the COM
// network transport. Settings from the environment first, then the [Service] section of the
// server's settings file (appserver.ini, which must not be readable by others):
//   VELKOR_APPSERVER_ADDRESS      Address       listen address (127.0.0.1)
//   VELKOR_APPSERVER_PORT         Port          (8215)
//   VELKOR_APPSERVER_CERTIFICATE  Certificate   the server's certificate chain (PEM)
//   VELKOR_APPSERVER_KEY          Key           its private key (PEM)
//                                 IdleTimeout   seconds an object lives unpinged (180)
//                                 KeepAlive     milliseconds between signs of life of a running call (5000)
struct TAppServerServiceSettings {
    QString Address = QStringLiteral("127.0.0.1");
    int Port = 8215;
    QString Certificate;
    QString Key;
    int IdleTimeout = 180;
    int KeepAlive = 5000;

    // Raises vcl::Exception for a settings file others may read, or a missing certificate or key.
    static TAppServerServiceSettings Load();
};

class TAppServerService {
public:
    explicit TAppServerService(TAppServerServiceSettings Settings);
    ~TAppServerService();

    // Binds and serves on a thread of its own; answers the port (a free one when Port is 0).
    int Start();
    // Stops taking requests, lets the running calls end, then releases every object.
    void Stop();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
