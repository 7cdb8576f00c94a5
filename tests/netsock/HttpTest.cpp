// HTTP over the socket layer against scripted loopback servers: the request text, response
// parsing however the bytes are split, push messages per chunk, one-shot GET bodies, the
// failures that must end a connection in order, and what reaches the log.

#include "orvia/netsock/ChunkDecoder.h"
#include "orvia/netsock/HttpGet.h"
#include "orvia/netsock/HttpPush.h"
#include "orvia/netsock/HttpText.h"
#include "platform/engine/Log.h"
#include "tests/netsock/TestServer.h"

#include <gtest/gtest.h>

using namespace NetTest;
using Orvia::HttpGet;
using Orvia::HttpHeaders;
using Orvia::HttpPush;
using Orvia::HttpUrl;
using Orvia::ReadyState;

namespace
{

std::string Url(const TestServer& server, std::string_view path = "/push")
{
    return "http://127.0.0.1:" + std::to_string(server.Port()) + std::string(path);
}

// Answers every request with the response, cut at random points, then waits for the client.
TestServer::Handler Answer(std::string response, unsigned seed, bool closeAfter = false)
{
    return [response = std::move(response), seed, closeAfter](Peer& peer) {
        peer.ReadRequest();
        peer.WriteSplit(response, seed);
        if (closeAfter)
            peer.Close();
        else
            peer.ReadSome();
    };
}

const std::string s_NoLength = "响应头中没有发现 Content-Length 或者 TransferEncoding != 'chunked', 关闭该连接！";

} // namespace

TEST(HttpPush, RequestCarriesPathQueryHostWithPortAndTheFixedHeaders)
{
    TestServer server([&](Peer& peer) {
        server.Record(peer.ReadRequest());
        peer.ReadSome();
    });
    HttpPush push;
    Recorder rec;
    rec.Attach(push);
    push.Connect("http://LocalHost:" + std::to_string(server.Port()) + "/push?id=7");
    ASSERT_TRUE(PumpUntil([&] { return !server.Recorded().empty(); }));

    const std::string port = std::to_string(server.Port());
    EXPECT_EQ(server.Recorded()[0], "GET /push?id=7 HTTP/1.1\r\n"
                                    "Host: localhost:" +
                                        port +
                                        "\r\n"
                                        "Accept-Charset: UTF-8,*;q=0.5\r\n"
                                        "Connection: Keep-Alive\r\n"
                                        "Cache-Control: no-cache\r\n"
                                        "\r\n");
    EXPECT_EQ(rec.Joined(), "open");
}

struct PushCase
{
    const char* name;
    std::string response;
    std::vector<std::string> messages;
    std::string error; // empty: the connection stays open
};

