// The TCP connection layer against real loopback peers: event order and thread, receive sizes,
// send order, the close and error paths, and old sockets that must not reach a new connection.

#include "orvia/netsock/TcpSock.h"
#include "tests/netsock/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

using namespace NetTest;
using Orvia::ReadyState;

namespace
{

class RawSock : public Orvia::TcpSock
{
public:
    using TcpSock::Connect;
    using TcpSock::Send;
};

std::string Pattern(size_t n, unsigned salt = 0)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 251 + salt) % 26);
    return s;
}

std::string Concat(const std::vector<std::string>& parts)
{
    return std::accumulate(parts.begin(), parts.end(), std::string());
}

} // namespace

TEST(TcpSock, LargeBurstArrivesInOrderInReceivesOfAtMost8192BytesOnTheMainThread)
{
    const std::string payload = Pattern(20000);
    TestServer server([&](Peer& peer) {
        peer.Write(payload);
        peer.ReadSome(); // stay open until the client goes
    });
    RawSock sock;
    Recorder rec;
    rec.Attach(sock);
    sock.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return Concat(rec.messages).size() >= payload.size(); }));

    EXPECT_EQ(rec.events.front(), "open");
    EXPECT_GE(rec.messages.size(), 3u);
    for (const std::string& m : rec.messages)
    {
        EXPECT_GE(m.size(), 1u);
        EXPECT_LE(m.size(), 8192u);
    }
    EXPECT_EQ(Concat(rec.messages), payload);
    EXPECT_FALSE(rec.offMainThread);
}

TEST(TcpSock, OpenAndMessageQueuedTogetherAreDeliveredInOneTickOpenFirst)
{
    TestServer server([](Peer& peer) {
        peer.Write("hello");
        peer.ReadSome();
    });
    RawSock sock;
    Recorder rec;
    rec.Attach(sock);
    sock.Connect("127.0.0.1", server.Port());
    EXPECT_EQ(sock.GetReadyState(), ReadyState::Connecting);
    // Nothing is delivered without a tick; give the I/O thread time to queue both records.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(rec.events.empty());
    Orvia::Scheduler::OnFrame();

    ASSERT_EQ(rec.Joined(), "open,message");
    EXPECT_EQ(rec.messages[0], "hello");
    EXPECT_EQ(rec.statesAtMessage[0], ReadyState::Connected);
}

TEST(TcpSock, RefusedConnectionRaisesOneErrorAndNoClose)
{
    RawSock sock;
    Recorder rec;
    rec.Attach(sock);
    sock.Connect("127.0.0.1", UnusedPort());
    ASSERT_TRUE(PumpUntil([&] { return !rec.events.empty(); }));
    PumpFor(100ms);

    EXPECT_EQ(rec.Joined(), "error");
    EXPECT_FALSE(rec.errors[0].empty());
    EXPECT_EQ(sock.GetReadyState(), ReadyState::None);
    EXPECT_FALSE(sock.IsConnected());
}

TEST(TcpSock, PortOutOfRangeRaisesAnErrorEvent)
{
    // Name resolution failures are not tested here: they would query a name server.
    for (int port : {70000, -1})
    {
        RawSock sock;
        Recorder rec;
        rec.Attach(sock);
        sock.Connect("127.0.0.1", port);
        EXPECT_EQ(sock.GetReadyState(), ReadyState::Connecting);
        ASSERT_TRUE(PumpUntil([&] { return !rec.events.empty(); })) << port;
        EXPECT_EQ(rec.Joined(), "error") << port;
        EXPECT_EQ(rec.errors[0], "Invalid port " + std::to_string(port));
        EXPECT_EQ(sock.GetReadyState(), ReadyState::None);
    }
}

TEST(TcpSock, PeerCloseRaisesOneCloseEventAfterTheData)
{
    TestServer server([](Peer& peer) {
        peer.Write("bye");
        peer.Close();
    });
    RawSock sock;
    Recorder rec;
    rec.Attach(sock);
    sock.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return rec.Count("close") > 0; }));
    PumpFor(100ms);
    // A close after the peer's close changes nothing either.
    sock.Close(true);
    PumpFor(50ms);

    EXPECT_EQ(rec.Joined(), "open,message,close");
    EXPECT_EQ(Concat(rec.messages), "bye");
    EXPECT_EQ(sock.GetReadyState(), ReadyState::Closed);
    EXPECT_FALSE(sock.IsConnected());
}

