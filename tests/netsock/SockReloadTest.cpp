// Connections across Scheduler::RemoveAll (what a framework reload runs): one still under way is
// closed at once with its close event, nothing it had queued turns up later, and connecting
// again brings its tick back. Real loopback peers.

#include "orvia/netsock/TcpSock.h"
#include "platform/engine/FrameLoop.h"
#include "tests/netsock/TestServer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NetTest;
using Orvia::ReadyState;
using Orvia::Scheduler;

namespace
{

// The scheduler's first use may set up the framework object (when the host is linked in); the
// engine's objects go when the tests end, so that the run leaves nothing behind.
class EngineCleanup : public ::testing::Environment
{
    void TearDown() override { Engine::FrameLoop::Reset(); }
};
[[maybe_unused]] const auto* s_Cleanup = ::testing::AddGlobalTestEnvironment(new EngineCleanup);

class RawSock : public Orvia::TcpSock
{
public:
    using TcpSock::Connect;
};

// Greets each connection, then stays until the client goes.
void Greet(Peer& peer)
{
    peer.Write("hello");
    while (!peer.ReadSome().empty())
    {
    }
}

TEST(SockReload, OpenConnectionClosesAtOnceAndConnectingAgainDeliversAgain)
{
    TestServer server(Greet);
    RawSock sock, idle;
    Recorder rec, idleRec;
    rec.Attach(sock);
    idleRec.Attach(idle);
    sock.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return rec.Count("message") == 1; }));

    Scheduler::RemoveAll();
    EXPECT_EQ(rec.Joined(), "open,message,close") << "the close comes during RemoveAll itself";
    EXPECT_EQ(sock.GetReadyState(), ReadyState::Closed);
    EXPECT_TRUE(idleRec.events.empty()) << "a connection never opened has nothing to end";
    PumpFor(100ms);
    EXPECT_EQ(rec.Joined(), "open,message,close");

    sock.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return rec.Count("message") == 2; }));
    EXPECT_EQ(rec.Joined(), "open,message,close,open,message");
    EXPECT_TRUE(sock.IsConnected());
    EXPECT_FALSE(rec.offMainThread);
}

// What arrived before the reload but was not delivered yet belongs to the old scripts: it is
// dropped, and a close asked for before the reload is delivered once, then.
TEST(SockReload, UndeliveredRecordsAreDroppedAndAPendingCloseComesOnce)
{
    TestServer server(Greet);
    RawSock queued, closing;
    Recorder queuedRec, closingRec;
    queuedRec.Attach(queued);
    closingRec.Attach(closing);
    closing.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return closing.IsConnected(); }));
    queued.Connect("127.0.0.1", server.Port());
    closing.Close(true);
    // No tick from here on: the open and the greeting of `queued` wait in its queue.
    for (int i = 0; i < 500 && server.Accepted() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.Accepted(), 2);
    std::this_thread::sleep_for(200ms);

    EXPECT_EQ(closingRec.Count("close"), 0);
    Scheduler::RemoveAll();
    EXPECT_EQ(queuedRec.Joined(), "close");
    EXPECT_EQ(closingRec.Count("close"), 1);
    EXPECT_EQ(closing.GetReadyState(), ReadyState::Closed);
    PumpFor(100ms);
    EXPECT_EQ(queuedRec.Joined(), "close");
    EXPECT_EQ(closingRec.Count("close"), 1);
}

// Close handlers run during RemoveAll and may destroy any connection, themselves included.
TEST(SockReload, CloseHandlerDestroyingConnectionsIsSafe)
{
    TestServer server(Greet);
    auto first = std::make_unique<RawSock>();
    auto second = std::make_unique<RawSock>();
    int secondEvents = 0;
    first->onClose = [&] {
        second.reset();
        first.reset();
    };
    second->onClose = [&] { ++secondEvents; };
    first->Connect("127.0.0.1", server.Port());
    second->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return first->IsConnected() && second->IsConnected(); }));

    Scheduler::RemoveAll();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondEvents, 0);
    PumpFor(50ms);
}

} // namespace