TEST(HttpPush, ResponsesSplitAtRandomPointsGiveOneMessagePerChunkOrAnOrderlyFailure)
{
    const std::string chunk26(26, 'z');
    const std::string ok = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::vector<PushCase> cases = {
        {"chunks with extensions",
         ok + "5\r\nhello\r\n3;name=val\r\nabc\r\n1a;ext\r\n" + chunk26 + "\r\n",
         {"hello", "abc", chunk26},
         ""},
        {"hex case and leading zeros",
         "HTTP/1.1 200 OK\r\ntransfer-encoding: gzip, Chunked\r\n\r\n00A\r\n0123456789\r\n b "
         "\t\r\nabcdefghijk\r\n",
         {"0123456789", "abcdefghijk"},
         ""},
        {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd", {"abcd"}, ""},
        {"content length bodies back to back",
         "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcdefghij",
         {"abcd", "efgh"},
         ""},
        {"last chunk and trailers", ok + "5\r\nhello\r\n0\r\nX-Trailer: y\r\n\r\n", {"hello"}, ""},
        {"neither header", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nabcd", {}, s_NoLength},
        {"chunk size not hex", ok + "5\r\nhello\r\nzz\r\nabc\r\n", {"hello"}, "Malformed chunk size line"},
        {"negative chunk size", ok + "-5\r\nhello\r\n", {}, "Malformed chunk size line"},
        {"chunk size above int32", ok + "80000000\r\n", {}, "Malformed chunk size line"},
        {"chunk size wrapping 64 bits", ok + "10000000000000005\r\nhello\r\n", {}, "Malformed chunk size line"},
        {"endless chunk size line", ok + std::string(70000, 'a'), {}, "Chunk size line longer than 65536 bytes"},
        {"chunk above the message cap",
         ok + "5\r\nhello\r\n1000001\r\n" + std::string(1000, 'q'),
         {"hello"},
         "Push message larger than 16777216 bytes"},
        {"content length above the message cap",
         "HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\nabcd",
         {},
         "Push message larger than 16777216 bytes"},
        {"content length not a number",
         "HTTP/1.1 200 OK\r\nContent-Length: 4x\r\n\r\nabcd",
         {},
         "Malformed Content-Length"},
        {"status without code", "HTTP/1.1 OK\r\nContent-Length: 4\r\n\r\nabcd", {}, "Malformed HTTP status line"},
        {"oversized headers",
         "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(70000, 'p') + "\r\n\r\n",
         {},
         "Response headers larger than 65536 bytes"},
        {"endless header line",
         "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(70000, 'p'),
         {},
         "Response headers larger than 65536 bytes"},
    };
    for (const PushCase& c : cases)
    {
        for (unsigned seed : {1u, 2u, 3u})
        {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            TestServer server(Answer(c.response, seed));
            HttpPush push;
            Recorder rec;
            rec.Attach(push);
            push.Connect(Url(server));
            ASSERT_TRUE(PumpUntil([&] {
                return rec.Count("error") > 0 || (c.error.empty() && rec.messages.size() >= c.messages.size());
            }));
            PumpFor(30ms);
            EXPECT_EQ(rec.messages, c.messages);
            if (c.error.empty())
            {
                EXPECT_EQ(rec.Count("error"), 0) << rec.errors.front();
                EXPECT_TRUE(push.IsConnected());
                EXPECT_EQ(push.GetStatusCode(), 200);
            }
            else
            {
                ASSERT_EQ(rec.errors.size(), 1u);
                EXPECT_EQ(rec.errors[0], c.error);
                EXPECT_EQ(rec.Count("close"), 0);
                EXPECT_EQ(push.GetReadyState(), ReadyState::None);
            }
        }
    }
}

TEST(HttpPush, ServerClosingMidChunkOrNeverAnsweringEndsWithOneCloseEvent)
{
    {
        TestServer server(Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", 1, true));
        HttpPush push;
        Recorder rec;
        rec.Attach(push);
        push.Connect(Url(server));
        ASSERT_TRUE(PumpUntil([&] { return rec.Count("close") > 0; }));
        PumpFor(50ms);
        EXPECT_EQ(rec.Joined(), "open,close");
    }
    {
        TestServer server([](Peer& peer) {
            peer.ReadRequest();
            peer.ReadSome(); // never answers
        });
        HttpPush push;
        Recorder rec;
        rec.Attach(push);
        push.Connect(Url(server));
        ASSERT_TRUE(PumpUntil([&] { return push.IsConnected(); }));
        PumpFor(200ms);
        EXPECT_FALSE(push.IsHeaderReceived());
        push.Close(true);
        PumpFor(50ms);
        EXPECT_EQ(rec.Joined(), "open,close");
        EXPECT_EQ(push.GetReadyState(), ReadyState::Closed);
    }
}

TEST(HttpPush, MessageHandlerThatClosesStopsTheRemainingChunks)
{
    TestServer server(Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n1\r\nb\r\n1\r\nc\r\n", 0));
    HttpPush push;
    std::vector<std::string> got;
    push.onMessage = [&](const Orvia::Message& msg) {
        got.push_back(msg.GetText());
        push.Close(false);
    };
    push.Connect(Url(server));
    PumpUntil([&] { return !got.empty(); });
    PumpFor(100ms);
    EXPECT_EQ(got, std::vector<std::string>{"a"});
}

TEST(HttpPush, ReconnectStartsAFreshResponse)
{
    TestServer server(Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n8\r\npart", 0));
    HttpPush push;
    Recorder rec;
    rec.Attach(push);
    for (int round = 0; round < 2; ++round)
    {
        push.Connect(Url(server));
        ASSERT_TRUE(PumpUntil([&] { return rec.messages.size() == static_cast<size_t>(round + 1); }));
        PumpFor(50ms);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"abc", "abc"}));
    EXPECT_EQ(rec.Joined(), "open,message,open,message");
}

TEST(HttpPush, WrongSchemeOrUnsafeUrlIsRefusedAtOnceWithoutConnecting)
{
    TestServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ftp://127.0.0.1/file", "必须是http://或者https://开头"},
        {"HTTP://127.0.0.1/", "必须是http://或者https://开头"},
        {base + "/a\r\nX-Injected: 1", "Invalid URL: control characters are not allowed"},
        {base + "/a\nb", "Invalid URL: control characters are not allowed"},
        {base + "/\x01", "Invalid URL: control characters are not allowed"},
        {base + "/a\x7f", "Invalid URL: control characters are not allowed"},
        {"http://127.0.0.1\r\n:80/", "Invalid URL: control characters are not allowed"},
        {"http://exa mple.com/", "Invalid URL: bad host name"},
        {"http://user:secret@127.0.0.1/", "Invalid URL: user information is not supported"},
    };
    for (const auto& [url, error] : cases)
    {
        HttpPush push;
        Recorder rec;
        rec.Attach(push);
        push.Connect(url);
        EXPECT_EQ(rec.Joined(), "error") << url;
        EXPECT_EQ(rec.errors.empty() ? "" : rec.errors[0], error) << url;
        PumpFor(20ms);
        EXPECT_EQ(rec.Joined(), "error") << url;
    }
    PumpFor(50ms);
    EXPECT_EQ(server.Accepted(), 0);
}

TEST(HttpPush, HeaderLinesAreLoggedWithCredentialsAndCookiesRedacted)
{
    std::vector<std::string> lines;
    std::mutex lock;
    Engine::Log::SetHook([&](Engine::LogLevel, std::string_view message) {
        std::lock_guard<std::mutex> guard(lock);
        lines.emplace_back(message);
        return true;
    });
    TestServer server(Answer("HTTP/1.1 200 OK\r\n"
                             "Content-Type: text/plain\r\n"
                             "Set-Cookie: session=s3cr3t-cookie\r\n"
                             "set-cookie: other=s3cr3t-two\r\n"
                             "Authorization: Bearer s3cr3t-token\r\n"
                             "Proxy-Authorization: Basic s3cr3t-proxy\r\n"
                             "Cookie: a=s3cr3t-c\r\n"
                             "Bare-Line\r\n"
                             "Content-Length: 2\r\n\r\nok",
                             0));
    HttpPush push;
    Recorder rec;
    rec.Attach(push);
    push.Connect(Url(server));
    bool done = PumpUntil([&] { return !rec.messages.empty(); });
    Engine::Log::SetHook(nullptr);
    ASSERT_TRUE(done);

    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    EXPECT_EQ(all.find("s3cr3t"), std::string::npos) << all;
    for (const char* expected :
         {"HTTP/1.1 200 OK\n", "Content-Type: text/plain\n", "Set-Cookie: <redacted>\n", "set-cookie: <redacted>\n",
          "Authorization: <redacted>\n", "Proxy-Authorization: <redacted>\n", "Cookie: <redacted>\n",
          "Bare-Line: (empty)\n", "Content-Length: 2\n"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " missing from\n" << all;
    // The values are kept for the program, joined like any repeated header.
    EXPECT_EQ(push.GetResponseHeaders().Get("SET-COOKIE"), "session=s3cr3t-cookie,other=s3cr3t-two");
    EXPECT_EQ(push.GetResponseHeaders().Get("Bare-Line"), "(empty)");
}

struct GetCase
{
    const char* name;
    std::string response;
    bool closeAfter;
    std::string events;
    std::string body;
    int status;
};

TEST(HttpGet, BodiesOfEveryFramingArriveAsOneMessageThenClose)
{
    const std::vector<GetCase> cases = {
        {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world", false, "open,message,close",
         "hello world", 200},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n",
         false, "open,message,close", "hello world", 200},
        {"connection close", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nhello world", true,
         "open,message,close", "hello world", 200},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", false, "open,message,close", "nope",
         404},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, "open,message,close", "", 204},
        {"closed mid body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", true, "open,error", "", 200},
        {"closed mid chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true, "open,error", "",
         200},
        {"closed before answering", "", true, "open,error", "", 0},
    };
    for (const GetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestServer server(Answer(c.response, 7, c.closeAfter));
        HttpGet get;
        Recorder rec;
        rec.Attach(get);
        get.Connect(Url(server, "/file"));
        ASSERT_TRUE(PumpUntil([&] { return rec.Count("close") + rec.Count("error") > 0; }));
        PumpFor(30ms);
        EXPECT_EQ(rec.Joined(), c.events);
        if (!rec.messages.empty())
        {
            EXPECT_EQ(rec.messages[0], c.body);
        }
        if (rec.Count("error"))
        {
            EXPECT_EQ(rec.errors[0], "The connection closed before the response was complete");
        }
        EXPECT_EQ(get.GetStatusCode(), c.status);
    }
}

TEST(HttpGet, BodyLimitAndUnsafeHeadersFailCleanly)
{
    {
        TestServer server(Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string("400\r\n") +
                                     std::string(1024, 'x') + "\r\n400\r\n" + std::string(1024, 'y') + "\r\n0\r\n\r\n",
                                 3));
        HttpGet get;
        get.SetMaxBodySize(1500);
        Recorder rec;
        rec.Attach(get);
        get.Connect(Url(server));
        ASSERT_TRUE(PumpUntil([&] { return rec.Count("error") > 0; }));
        EXPECT_EQ(rec.Joined(), "open,error");
        EXPECT_EQ(rec.errors[0], "Response body larger than 1500 bytes");
    }
    {
        TestServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0));
        HttpGet get;
        Recorder rec;
        rec.Attach(get);
        get.Connect(Url(server), HttpHeaders{{"X-Token", "a\r\nInjected: 1"}});
        get.Connect(Url(server), HttpHeaders{{"Bad Name", "v"}});
        EXPECT_EQ(rec.Joined(), "error,error");
        PumpFor(50ms);
        EXPECT_EQ(server.Accepted(), 0);
    }
}