// Backlogs are read many receives per wake-up, and the end can be met among them.
TEST(TcpSock, BacklogThenPeerCloseDeliversEveryByteInOrderThenOneClose)
{
    for (size_t size : {size_t(8192 * 3), size_t(2 << 20)})
    {
        const std::string payload = Pattern(size);
        TestServer server([&](Peer& peer) {
            peer.Write(payload);
            peer.Close();
        });
        RawSock sock;
        Recorder rec;
        rec.Attach(sock);
        sock.Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(PumpUntil([&] { return rec.Count("close") > 0; })) << size;
        PumpFor(50ms);

        EXPECT_EQ(rec.Count("close"), 1) << size;
        EXPECT_EQ(rec.events.back(), "close") << size;
        for (const std::string& m : rec.messages)
            ASSERT_LE(m.size(), 8192u) << size;
        EXPECT_EQ(Concat(rec.messages), payload) << size;
    }
}

TEST(TcpSock, SendBeforeOpenIsDroppedAndSendsAfterOpenArriveInOrder)
{
    std::string received;
    std::atomic<bool> done{false};
    constexpr size_t total = 3 * 1000 * 1000;
    TestServer server([&](Peer& peer) {
        // Read slowly at first so that the client's sends pile up and complete partially.
        std::this_thread::sleep_for(200ms);
        received = peer.ReadExactly(total);
        done = true;
    });
    RawSock sock;
    Recorder rec;
    rec.Attach(sock);
    sock.Connect("127.0.0.1", server.Port());
    sock.Send(std::string_view("dropped"));
    ASSERT_TRUE(PumpUntil([&] { return sock.IsConnected(); }));

    // Many sends of varied sizes, some through the offset form.
    std::string expected;
    size_t sizes[] = {1, 700, 8192, 65536, 300000, 13};
    size_t i = 0;
    while (expected.size() < total)
    {
        size_t n = std::min(sizes[i++ % 6], total - expected.size());
        std::string part = Pattern(n, static_cast<unsigned>(i));
        if (i % 2)
        {
            sock.Send(std::string_view(part));
        }
        else
        {
            std::string framed = "xx" + part + "yy";
            sock.Send(std::span(reinterpret_cast<const uint8_t*>(framed.data()), framed.size()), 2,
                      static_cast<int32_t>(n));
        }
        expected += part;
    }
    // Bad ranges are ignored.
    const uint8_t few[4] = {1, 2, 3, 4};
    sock.Send(std::span(few), 3, 2);
    sock.Send(std::span(few), -1, 1);
    sock.Send(std::span(few), 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }, 20000ms));
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "bytes out of order or corrupted";
}

TEST(TcpSock, SilentCloseRaisesNoEventEvenWithDataPending)
{
    TestServer server([](Peer& peer) {
        std::this_thread::sleep_for(100ms);
        peer.Write("data");
        peer.Close();
    });
    RawSock sock;
    Recorder rec;
    rec.Attach(sock);
    sock.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return sock.IsConnected(); }));
    // Without a tick, the data and the peer's close wait in the queue; a silent close drops them.
    std::this_thread::sleep_for(300ms);
    sock.Close(false);
    PumpFor(200ms);
    EXPECT_EQ(rec.Joined(), "open");
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_EQ(sock.GetReadyState(), ReadyState::Closing);
}

TEST(TcpSock, CloseWithEventWhileConnectingOrConnected)
{
    TestServer server([](Peer& peer) { peer.ReadSome(); });
    for (bool waitOpen : {false, true})
    {
        RawSock sock;
        Recorder rec;
        rec.Attach(sock);
        sock.Connect("127.0.0.1", server.Port());
        if (waitOpen)
        {
            ASSERT_TRUE(PumpUntil([&] { return sock.IsConnected(); }));
        }
        sock.Close(true);
        sock.Close(true);
        PumpFor(100ms);
        EXPECT_EQ(rec.Joined(), waitOpen ? "open,close" : "close");
        EXPECT_EQ(sock.GetReadyState(), ReadyState::Closed);
    }
}

