/*
 * Sends mail with TIdSMTP to servers on the loopback address and then asks the SmtpPeer what
 * arrived: headers, envelope, login and parts as JSON, or the raw bytes. The fixture's tests share
 * one peer whose count of received messages keeps growing, so they number their messages from the
 * count taken before sending. Client, handler and message are new for each test. Tests that need
 * another kind of server start their own peer or a bare listening socket. Failure tests look at
 * the exception, and also at the elapsed time where a server stalls.
 */
#include "SmtpPeer.h"

#include "platform/mail/MailExceptions.h"
#include "platform/mail/SMTP.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// Serves both as the login name and as the sender's address.
const QString User = u"ana@velkor.test"_s;
// Contains a non-ASCII letter, so each login also exercises how the password is encoded.
const QString Password = u"s3cr3t-ñ"_s;
// The peer is started with this address as the one to refuse; it answers it with a 550 reply.
const QString Refused = u"nadie@velkor.test"_s;

// The peer every sending test shares: STARTTLS, login required.
class SMTPTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, which is why Peer is static. Tests must not
    // assume that its message count starts at zero.
    static void SetUpTestSuite() {
        Peer = new SmtpPeer({u"--user"_s, User, u"--password"_s, Password, u"--refuse"_s, Refused});
    }
    static void TearDownTestSuite() {
        delete Peer;
        Peer = nullptr;
    }

    // A client for Server trusting its CA, with short time-outs.
    static void Point(TIdSMTP& Client, TIdSSLIOHandlerSocketOpenSSL& Handler, const SmtpPeer& Server) {
        Handler.SSLOptions().SetRootCertFile(Server.CaFile());
        Client.SetIOHandler(&Handler);
        Client.SetHost(u"127.0.0.1"_s);
        Client.SetPort(Server.Port());
        Client.SetConnectTimeout(3000);
        Client.SetReadTimeout(3000);
    }

    // Leaves a complete message and a client ready to connect, so a test changes only what it is
    // about.
    void SetUp() override {
        Point(Client, Handler, *Peer);
        Client.SetUsername(User);
        Client.SetPassword(Password);
        Message.From().SetAddress(User);
        Message.From().SetName(u"Ana Gómez"_s);
        Message.Recipients().SetEMailAddresses(u"luis@velkor.test"_s);
        Message.SetSubject(u"Nota"_s);
    }

    // Gives the path to pass to AddFile. The file lives in a temporary directory that goes away
    // with the fixture, after the test has sent its message.
    QString WriteFile(const QString& Name, const QByteArray& Content) { return WriteAttachment(Files, Name, Content); }

    // Connects, sends Message and answers the peer's summary of it.
    QJsonObject SendAndReceive() {
        // The peer numbers messages from 1 across all tests: if 5 have arrived so far, this one is
        // number 6. Callers test for an empty summary before looking into it.
        const int before = Peer->Received();
        Client.Connect();
        Client.Send(Message);
        Client.Disconnect();
        return Peer->Summary(before + 1);
    }

    static SmtpPeer* Peer;
    QTemporaryDir Files;
    TIdSSLIOHandlerSocketOpenSSL Handler;
    TIdSMTP Client;
    TIdMessage Message;
};

SmtpPeer* SMTPTest::Peer = nullptr;

}  // namespace