TEST(HttpGet, ExtraHeadersReplaceDefaultsAndUnsafeTargetCharactersAreEscaped)
{
    TestServer server([&](Peer& peer) {
        server.Record(peer.ReadRequest());
        peer.Write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        peer.ReadSome();
    });
    HttpGet get;
    Recorder rec;
    rec.Attach(get);
    get.Connect(Url(server, "/a b/\xC3\xA9?q=1 2&r=\"x\"#fragment"),
                HttpHeaders{{"connection", "keep-alive"}, {"Authorization", "Bearer t"}});
    ASSERT_TRUE(PumpUntil([&] { return rec.Count("close") > 0; }));
    const std::string port = std::to_string(server.Port());
    EXPECT_EQ(server.Recorded().at(0), "GET /a%20b/%C3%A9?q=1%202&r=%22x%22 HTTP/1.1\r\n"
                                       "Host: 127.0.0.1:" +
                                           port +
                                           "\r\n"
                                           "Connection: keep-alive\r\n"
                                           "Authorization: Bearer t\r\n"
                                           "\r\n");
}

TEST(HttpUrl, ParsesWhatARequestNeedsAndRefusesTheRest)
{
    struct Case
    {
        std::string url;
        std::string scheme, host;
        int port;
        std::string target; // empty: refused
    };
    const std::vector<Case> cases = {
        {"http://h/", "http", "h", 80, "/"},
        {"http://h", "http", "h", 80, "/"},
        {"https://h", "https", "h", 443, "/"},
        {"ws://h", "ws", "h", 80, "/"},
        {"wss://H.Example.COM:8443/x", "wss", "h.example.com", 8443, "/x"},
        {"http://h:8080/push?id=7", "http", "h", 8080, "/push?id=7"},
        {"http://h?x=1", "http", "h", 80, "/?x=1"},
        {"http://h:/p#frag", "http", "h", 80, "/p"},
        {"http://h:0/", "", "", 0, ""},
        {"http://h:65536/", "", "", 0, ""},
        {"http://h:8x/", "", "", 0, ""},
        {"http://:80/", "", "", 0, ""},
        {"http://[::1]/", "", "", 0, ""},
        {"gopher://h/", "", "", 0, ""},
        {"h/path", "", "", 0, ""},
        {"http://h/\t", "", "", 0, ""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        std::optional<HttpUrl> url = HttpUrl::Parse(c.url, error);
        if (c.target.empty())
        {
            EXPECT_FALSE(url) << c.url;
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        ASSERT_TRUE(url) << c.url << ": " << error;
        EXPECT_EQ(url->scheme, c.scheme) << c.url;
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->pathAndQuery, c.target) << c.url;
    }
}

TEST(HttpHeaders, NamesIgnoreCaseRepeatedValuesJoinAndValueTestsSplitAtCommas)
{
    HttpHeaders h;
    EXPECT_FALSE(Orvia::InternalExtensionMethod::Contains(h, "Connection"));
    h.Add("Connection", "keep-alive");
    h.Add("CONNECTION", " Upgrade ");
    h.Add("Content-Length", "4");
    EXPECT_EQ(h.Count(), 2u);
    EXPECT_EQ(h.Get("connection"), "keep-alive, Upgrade ");
    EXPECT_TRUE(Orvia::InternalExtensionMethod::Contains(h, "connection"));
    EXPECT_TRUE(Orvia::InternalExtensionMethod::Contains(h, "Connection", "upgrade"));
    EXPECT_TRUE(Orvia::InternalExtensionMethod::Contains(h, "Connection", "KEEP-ALIVE"));
    EXPECT_FALSE(Orvia::InternalExtensionMethod::Contains(h, "Connection", "keep"));
    EXPECT_FALSE(Orvia::InternalExtensionMethod::Contains(h, "Upgrade", "websocket"));
    h.Set("connection", "close");
    EXPECT_EQ(h.Get("Connection"), "close");
    EXPECT_TRUE(h.Remove("CONTENT-length"));
    EXPECT_FALSE(h.Get("Content-Length"));
}

TEST(ChunkDecoder, SameChunksWhetherFedWholeOrByteByByte)
{
    using Result = Orvia::ChunkDecoder::Result;
    struct Case
    {
        std::string body;
        std::vector<std::string> chunks;
        Result last;
    };
    const std::vector<Case> cases = {
        {"5\r\nhello\r\n3;a=b;c\r\nabc\r\n0\r\n\r\n", {"hello", "abc"}, Result::End},
        {"\r\n\r\n2\nhi\n1 \t\r\n!\r\n", {"hi", "!"}, Result::NeedMore},
        {"7fffffff\r\n", {}, Result::NeedMore},
        {"4\r\nabcd\r\n0x4\r\n", {"abcd"}, Result::Malformed},
        {"; ext only\r\n", {}, Result::Malformed},
        {"100000000\r\n", {}, Result::Malformed},
    };
    for (const Case& c : cases)
    {
        for (size_t piece : {c.body.size(), size_t{1}})
        {
            Orvia::ChunkDecoder decoder;
            std::vector<std::string> chunks;
            Result last = Result::NeedMore;
            for (size_t at = 0; at < c.body.size() && last != Result::Malformed && last != Result::End; at += piece)
            {
                std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(c.body.data()) + at,
                                              std::min(piece, c.body.size() - at));
                do
                {
                    last = decoder.Next(data);
                    if (last == Result::Chunk)
                    {
                        std::vector<uint8_t> chunk = decoder.TakeChunk();
                        chunks.emplace_back(chunk.begin(), chunk.end());
                    }
                } while (last == Result::Chunk);
            }
            EXPECT_EQ(chunks, c.chunks) << c.body << " in pieces of " << piece;
            EXPECT_EQ(last, c.last) << c.body << " in pieces of " << piece;
        }
    }
    // A size above the limit is refused before any of its bytes are buffered.
    Orvia::ChunkDecoder limited;
    limited.SetLimit(10);
    std::string text = "b\r\n";
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_EQ(limited.Next(data), Result::TooLarge);
}