TEST(TcpSock, PeerClosingWhileTheMainThreadSendsAndClosesGivesOneCloseEvent)
{
    // The peer reads a little and goes away while the client keeps sending, so the completion
    // thread's close meets the main thread's sends and closes.
    TestServer server([](Peer& peer) {
        peer.ReadSome();
        peer.Close();
    });
    const std::string block(32 * 1024, 'x');
    for (int round = 0; round < 10; ++round)
    {
        RawSock sock;
        Recorder rec;
        rec.Attach(sock);
        sock.Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(PumpUntil([&] {
            if (sock.IsConnected())
                for (int i = 0; i < 8; ++i)
                    sock.Send(std::string_view(block));
            return rec.Count("close") > 0;
        })) << round;
        if (round % 2)
            sock.Close(true);
        PumpFor(20ms);
        EXPECT_EQ(rec.Count("close"), 1) << round;
        EXPECT_EQ(rec.Count("error"), 0) << round;
        EXPECT_EQ(sock.GetReadyState(), ReadyState::Closed);
    }
}

TEST(TcpSock, CompletionsOfAnOldSocketNeverReachTheNewConnection)
{
    // The old peer streams "o" bytes and then closes; the new one sends a single "N" and stays.
    TestServer oldServer([](Peer& peer) {
        std::string junk(4096, 'o');
        for (int i = 0; i < 50 && peer.Write(junk); ++i)
            std::this_thread::sleep_for(1ms);
        peer.Close();
    });
    TestServer newServer([](Peer& peer) {
        peer.Write("N");
        peer.ReadSome();
    });
    for (int round = 0; round < 20; ++round)
    {
        RawSock sock;
        std::vector<std::string> afterSwitch;
        bool switched = false;
        sock.onMessage = [&](const Orvia::Message& msg) {
            if (switched)
                afterSwitch.push_back(msg.GetText());
        };
        sock.onClose = [&] {
            if (switched)
                afterSwitch.push_back("<close>");
        };
        sock.Connect("127.0.0.1", oldServer.Port());
        PumpUntil([&] { return sock.IsConnected(); });
        // Let old completions pile up in the queue, then reconnect without a tick in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
        switched = true;
        sock.Connect("127.0.0.1", newServer.Port());
        ASSERT_TRUE(PumpUntil([&] { return !afterSwitch.empty() && sock.IsConnected(); })) << round;
        PumpFor(30ms);
        ASSERT_EQ(afterSwitch.size(), 1u) << round << ": " << afterSwitch.back();
        EXPECT_EQ(afterSwitch[0], "N");
        EXPECT_TRUE(sock.IsConnected());
    }
}

TEST(TcpSock, HandlersMayDestroyTheConnection)
{
    TestServer server([](Peer& peer) {
        peer.Write("one");
        std::this_thread::sleep_for(50ms);
        peer.Write("two");
        peer.Close();
    });
    auto sock = std::make_unique<RawSock>();
    int messages = 0;
    sock->onMessage = [&](const Orvia::Message&) {
        ++messages;
        sock.reset();
    };
    sock->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return sock == nullptr; }));
    PumpFor(150ms);
    EXPECT_EQ(messages, 1);
}

TEST(TcpSock, HundredConnectionsOpenedAndClosedLeaveNoDescriptorsBehind)
{
    TestServer server([](Peer& peer) {
        std::string got = peer.ReadSome();
        peer.Write(got);
        peer.ReadSome();
    });
    // One connection first, so that the I/O service and its descriptors exist before the count.
    {
        RawSock warm;
        warm.Connect("127.0.0.1", server.Port());
        PumpUntil([&] { return warm.IsConnected(); });
        warm.Close(false);
    }
    PumpFor(50ms);
    const int before = OpenDescriptorCount();
    for (int i = 0; i < 100; ++i)
    {
        RawSock sock;
        Recorder rec;
        rec.Attach(sock);
        sock.Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(PumpUntil([&] { return sock.IsConnected(); })) << i;
        sock.Send(std::string_view("ping"));
        ASSERT_TRUE(PumpUntil([&] { return !rec.messages.empty(); })) << i;
        if (i % 2)
            sock.Close(true);
        // Every other one is simply destroyed while open.
    }
    EXPECT_TRUE(PumpUntil([&] { return OpenDescriptorCount() <= before; }, 5000ms))
        << OpenDescriptorCount() << " descriptors open, " << before << " before";
}