TEST_F(SMTPTest, MessageWithAttachmentsArrives) {
    // Long and non-ASCII on purpose: it does not fit into a single encoded word, so it has to be
    // split on sending and must come back whole.
    const QString subject = u"Alerta: revisión de nómina — marzo año 2026, con un asunto bastante largo"_s;
    Message.SetSubject(subject);
    // Addresses are separated by a semicolon here and by a comma in the header. The comma inside
    // the quoted name must not split that entry, and the envelope must get the bare addresses.
    Message.Recipients().SetEMailAddresses(u"luis@velkor.test; \"Pérez, Marta\" <marta@velkor.test>"_s);
    // Lone CRs must arrive as CR LF, so "\rFecha" becomes "\r\nFecha", while existing CR LF pairs
    // are not doubled. The line holding a single dot would end the message in SMTP unless it is
    // escaped on the way.
    Message.Body()->SetText(u"\rFecha: 05/03/2026\r\rTexto: \rÚltima línea\r\n.\r\n"_s);
    // The length is given because the data starts with a NUL, which would otherwise end it at
    // once. It also holds a byte that is not valid UTF-8 and a dot on a line of its own.
    const QByteArray binary("\x00\x01\xff\r\n.\r\nend", 11);
    Message.MessageParts().AddFile(WriteFile(u"informe año.pdf"_s, "%PDF-1.4 ñ"));
    Message.MessageParts().AddFile(WriteFile(u"datos.bin"_s, binary));
    Message.MessageParts().AddFile(WriteFile(u"nota.txt"_s, "línea uno\r\nlínea dos\r\n"));

    const QJsonObject mail = SendAndReceive();
    // Stops here when nothing arrived, instead of reporting every field below as wrong.
    ASSERT_FALSE(mail.isEmpty());
    const QJsonObject headers = mail[u"headers"_s].toObject();
    EXPECT_EQ(headers[u"Subject"_s].toString(), subject);
    EXPECT_EQ(headers[u"From"_s].toString(), u"Ana Gómez <ana@velkor.test>"_s);
    EXPECT_EQ(headers[u"To"_s].toString(), u"luis@velkor.test, \"Pérez, Marta\" <marta@velkor.test>"_s);
    EXPECT_FALSE(headers[u"Date"_s].toString().isEmpty());
    EXPECT_FALSE(headers[u"Message-ID"_s].toString().isEmpty());
    EXPECT_EQ(mail[u"mail_from"_s].toString(), User);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray({u"luis@velkor.test"_s, u"marta@velkor.test"_s}));
    EXPECT_EQ(mail[u"login"_s].toString(), User);
    EXPECT_EQ(mail[u"mechanism"_s].toString(), u"LOGIN"_s);

    EXPECT_EQ(mail[u"body_type"_s].toString(), u"text/plain"_s);
    EXPECT_EQ(mail[u"body"_s].toString(), u"\r\nFecha: 05/03/2026\r\n\r\nTexto: \r\nÚltima línea\r\n.\r\n"_s);
    const QJsonArray attachments = mail[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 3);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"informe año.pdf"_s);
    EXPECT_EQ(attachments[0][u"type"_s].toString(), u"application/pdf"_s);
    // The peer reports attachment contents in base64, since JSON strings cannot carry arbitrary
    // bytes.
    EXPECT_EQ(QByteArray::fromBase64(attachments[0][u"data"_s].toString().toLatin1()), "%PDF-1.4 ñ");
    EXPECT_EQ(attachments[1][u"filename"_s].toString(), u"datos.bin"_s);
    EXPECT_EQ(QByteArray::fromBase64(attachments[1][u"data"_s].toString().toLatin1()), binary);
    EXPECT_EQ(attachments[2][u"filename"_s].toString(), u"nota.txt"_s);
    EXPECT_EQ(QByteArray::fromBase64(attachments[2][u"data"_s].toString().toLatin1()), "línea uno\r\nlínea dos\r\n");
}

TEST_F(SMTPTest, TextAlternativesGoBesideTheAttachments) {
    // Once the message has text parts, its own body is left out; the raw message is searched for
    // these words below.
    Message.Body()->Add(u"not sent"_s);
    Message.MessageParts().AddText(u"text/plain"_s).Body()->SetText(u"Neto: 1.234,50"_s);
    Message.MessageParts().AddText(u"text/html"_s).Body()->SetText(u"<p>Neto: <b>1.234,50</b> — año</p>"_s);
    Message.MessageParts().AddFile(WriteFile(u"slip.pdf"_s, "%PDF-1.4"));

    const QJsonObject mail = SendAndReceive();
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_EQ(mail[u"type"_s].toString(), u"multipart/mixed"_s);
    const QJsonObject texts = mail[u"texts"_s].toObject();
    // QJsonObject returns its keys sorted, so this shows which alternatives arrived but not their
    // order in the message.
    EXPECT_EQ(texts.keys(), QStringList({u"text/html"_s, u"text/plain"_s}));
    // The text was set without a final line break and arrives with one.
    EXPECT_EQ(texts[u"text/plain"_s].toString(), u"Neto: 1.234,50\r\n"_s);
    EXPECT_EQ(texts[u"text/html"_s].toString(), u"<p>Neto: <b>1.234,50</b> — año</p>\r\n"_s);
    EXPECT_FALSE(Peer->Raw(Peer->Received()).contains("not sent"));
    ASSERT_EQ(mail[u"attachments"_s].toArray().size(), 1);
    EXPECT_EQ(mail[u"attachments"_s][0][u"filename"_s].toString(), u"slip.pdf"_s);
}

