// The WebSocket opening handshake against a strict server (the python websockets library) and
// against scripted servers whose answers must be refused.

#include "orvia/netsock/WebSocket.h"
#include "orvia/netsock/HttpText.h"
#include "tests/netsock/TestServer.h"

#include <gtest/gtest.h>

using namespace NetTest;
using Orvia::ReadyState;
using Orvia::WebSocket;

namespace
{

std::string HeaderValue(const std::string& request, const std::string& name)
{
    // The leading line break ties the match to the start of a header line, so a name that only
    // ends another header's name is not found. Case matters.
    size_t at = request.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return "<none>";
    // The 4 covers the line break before the name and the colon and space after it: for
    // Sec-WebSocket-Protocol, 22 characters, the value starts 26 past the match.
    at += name.size() + 4;
    return request.substr(at, request.find("\r\n", at) - at);
}

} // namespace

TEST(WebSocket, StrictServerAcceptsTheHandshakeWithZeroOneOrTwoProtocols)
{
    struct Case
    {
        std::vector<std::string> offered;
        std::vector<std::string> serverKnows;
        std::string chosen;
    };
    // The third case has only chat in common, so the server must pass over the client's first
    // offer.
    const std::vector<Case> cases = {
        {{}, {}, ""},
        {{"chat"}, {"chat"}, "chat"},
        {{"x-unknown", "chat"}, {"chat", "superchat"}, "chat"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offered.size()) + " protocols");
        PythonWebSocketServer server(c.serverKnows);
        ASSERT_TRUE(server.Started()) << "python3 with the websockets module is needed";
        WebSocket ws;
        Recorder rec;
        rec.Attach(ws);
        ws.Connect("ws://localhost:" + std::to_string(server.Port()) + "/chat?room=1", c.offered);
        ASSERT_TRUE(PumpUntil([&] { return ws.IsHandshakeComplete() || rec.Count("error") > 0; }));
        EXPECT_EQ(rec.Joined(), "open") << (rec.errors.empty() ? "" : rec.errors[0]);
        EXPECT_EQ(ws.GetStatusCode(), 101);
        EXPECT_EQ(ws.GetProtocol(), c.chosen);
        // Checks the server's side too: it prints - when no protocol was agreed. The PORT line
        // before it was used up by the constructor.
        EXPECT_EQ(server.NextLine(), "OPEN " + (c.chosen.empty() ? std::string("-") : c.chosen));
        EXPECT_TRUE(ws.IsConnected());
    }
}

TEST(WebSocket, UpgradeRequestHasAFreshKeyAndTheProtocolsJoinedByComma)
{
    // The handler refers to server while it is still being built; that works because no client
    // knows the port until the constructor has returned.
    TestServer server([&](Peer& peer) {
        server.Record(peer.ReadRequest());
        peer.ReadSome();
    });
    const std::string url = "ws://127.0.0.1:" + std::to_string(server.Port()) + "/socket";
    const std::vector<std::vector<std::string>> offers = {{}, {"a"}, {"a", "b"}};
    for (size_t i = 0; i < offers.size(); ++i)
    {
        WebSocket ws;
        ws.Connect(url, offers[i]);
        // Connections run on separate threads, so each request must be recorded before the next
        // connect, or requests[i] might not belong to offers[i].
        ASSERT_TRUE(PumpUntil([&] { return server.Recorded().size() > i; }));
    }
    std::vector<std::string> requests = server.Recorded();
    EXPECT_EQ(HeaderValue(requests[0], "Sec-WebSocket-Protocol"), "<none>");
    EXPECT_EQ(HeaderValue(requests[1], "Sec-WebSocket-Protocol"), "a");
    EXPECT_EQ(HeaderValue(requests[2], "Sec-WebSocket-Protocol"), "a,b");
    const std::string port = std::to_string(server.Port());
    EXPECT_TRUE(requests[2].starts_with("GET /socket HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "))
        << requests[2];
    std::set<std::string> keys;
    for (const std::string& r : requests)
    {
        std::string key = HeaderValue(r, "Sec-WebSocket-Key");
        // The key is base64 of 16 bytes: five groups of three give 20 characters, the last byte
        // gives two more and == as padding, 24 in all.
        EXPECT_EQ(key.size(), 24u);
        EXPECT_EQ(key.substr(22), "==");
        EXPECT_EQ(HeaderValue(r, "Sec-WebSocket-Version"), "13");
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 3u);
}

