// The translation web service on 127.0.0.1: velkor-translation-service [--port N] [--data FILE]
// --port 0 picks a free port; the endpoint address is printed once the service listens.
#include "platform/rtl/Exceptions.h"
#include "suite/translation/TranslationServer.h"

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "uso: velkor-translation-service [--port N] [--data ARCHIVO]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = TranslationServer::DefaultPort;
    QString data;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
            try {
                port = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return Usage();
            }
            if (port < 0 || port > 65535) return Usage();
        } else if (std::strcmp(argv[i], "--data") == 0 && hasValue) {
            data = QString::fromLocal8Bit(argv[++i]);
        } else {
            return Usage();
        }
    }
    try {
        // The server's threads inherit the blocked signals; this thread waits for them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        TranslationServer server(data.isEmpty() ? TranslationDictionary::Demo() : TranslationDictionary::FromFile(data));
        const int bound = server.Start(QStringLiteral("127.0.0.1"), port);
        std::printf("http://127.0.0.1:%d/SVWsIdrel.svc/soap\n", bound);
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    } catch (const vcl::Exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    return 0;
}