TEST_F(SMTPTest, MessagesShareOneSessionAndARefusalDoesNotStopTheNext) {
    const int before = Peer->Received();
    Client.Connect();
    const QStringList recipients{u"a@velkor.test"_s, u"b@velkor.test"_s, u"c@velkor.test"_s, Refused, u"d@velkor.test"_s};
    for (const QString& to : recipients) {
        // The list is replaced on each round, so the refused address is no longer in it when the
        // last message goes out.
        Message.Recipients().SetEMailAddresses(to);
        if (to != Refused) {
            Client.Send(Message);
            continue;
        }
        try {
            Client.Send(Message);
            ADD_FAILURE() << "a refused recipient was accepted";
        } catch (const EIdSMTPReplyError& E) {
            EXPECT_EQ(E.ErrorCode(), 550);
            // Only the end is compared: the server's reply must close the message, whatever text
            // precedes it.
            EXPECT_TRUE(E.Message().endsWith(u"550 5.1.1 Mailbox unavailable"_s)) << E.Message().toStdString();
        }
    }
    Client.Disconnect();
    // Five were sent and one was refused.
    ASSERT_EQ(Peer->Received(), before + 4);
    QStringList arrived;
    QList<int> sessions;
    for (int i = 1; i <= 4; ++i) {
        const QJsonObject mail = Peer->Summary(before + i);
        arrived << mail[u"rcpt_tos"_s][0].toString();
        sessions << mail[u"session"_s].toInt();
    }
    EXPECT_EQ(arrived, QStringList({u"a@velkor.test"_s, u"b@velkor.test"_s, u"c@velkor.test"_s, u"d@velkor.test"_s}));
    // The first three on one connection, not one each.
    EXPECT_EQ(sessions[1], sessions[0]);
    // The session of the fourth message is not checked, so the client may either keep its
    // connection after a refusal or open a new one.
    EXPECT_EQ(sessions[2], sessions[0]);
}

TEST_F(SMTPTest, HeaderInjectionIsStripped) {
    // A line break inside a header value would start a new header. Both characters are dropped and
    // the rest closes up, giving "HolaBcc:" with no blank between.
    Message.SetSubject(u"Hola\r\nBcc: eve@evil.test"_s);
    Message.From().SetName(u"Ana\r\nX-Injected: 1"_s);
    const QJsonObject mail = SendAndReceive();
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_EQ(mail[u"headers"_s].toObject()[u"Subject"_s].toString(), u"HolaBcc: eve@evil.test"_s);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray({u"luis@velkor.test"_s}));
    // The words themselves remain inside the legitimate headers, so the raw bytes are searched for
    // them at the start of a line only.
    const QByteArray raw = Peer->Raw(Peer->Received());
    EXPECT_FALSE(raw.contains("\nBcc:")) << raw.constData();
    EXPECT_FALSE(raw.contains("\nX-Injected:")) << raw.constData();
}

