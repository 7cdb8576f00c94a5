// Secure connections against an in-process TLS server with a test CA: the open event waits for
// a verified handshake, a certificate for another name or from an unknown CA is refused, and the
// HTTP clients work unchanged inside TLS.

#include "orvia/netsock/HttpPush.h"
#include "orvia/netsock/WebSocket.h"
#include "tests/netsock/TestServer.h"

#include <gtest/gtest.h>

using namespace NetTest;
using Orvia::ReadyState;

namespace
{

// The trust anchors are process-wide: every test here trusts the test CA (never the other one).
void TrustTestCa()
{
    static bool s_Trusted = Orvia::TcpSock::AddTrustedCertificates(TestCerts::Get().caFile);
    ASSERT_TRUE(s_Trusted);
}

TestServer::Handler PushAnswer(std::atomic<int>* handshakes = nullptr)
{
    return [handshakes](Peer& peer) {
        if (handshakes)
            ++*handshakes;
        peer.ReadRequest();
        peer.WriteSplit("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n", 5);
        peer.ReadSome();
    };
}

} // namespace

TEST(Tls, PushOverVerifiedTlsDeliversChunks)
{
    TrustTestCa();
    std::atomic<int> handshakes{0};
    TestServer server(PushAnswer(&handshakes), true);
    Orvia::HttpPush push;
    Recorder rec;
    rec.Attach(push);
    push.Connect("https://localhost:" + std::to_string(server.Port()) + "/push");
    ASSERT_TRUE(PumpUntil([&] { return rec.messages.size() >= 2 || rec.Count("error") > 0; }));
    EXPECT_EQ(rec.Joined(), "open,message,message") << (rec.errors.empty() ? "" : rec.errors[0]);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"hello", "abc"}));
    // The open event came only after the server had completed its side of the handshake.
    EXPECT_EQ(handshakes.load(), 1);
}

TEST(Tls, CertificateForAnotherNameOrFromAnUnknownCaIsRefusedBeforeOpen)
{
    TrustTestCa();
    TestServer server(PushAnswer(), true);
    const std::string port = std::to_string(server.Port());
    // 127.0.0.1 is not a name the certificate holds.
    {
        Orvia::HttpPush push;
        Recorder rec;
        rec.Attach(push);
        push.Connect("https://127.0.0.1:" + port + "/push");
        ASSERT_TRUE(PumpUntil([&] { return !rec.events.empty(); }));
        PumpFor(50ms);
        EXPECT_EQ(rec.Joined(), "error");
        EXPECT_NE(rec.errors[0].find("TLS handshake with 127.0.0.1 failed"), std::string::npos) << rec.errors[0];
        EXPECT_EQ(push.GetReadyState(), ReadyState::None);
    }
    // A plain server where TLS is expected fails the handshake too.
    {
        TestServer plain([](Peer& peer) {
            peer.Write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            peer.ReadSome();
        });
        Orvia::HttpPush push;
        Recorder rec;
        rec.Attach(push);
        push.Connect("https://localhost:" + std::to_string(plain.Port()) + "/push");
        ASSERT_TRUE(PumpUntil([&] { return !rec.events.empty(); }));
        EXPECT_EQ(rec.Joined(), "error");
    }
}

TEST(Tls, ServerSignedByAnUntrustedCaIsRefused)
{
    TrustTestCa();
    // A certificate for localhost, but self-signed: no trusted CA vouches for it.
    TestServer server([](Peer& peer) { peer.ReadRequest(); }, TestCerts::Get().selfSigned);
    Orvia::HttpPush push;
    Recorder rec;
    rec.Attach(push);
    push.Connect("https://localhost:" + std::to_string(server.Port()) + "/");
    ASSERT_TRUE(PumpUntil([&] { return !rec.events.empty(); }));
    EXPECT_EQ(rec.Joined(), "error");
    EXPECT_NE(rec.errors[0].find("certificate"), std::string::npos) << rec.errors[0];
}

TEST(Tls, SecureWebSocketHandshake)
{
    TrustTestCa();
    TestServer server(
        [](Peer& peer) {
            std::string request = peer.ReadRequest();
            size_t at = request.find("Sec-WebSocket-Key: ") + 19;
            std::string key = request.substr(at, request.find("\r\n", at) - at);
            peer.Write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: " +
                       Orvia::WebSocket::AcceptFor(key) + "\r\n\r\n");
            peer.ReadSome();
        },
        true);
    Orvia::WebSocket ws;
    Recorder rec;
    rec.Attach(ws);
    ws.Connect("wss://localhost:" + std::to_string(server.Port()) + "/", {});
    ASSERT_TRUE(PumpUntil([&] { return ws.IsHandshakeComplete() || rec.Count("error") > 0; }));
    EXPECT_EQ(rec.Joined(), "open") << (rec.errors.empty() ? "" : rec.errors[0]);
}
