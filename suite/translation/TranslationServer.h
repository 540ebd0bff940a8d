#pragma once
#include "suite/translation/TranslationDictionary.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Namespaces of the service's messages.
inline constexpr char16_t STranslationNS[] = u"urn:velkor:idrel/";
inline constexpr char16_t STranslationArraysNS[] = u"http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr char16_t STranslationCommonNS[] = u"http://schemas.datacontract.org/2004/07/Marisel.Idrel.Common";

// The translation web service: SOAP 1.1 over HTTP on the endpoint "/SVWsIdrel.svc/soap", its
// service description at "/SVWsIdrel.svc?wsdl". Requests run on the server's own threads.
class TranslationServer {
public:
    static constexpr int DefaultPort = 54310;

    explicit TranslationServer(TranslationDictionary Dictionary);
    ~TranslationServer();  // stops the server
    TranslationServer(const TranslationServer&) = delete;
    TranslationServer& operator=(const TranslationServer&) = delete;

    // Binds Host:Port (0 picks a free port) and serves in the background; answers the port.
    // Raises vcl::Exception when the address cannot be bound.
    int Start(const QString& Host, int Port);
    void Stop();
    // Serves on the calling thread until Stop is called from elsewhere.
    void Wait();

    // One SOAP request: the answer's envelope, with the status 500 for a fault.
    QByteArray Dispatch(const QByteArray& Request, const QString& SOAPAction, int& Status) const;
    QByteArray ServiceDescription() const;

private:
    struct TImpl;
    TranslationDictionary FDictionary;
    std::unique_ptr<TImpl> FImpl;
};