TEST_F(SMTPTest, BadMessagesAreRefusedBeforeSending) {
    // Each entry spoils one thing in a message that could otherwise be sent.
    const struct { const char* what; std::function<void(TIdMessage&)> spoil; } cases[] = {
        {"recipient with a line break",
         [](TIdMessage& M) { M.Recipients().Add().SetAddress(u"luis@velkor.test\r\nRCPT TO:<eve@evil.test>"_s); }},
        {"sender with two @", [](TIdMessage& M) { M.From().SetAddress(u"ana@x@velkor.test"_s); }},
        {"no recipient", [](TIdMessage& M) { M.Recipients().Clear(); }},
        {"attachment removed after attaching", [this](TIdMessage& M) {
             const QString path = WriteFile(u"gone.txt"_s, "x");
             M.MessageParts().AddFile(path);
             // Deleting the file after AddFile shows that a missing attachment is still noticed
             // when the message is sent.
             QFile::remove(path);
         }},
    };
    const int before = Peer->Received();
    Client.Connect();
    for (const auto& c : cases) {
        // A new message for each case, so that one case's damage does not carry over into the
        // next.
        TIdMessage message;
        message.From().SetAddress(User);
        message.Recipients().SetEMailAddresses(u"luis@velkor.test"_s);
        c.spoil(message);
        EXPECT_THROW(Client.Send(message), EIdMessageException) << c.what;
    }
    // The client was connected throughout, so the unchanged count shows that none of these
    // messages was delivered, not even in part to its valid recipient.
    EXPECT_EQ(Peer->Received(), before);

    // This client has not connected, so even the fixture's valid message is refused, with a
    // different exception.
    TIdSMTP idle;
    EXPECT_THROW(idle.Send(Message), EIdNotConnected);
}

TEST_F(SMTPTest, SASLUsesTheOfferedMechanisms) {
    TIdUserPassProvider provider;
    provider.SetUsername(User);
    provider.SetPassword(Password);
    // A login under the right name therefore proves that the credentials came from the provider
    // and not from the client.
    Client.SetUsername(u"not-used"_s);
    Client.SetAuthType(satSASL);
    Client.SASLMechanisms().Add<TIdSASLCRAMSHA1>()->SetUserPassProvider(&provider);
    Client.SASLMechanisms().Add<TIdSASLOTP>()->SetUserPassProvider(&provider);
    Client.SASLMechanisms().Add<TIdSASLAnonymous>();
    // None of these is offered: refused before talking to the server.
    EXPECT_THROW(Client.Connect(), EIdSASLNotSupported);
    EXPECT_FALSE(Client.Connected());

    // The three unusable mechanisms stay in the list and must be passed over.
    Client.SASLMechanisms().Add<TIdSASLLogin>()->SetUserPassProvider(&provider);
    const QJsonObject mail = SendAndReceive();
    EXPECT_EQ(mail[u"login"_s].toString(), User);
    EXPECT_EQ(mail[u"mechanism"_s].toString(), u"LOGIN"_s);

    // PLAIN is added after LOGIN and still gets used, so the choice does not simply follow the
    // order of the list.
    Client.SASLMechanisms().Add<TIdSASLPlain>()->SetUserPassProvider(&provider);
    EXPECT_EQ(SendAndReceive()[u"mechanism"_s].toString(), u"PLAIN"_s);
}

TEST_F(SMTPTest, WrongPasswordGivesTheServersReply) {
    Client.SetPassword(u"wrong"_s);
    try {
        Client.Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EIdSMTPReplyError& E) {
        EXPECT_EQ(E.ErrorCode(), 535);
        EXPECT_TRUE(E.Message().endsWith(u"535 5.7.8 Authentication credentials invalid"_s)) << E.Message().toStdString();
        // The exception's text may end up in a log or on screen, so the password that was tried
        // must not be in it.
        EXPECT_FALSE(E.Message().contains(u"wrong"_s)) << E.Message().toStdString();
    }
    EXPECT_FALSE(Client.Connected());
}

