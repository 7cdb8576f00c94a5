/*
 * Checks the scheduler's proxies, which schedule tasks for one owner and can remove them together.
 * A proxy remembers the ids it scheduled, while the tasks themselves live in the shared scheduler;
 * each test therefore mixes proxy tasks with foreign ones, or checks the scheduler's task count
 * afterwards. Proxies come from a pool through Get and go back through Release, which also removes
 * their tasks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orvia/core/Scheduler.h"
#include "tests/core/SchedulerFixture.h"

namespace
{

using Orvia::Scheduler;
using Proxy = Orvia::Scheduler::Proxy;

class SchedulerProxyTest : public Orvia::Testing::SchedulerFixture
{
};

TEST_F(SchedulerProxyTest, RemoveAllTakesOnlyTheProxysTasks)
{
    auto proxy = Proxy::Get();
    int mine = 0, theirs = 0;
    Engine::Action shared = [&theirs] { ++theirs; };
    proxy->Update([&mine] { ++mine; });
    proxy->Timeout([&mine] { ++mine; }, 0.5f);
    proxy->Interval([&mine] { ++mine; }, 0.25f, 2, 0.25f, true);
    Scheduler::Update(shared);
    Frame(0.1);
    // Only the per-frame task has run: the other two are both due at 0.5 s, the interval after its
    // 0.25 s delay plus one 0.25 s period.
    EXPECT_EQ(mine, 1);
    proxy->RemoveAll();
    for (int i = 0; i < 10; ++i)
        Frame(0.1);
    EXPECT_EQ(mine, 1);
    // One frame before RemoveAll and ten after it: the foreign task did not miss any.
    EXPECT_EQ(theirs, 11);
    EXPECT_EQ(Scheduler::GetTaskCount(), 1u);
    Proxy::Release(proxy);
}

TEST_F(SchedulerProxyTest, RemoveByIdOnlyForIdsItScheduled)
{
    auto proxy = Proxy::Get();
    Engine::Action f = [] {}, g = [] {}, h = [] {};
    int own = proxy->Update(f);
    int foreign = Scheduler::Update(g);
    int finished = proxy->Timeout(h);
    Frame(); // the one-shot ends

    // Remove takes the id by reference, sets it to 0 on success and leaves it alone on failure, so
    // each attempt works on a copy.
    int id = foreign;
    EXPECT_FALSE(proxy->Remove(id));
    EXPECT_EQ(id, foreign);
    EXPECT_EQ(Scheduler::GetTaskCount(), 2u);

    id = finished; // in the proxy's set, but no longer live
    EXPECT_FALSE(proxy->Remove(id));
    EXPECT_EQ(id, finished);

    id = own;
    EXPECT_TRUE(proxy->Remove(id));
    EXPECT_EQ(id, 0);
    id = own;
    EXPECT_FALSE(proxy->Remove(id)); // it has left the set
    EXPECT_EQ(Scheduler::GetTaskCount(), 1u);
    Proxy::Release(proxy);
}

TEST_F(SchedulerProxyTest, RemoveByActionResults)
{
    auto proxy = Proxy::Get();
    Engine::Action own = [] {}, foreign = [] {}, adopted = [] {}, never = [] {};
    proxy->Update(own);
    Scheduler::Update(foreign);
    int adoptedId = Scheduler::Update(adopted);
    EXPECT_EQ(proxy->Update(adopted), adoptedId); // scheduled by someone else, now also the proxy's

    EXPECT_FALSE(proxy->Remove(never));  // no live task
    EXPECT_TRUE(proxy->Remove(foreign)); // true, but another owner's task stays
    // Succeeds only because the proxy's Remove above left this task in place.
    EXPECT_TRUE(Scheduler::Remove(Engine::Action(foreign)));
    EXPECT_TRUE(proxy->Remove(own));
    EXPECT_FALSE(Scheduler::Remove(own));
    // Scheduling an action that already had a task added that task to the proxy's own, so the
    // proxy may remove it.
    EXPECT_TRUE(proxy->Remove(adopted));
    EXPECT_FALSE(Scheduler::Remove(adopted));
    EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
    Proxy::Release(proxy);
}

TEST_F(SchedulerProxyTest, ReleaseRemovesTheTasksAndASecondReleaseIsIgnored)
{
    auto proxy = Proxy::Get();
    int runs = 0;
    proxy->Update([&runs] { ++runs; });
    Proxy::Release(proxy);
    Frame();
    EXPECT_EQ(runs, 0);

    Proxy::Release(proxy); // ignored: the pool keeps it once
    auto first = Proxy::Get();
    auto second = Proxy::Get();
    // Had the second Release stored the proxy twice, both Gets would return it and two owners
    // would share one set of tasks.
    EXPECT_EQ(first, proxy);
    EXPECT_NE(second, proxy);

    // The next owner's tasks are its own.
    first->Update([&runs] { ++runs; });
    Frame();
    EXPECT_EQ(runs, 1);
    Proxy::Release(second);
    Proxy::Release(first);
    Frame();
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerProxyTest, ReleasingItsProxyFromInsideATaskIsSafe)
{
    auto proxy = Proxy::Get();
    int runs = 0;
    std::vector<int> payload{1, 2, 3};
    proxy->Update([proxy, &runs, payload] {
        Proxy::Release(proxy);
        // Reads captured data after Release has removed the running task, so the action must stay
        // alive until it returns. A single run adds payload[2], which is 3.
        runs += payload[2];
    });
    Frame();
    Frame();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
}

TEST_F(SchedulerProxyTest, ProxyThatKeepsSchedulingOneShotsStillRemovesItsLiveTasks)
{
    auto proxy = Proxy::Get();
    int live = 0;
    Engine::Action repeating = [&live] { ++live; };
    proxy->Update(repeating);
    // Each one-shot ends in the frame after it is scheduled, so a thousand finished tasks pass
    // through the proxy while the repeating one stays live. RemoveAll must still find that one.
    for (int i = 0; i < 1000; ++i)
    {
        proxy->Timeout([] {});
        Frame();
    }
    EXPECT_EQ(live, 1000);
    proxy->RemoveAll();
    Frame();
    EXPECT_EQ(live, 1000);
    EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
    Proxy::Release(proxy);
}

} // namespace
