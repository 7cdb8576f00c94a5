/*
 * Checks how the ad SDK's events keep and call their listeners. Listeners are added to static
 * events, the Simulate calls stand in for the SDK raising them, and the tests look at who was
 * called, in what order and on which thread. The last test changes a listener list while a second
 * thread is raising the same event.
 */
#include "platform/ads/AdsSdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Ads::AdsSdk;
using Ads::ImpressionData;

namespace
{

class AdsSdkTest : public ::testing::Test
{
protected:
    // The events are static and outlive a test. Resetting on both sides drops listeners whose
    // lambdas refer to locals of a finished test.
    void SetUp() override { AdsSdk::Reset(); }
    void TearDown() override { AdsSdk::Reset(); }
};

TEST_F(AdsSdkTest, RemovingTakesTheLastEqualListenerAndIgnoresUnknownOnes)
{
    std::vector<std::string> seen;
    Engine::Delegate<void(std::string)> a = [&](std::string s) { seen.push_back("a:" + s); };
    Engine::Delegate<void(std::string)> b = [&](std::string s) { seen.push_back("b:" + s); };
    AdsSdk::OnInterstitialLoadedEvent.Add(a);
    AdsSdk::OnInterstitialLoadedEvent.Add(b);
    AdsSdk::OnInterstitialLoadedEvent.Add(a);
    AdsSdk::OnInterstitialLoadedEvent.Add(nullptr);
    // The list is a, b, a at this point, since the null listener is not kept. Taking the last a
    // leaves a, b, which is the order expected below; taking the first would give b, a.
    AdsSdk::OnInterstitialLoadedEvent.Remove(a);
    AdsSdk::OnInterstitialLoadedEvent.Remove(Engine::Delegate<void(std::string)>([](std::string) {}));
    AdsSdk::Simulate::InterstitialLoaded("unit");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:unit", "b:unit"}));
    EXPECT_EQ(AdsSdk::ListenerCount(), 2u);
}

TEST_F(AdsSdkTest, ImpressionsArriveOnTheSdkThreadAndThenOnTheCaller)
{
    std::vector<std::pair<std::string, std::thread::id>> seen;
    ImpressionData data{"unit-1", "REWARDED", "net", "shop", "US", "c1", 0.25, "exact"};
    AdsSdk::OnImpressionTrackedEventBg.Add([&](std::string unit, ImpressionData d) {
        EXPECT_EQ(d, data);
        seen.push_back({"bg:" + unit, std::this_thread::get_id()});
    });
    AdsSdk::OnImpressionTrackedEvent.Add([&](std::string unit, ImpressionData d) {
        EXPECT_EQ(d, data);
        seen.push_back({"main:" + unit, std::this_thread::get_id()});
    });
    // Both listeners have run by the time this returns, so the list can be read without a lock.
    // The returned id names the thread that raised the background event.
    std::thread::id sdkThread = AdsSdk::Simulate::TrackImpression("unit-1", data);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "bg:unit-1");
    EXPECT_EQ(seen[0].second, sdkThread);
    EXPECT_NE(sdkThread, std::this_thread::get_id());
    EXPECT_EQ(seen[1].first, "main:unit-1");
    EXPECT_EQ(seen[1].second, std::this_thread::get_id());
}

// The background event is raised while the main thread attaches and detaches listeners; the
// sanitizer build catches a list touched without the lock.
TEST_F(AdsSdkTest, ListenersChangeSafelyWhileAnotherThreadRaises)
{
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    Engine::Delegate<void(std::string, ImpressionData)> keep = [&](std::string, ImpressionData) { ++calls; };
    AdsSdk::OnImpressionTrackedEventBg.Add(keep);
    std::thread raiser([&] {
        while (!stop)
            AdsSdk::OnImpressionTrackedEventBg.Invoke("u", ImpressionData{});
    });
    // Waiting for the first call makes sure the raising thread is really running, so the changes
    // below overlap with it.
    while (calls == 0)
        std::this_thread::yield();
    for (int i = 0; i < 2000; ++i)
    {
        Engine::Delegate<void(std::string, ImpressionData)> extra = [](std::string, ImpressionData) {};
        AdsSdk::OnImpressionTrackedEventBg.Add(extra);
        AdsSdk::OnImpressionTrackedEventBg.Remove(extra);
    }
    stop = true;
    // The thread uses the flag and the counter on this stack frame, so it must end before they go
    // out of scope.
    raiser.join();
    // The 2000 added listeners were all removed again, which leaves just the first one.
    EXPECT_EQ(AdsSdk::OnImpressionTrackedEventBg.Count(), 1u);
}

} // namespace