TEST_F(SMTPTest, NoLoginWithAuthenticationNone) {
    // A peer of its own, started without user and password, so it does not ask for a login.
    SmtpPeer open({});
    TIdSMTP client;
    TIdSSLIOHandlerSocketOpenSSL handler;
    Point(client, handler, open);
    client.SetAuthType(satNone);
    client.SetUsername(User);
    client.SetPassword(Password);
    client.Connect();
    // With satNone there is nothing to do and the call still reports success. The peer's
    // "authenticated" flag below confirms that the name and password set above were not used.
    EXPECT_TRUE(client.Authenticate());
    client.Send(Message);
    // Number 1, because this peer has served no other test.
    const QJsonObject mail = open.Summary(1);
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_FALSE(mail[u"authenticated"_s].toBool());
}

TEST_F(SMTPTest, UnsafeServersAreRefused) {
    // Each server departs from an acceptable one in a single respect. The third is an ordinary
    // peer, and there it is the client that lacks the CA.
    const struct { const char* what; QStringList arguments; bool trustCa; } cases[] = {
        {"no STARTTLS", {u"--no-starttls"_s}, true},
        {"certificate for another host", {u"--names"_s, u"DNS:mail.other.test"_s}, true},
        {"certificate of an unknown CA", {}, false},
        {"TLS 1.1 at most", {u"--tls-max"_s, u"1.1"_s}, true},
    };
    for (const auto& c : cases) {
        SmtpPeer server(c.arguments + QStringList{u"--user"_s, User, u"--password"_s, Password});
        TIdSMTP client;
        TIdSSLIOHandlerSocketOpenSSL handler;
        Point(client, handler, server);
        if (!c.trustCa)
            handler.SSLOptions().SetRootCertFile({});
        // The credentials are right in every case, so a refusal cannot be blamed on the login.
        client.SetUsername(User);
        client.SetPassword(Password);
        try {
            client.Connect();
            ADD_FAILURE() << c.what << ": connected";
        } catch (const EIdOSSLConnectError& E) {
            EXPECT_FALSE(E.Message().isEmpty()) << c.what;
        } catch (const Exception& E) {
            // Another exception counts as a failure too: the connection must be refused for its
            // TLS, not break for some other reason.
            ADD_FAILURE() << c.what << ": " << E.ClassName().toStdString() << ": " << E.Message().toStdString();
        }
        EXPECT_FALSE(client.Connected()) << c.what;
    }
}

TEST_F(SMTPTest, UnreachableServersFailQuickly) {
    SilentPeer silent;
    // The expected class is held as text, so that a single handler can check both cases through
    // ClassName().
    const struct { const char* what; int port; const char* errorClass; } cases[] = {
        {"closed port", ClosedPort(), "EIdSocketError"},
        {"server that never greets", silent.Port(), "EIdReadTimeout"},
    };
    for (const auto& c : cases) {
        // Needs no TLS handler or login, since neither server gets as far as a greeting.
        TIdSMTP client;
        client.SetHost(u"127.0.0.1"_s);
        client.SetPort(c.port);
        client.SetConnectTimeout(1000);
        client.SetReadTimeout(1000);
        QElapsedTimer timer;
        timer.start();
        try {
            client.Connect();
            ADD_FAILURE() << c.what << ": connected";
        } catch (const EIdException& E) {
            EXPECT_EQ(E.ClassName().toStdString(), c.errorClass) << c.what << ": " << E.Message().toStdString();
            EXPECT_FALSE(E.Message().isEmpty()) << c.what;
        }
        // Well above the 1000 ms limits, to leave room for a busy machine.
        EXPECT_LT(timer.elapsed(), 5000) << c.what;
    }
}

