#include "SampleTypes.h"
#include "platform/soap/SOAPEnvelope.h"
#include "platform/soap/SOAPExceptions.h"
#include "platform/soap/SOAPHTTPClient.h"

#include "tests/support/ErrorText.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// A loopback socket that listens (the kernel completes connections) but never answers.
class SilentPort {
public:
    SilentPort() {
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(FSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(FSocket, 4) != 0 ||
            getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no loopback socket");
        FPort = ntohs(address.sin_port);
    }
    ~SilentPort() { close(FSocket); }
    int Port() const { return FPort; }

private:
    int FSocket = -1;
    int FPort = 0;
};

// A SOAP peer on loopback that answers every request with the handler's envelope.
class Peer {
public:
    explicit Peer(httplib::Server::Handler Handler) {
        FServer.Post("/soap", std::move(Handler));
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~Peer() {
        FServer.stop();
        FThread.join();
    }
    QString URL() const { return u"http://127.0.0.1:"_s + QString::number(FPort) + u"/soap"_s; }

private:
    httplib::Server FServer;
    std::thread FThread;
    int FPort = 0;
};

QString ErrorOf(THTTPRIO& RIO, TRemotable& Response) {
    return ErrorText([&] { RIO.Invoke(u"ISample"_s, u"Echo"_s, TSample(), Response); });
}

class SOAPHTTPClient : public ::testing::Test {
protected:
    void SetUp() override { RegisterSample(); }
};

TEST_F(SOAPHTTPClient, CallsOverHTTP) {
    std::string action, contentType, body;
    Peer peer([&](const httplib::Request& request, httplib::Response& response) {
        action = request.get_header_value("SOAPAction");
        contentType = request.get_header_value("Content-Type");
        body = request.body;
        TSOAPEnvelopeWriter writer;
        const pugi::xml_node answer = writer.AddElement(writer.Body(), SampleNS, u"EchoResponse"_s);
        const pugi::xml_node result = writer.AddElement(answer, SampleNS, u"EchoResult"_s);
        TSOAPEnvelopeWriter::SetText(writer.AddElement(result, SampleTypesNS, u"Count"_s), u"12"_s);
        response.set_content(writer.ToXml().toStdString(), "text/xml");
    });
    THTTPRIO rio;
    rio.SetURL(peer.URL());
    TSample request;
    request.Name = u"x < y"_s, request.Name_Specified = true;
    TEchoResponse response;
    rio.Invoke(u"ISample"_s, u"Echo"_s, request, response);
    EXPECT_EQ(action, "\"urn:sample/ISample/Echo\"");
    EXPECT_EQ(contentType, "text/xml; charset=\"utf-8\"");
    EXPECT_NE(body.find("<ns1:Name>x &lt; y</ns1:Name>"), std::string::npos) << body;
    ASSERT_TRUE(response.EchoResult);
    EXPECT_EQ(response.EchoResult->Count, 12);
}

TEST_F(SOAPHTTPClient, FaultOverHTTP) {
    Peer peer([](const httplib::Request&, httplib::Response& response) {
        TSOAPEnvelopeWriter writer;
        writer.WriteFault(u"SOAP-ENV:Server"_s, u"No hay traducción"_s);
        response.status = 500;
        response.set_content(writer.ToXml().toStdString(), "text/xml");
    });
    THTTPRIO rio;
    rio.SetURL(peer.URL());
    TEchoResponse response;
    EXPECT_EQ(ErrorOf(rio, response), u"ERemotableException: No hay traducción"_s);
}

TEST_F(SOAPHTTPClient, TransportFailures) {
    const SilentPort silent;
    THTTPRIO rio;
    rio.SetURL(u"http://user:secret@127.0.0.1:"_s + QString::number(silent.Port()) + u"/soap"_s);
    rio.HTTPWebNode().SetReceiveTimeout(300);
    TEchoResponse response;
    const auto start = std::chrono::steady_clock::now();
    const QString error = ErrorOf(rio, response);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(error, u"ESOAPHTTPException: The operation timed out: no answer from http://127.0.0.1:"_s
                         + QString::number(silent.Port()) + u"/soap"_s)
        << "bounded, and no password in the message";

    int closedPort = 0;
    { closedPort = SilentPort().Port(); }
    rio.SetURL(u"http://127.0.0.1:"_s + QString::number(closedPort) + u"/soap"_s);
    EXPECT_TRUE(ErrorOf(rio, response).startsWith(u"ESOAPHTTPException: Unable to reach http://127.0.0.1:"_s));

    THTTPRIO none;
    EXPECT_EQ(ErrorOf(none, response), u"ESOAPHTTPException: No address for the SOAP call"_s);
}

// A service that answers one byte at a time, never silent for long, is cut off by the deadline.
TEST_F(SOAPHTTPClient, DribblingPeerMeetsTheDeadline) {
    httplib::Server server;
    server.Post("/soap", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/xml", [](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return sink.write("<", 1);
        });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread peer([&] { server.listen_after_bind(); });
    THTTPRIO rio;
    rio.SetURL(u"http://127.0.0.1:"_s + QString::number(port) + u"/soap"_s);
    rio.HTTPWebNode().SetConnectTimeout(400);
    rio.HTTPWebNode().SetSendTimeout(400);
    rio.HTTPWebNode().SetReceiveTimeout(400);
    TEchoResponse response;
    const auto start = std::chrono::steady_clock::now();
    const QString error = ErrorOf(rio, response);
    const auto took = std::chrono::steady_clock::now() - start;
    server.stop();
    peer.join();
    EXPECT_EQ(error, u"ESOAPHTTPException: The operation timed out: no answer from "_s + rio.URL());
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
