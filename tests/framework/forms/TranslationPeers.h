#pragma once
// The peers of the translation client: the stand-in service, a service that answers every call
// with a SOAP fault, and an address where nothing listens. All on 127.0.0.1.
#include "platform/soap/SOAPEnvelope.h"
#include "suite/translation/TranslationServer.h"

#include <QString>
#include <httplib.h>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

inline QString Endpoint(int Port) {
    return QStringLiteral("http://127.0.0.1:%1/SVWsIdrel.svc/soap").arg(Port);
}

// What a client sent: the body and the two headers a SOAP 1.1 call carries.
struct TSentRequest {
    std::string Body;
    std::string SOAPAction;
    std::string ContentType;
};

// Answers every call with a SOAP fault; keeps the last request.
class FaultService {
public:
    FaultService() {
        FServer.Post(".*", [this](const httplib::Request& Request, httplib::Response& Answer) {
            {
                const std::lock_guard lock(FMutex);
                FLast = {Request.body, Request.get_header_value("SOAPAction"), Request.get_header_value("Content-Type")};
            }
            vcl::TSOAPEnvelopeWriter writer;
            writer.WriteFault(QStringLiteral("s:Server"), QStringLiteral("Servicio en mantenimiento"));
            Answer.status = 500;
            Answer.set_content(writer.ToXml().toStdString(), "text/xml; charset=utf-8");
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        for (int waited = 0; !FServer.is_running() && waited < 5000; ++waited)  // a stop before it runs is lost
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultService() {
        FServer.stop();
        FThread.join();
    }
    QString URL() const { return Endpoint(FPort); }
    TSentRequest LastRequest() {
        const std::lock_guard lock(FMutex);
        return FLast;
    }

private:
    std::mutex FMutex;
    TSentRequest FLast;
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};

// An address that refuses connections: a port that was free a moment ago.
inline QString ClosedURL() {
    TranslationServer server(TranslationDictionary::Demo());
    const int port = server.Start(QStringLiteral("127.0.0.1"), 0);
    server.Stop();
    return Endpoint(port);
}