// A server that greets one byte at a time, never silent for long, is cut off by the deadline.
TEST(TIdSMTP, DribblingServerMeetsTheDeadline) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one on bind; getsockname then reads it back for
    // the client.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::atomic<bool> stop = false;
    std::thread server([&] {
        const int peer = accept(listener, nullptr, nullptr);
        if (peer < 0) return;
        // The hyphen after 220 announces further lines, so the greeting is not complete. A byte
        // follows every 50 ms, far inside the 500 ms read limit, so a limit that started again
        // with each byte would not expire. MSG_NOSIGNAL makes a send to a closed connection fail,
        // which ends the loop, instead of raising SIGPIPE.
        send(peer, "220-", 4, MSG_NOSIGNAL);
        while (!stop && send(peer, "x", 1, MSG_NOSIGNAL) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        close(peer);
    });
    TIdSMTP client;
    client.SetHost(u"127.0.0.1"_s);
    client.SetPort(ntohs(address.sin_port));
    client.SetConnectTimeout(500);
    client.SetReadTimeout(500);
    QElapsedTimer timer;
    timer.start();
    QString error;
    try {
        client.Connect();
    } catch (const EIdException& E) {
        error = E.ClassName();
    }
    // Taken before the shutdown steps, so that waiting for the thread is not counted.
    const qint64 took = timer.elapsed();
    // The order matters: the flag ends the sending loop, and the shutdown wakes a thread still
    // waiting in accept. The listener is closed only after the join, when the thread can no longer
    // use its descriptor.
    stop = true;
    shutdown(listener, SHUT_RDWR);
    server.join();
    close(listener);
    EXPECT_EQ(error, u"EIdReadTimeout"_s);
    EXPECT_LT(took, 5000);
}

// A server that greets and logs in at once, then answers the message's commands a byte at a time,
// each reply whole before the read limit: the deadline of the sending ends it.
TEST(TIdSMTP, ServerDribblingItsRepliesWhileSendingMeetsTheDeadline) {
    // Each reply takes 0.6 s, less than the read limit of 1000 ms set below, so no single reply is
    // late and only a limit on the whole sending can end it.
    SmtpPeer peer({u"--user"_s, User, u"--password"_s, Password, u"--dribble"_s, u"0.6"_s});
    TIdSSLIOHandlerSocketOpenSSL handler;
    handler.SSLOptions().SetRootCertFile(peer.CaFile());
    TIdSMTP client;
    client.SetIOHandler(&handler);
    client.SetHost(u"127.0.0.1"_s);
    client.SetPort(peer.Port());
    client.SetConnectTimeout(500);
    client.SetReadTimeout(1000);
    client.SetUsername(User);
    client.SetPassword(Password);
    TIdMessage message;
    message.From().SetAddress(User);
    QStringList recipients;
    // Each recipient needs a reply of its own: 20 of them at 0.6 s make 12 s, twice the time
    // allowed below.
    for (int i = 0; i < 20; ++i) recipients << u"r%1@velkor.test"_s.arg(i);
    message.Recipients().SetEMailAddresses(recipients.join(u", "_s));
    message.SetSubject(u"Nota"_s);
    client.Connect();
    // Started after Connect, so that only the sending is measured.
    QElapsedTimer timer;
    timer.start();
    QString error;
    try {
        client.Send(message);
    } catch (const EIdException& E) {
        error = E.ClassName();
    }
    EXPECT_EQ(error.toStdString(), "EIdReadTimeout");
    EXPECT_LT(timer.elapsed(), 6000);  // 22 replies of 0.6 s each without it
    EXPECT_EQ(peer.Received(), 0);
}

TEST(TIdSMTP, SettingsThatCannotBeUsedAreRefused) {
    // Apart from the first case, each entry asks for STARTTLS, so the host or port is what has to
    // be refused. 70000 lies above the highest port, 65535.
    const struct { const char* what; QString host; int port; TIdUseTLS tls; } cases[] = {
        {"clear text", u"127.0.0.1"_s, 25, utNoTLSSupport},
        {"empty host", u""_s, 25, utUseExplicitTLS},
        {"host with a path", u"mail.test/x?y"_s, 25, utUseExplicitTLS},
        {"host with a line break", u"mail.test\r\nQUIT"_s, 25, utUseExplicitTLS},
        {"port out of range", u"127.0.0.1"_s, 70000, utUseExplicitTLS},
    };
    for (const auto& c : cases) {
        TIdSMTP client;
        client.SetHost(c.host);
        client.SetPort(c.port);
        client.SetUseTLS(c.tls);
        // Only the common base class is required, so the cases may differ in the exception they
        // raise.
        EXPECT_THROW(client.Connect(), EIdException) << c.what;
        EXPECT_FALSE(client.Connected()) << c.what;
    }
}