TEST(WebSocket, AcceptValueFollowsTheProtocolExample)
{
    // Key and answer are the sample pair from RFC 6455. This outside reference is needed because
    // the scripted servers compute their answers with AcceptFor itself.
    EXPECT_EQ(WebSocket::AcceptFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocket, AnswersThatAreNotAValidUpgradeFailAfterTheOpenEvent)
{
    struct Case
    {
        const char* name;
        std::function<std::string(const std::string& key)> answer;
        std::vector<std::string> offered;
        std::string error;
    };
    // The extra text goes in front of the blank line that ends the headers, so a header passed in
    // it must bring its own line break.
    auto upgrade = [](const std::string& accept, const std::string& extra = "") {
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " +
               accept + "\r\n" + extra + "\r\n";
    };
    const std::vector<Case> cases = {
        {"wrong accept key",
         [&](const std::string&) { return upgrade(WebSocket::AcceptFor("not-the-key")); },
         {},
         "WebSocket handshake refused: the server's Sec-WebSocket-Accept does not match the key"},
        {"missing accept key",
         [](const std::string&) {
             return std::string("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n");
         },
         {},
         "WebSocket handshake refused: the server's Sec-WebSocket-Accept does not match the key"},
        {"plain 200",
         [](const std::string&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); },
         {},
         "WebSocket handshake refused: the server answered with status 200 instead of 101"},
        {"protocol not offered",
         [&](const std::string& key) { return upgrade(WebSocket::AcceptFor(key), "Sec-WebSocket-Protocol: evil\r\n"); },
         {"chat"},
         "WebSocket handshake refused: the server chose a protocol that was not requested"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The handler refers to c; the server's destructor joins its workers at the end of each
        // pass, before c moves on.
        TestServer server([&](Peer& peer) {
            std::string request = peer.ReadRequest();
            peer.Write(c.answer(HeaderValue(request, "Sec-WebSocket-Key")));
            peer.ReadSome();
        });
        WebSocket ws;
        Recorder rec;
        rec.Attach(ws);
        ws.Connect("ws://127.0.0.1:" + std::to_string(server.Port()) + "/", c.offered);
        ASSERT_TRUE(PumpUntil([&] { return rec.Count("error") > 0; }));
        // The extra frames would bring out a late second event; only then does the exact list
        // below show that one error ended it.
        PumpFor(50ms);
        EXPECT_EQ(rec.Joined(), "open,error");
        EXPECT_EQ(rec.errors[0], c.error);
        EXPECT_FALSE(ws.IsHandshakeComplete());
        EXPECT_EQ(ws.GetReadyState(), ReadyState::None);
    }
}

TEST(WebSocket, WrongSchemeOrBadProtocolNameIsRefusedAtOnce)
{
    WebSocket ws;
    Recorder rec;
    rec.Attach(ws);
    // No frames are pumped in this test, so the three errors must come from inside Connect itself.
    ws.Connect("http://127.0.0.1:1/", {});
    // A comma would read as two names in the joined header, and a line break, as in the next call,
    // would start a new header line.
    ws.Connect("ws://127.0.0.1:1/", {"a,b"});
    ws.Connect("ws://127.0.0.1:1/", {"a\r\nX: y"});
    ASSERT_EQ(rec.Joined(), "error,error,error");
    EXPECT_EQ(rec.errors[0], "必须是ws://或者wss://开头");
    EXPECT_EQ(rec.errors[1], "Invalid WebSocket protocol name");
    EXPECT_EQ(ws.GetReadyState(), ReadyState::None);
}
