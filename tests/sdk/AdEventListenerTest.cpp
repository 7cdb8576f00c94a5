/*
 * Exercises the ad event listener against a simulated ad SDK. A test puts callbacks in the
 * listener's static fields, calls OnEnable to attach them, raises events through AdsSdk::Simulate
 * and checks what arrived. A callback in the Bg field gets its events through a queue, emptied by
 * a frame or by DeliverPending, while the plain impression field has been served by the time the
 * simulated call returns. Fields, attached listeners and queue are static, so the fixture resets
 * them around each test.
 */
#include "orvia/sdk/AdEventListener_Lua.h"
#include "platform/ads/AdsSdk.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Ads::AdsSdk;
using Ads::ImpressionData;
using Orvia::External::AdEventListener_Lua;

namespace
{

class AdEventListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        AdsSdk::Reset();
        AdEventListener_Lua::Reset();
    }
    void TearDown() override
    {
        AdsSdk::Reset();
        AdEventListener_Lua::Reset();
    }
};

TEST_F(AdEventListenerTest, DisablingDetachesTheFieldsCurrentValuesOnly)
{
    std::vector<std::string> seen;
    AdEventListener_Lua::Text first = [&](std::string unit) { seen.push_back("first:" + unit); };
    AdEventListener_Lua::Text second = [&](std::string unit) { seen.push_back("second:" + unit); };

    AdEventListener_Lua::OnRewardedVideoClosedEvent = first;
    AdEventListener_Lua::OnEnable();
    EXPECT_EQ(AdsSdk::ListenerCount(), 1u); // empty fields attach nothing

    // OnDisable detaches what the field holds now. Since second was never attached, first stays
    // attached and still receives r1.
    AdEventListener_Lua::OnRewardedVideoClosedEvent = second;
    AdEventListener_Lua::OnDisable();
    AdsSdk::Simulate::RewardedVideoClosed("r1");
    EXPECT_EQ(seen, std::vector<std::string>{"first:r1"});

    // With first back in the field, OnDisable can find it and the listener count falls to 0.
    AdEventListener_Lua::OnRewardedVideoClosedEvent = first;
    AdEventListener_Lua::OnDisable();
    EXPECT_EQ(AdsSdk::ListenerCount(), 0u);
    AdsSdk::Simulate::RewardedVideoClosed("r2");
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AdEventListenerTest, BackgroundImpressionsReachTheCallbackOnTheMainThreadInTheNextFrame)
{
    std::vector<std::pair<std::string, std::thread::id>> seen;
    ImpressionData data{"unit-7", "BANNER", "net", "home", "DE", "cr", 0.01, "estimated"};
    AdEventListener_Lua::OnImpressionTrackedEventBg = [&](std::string unit, ImpressionData d) {
        EXPECT_EQ(d, data);
        seen.push_back({"bg:" + unit, std::this_thread::get_id()});
    };
    AdEventListener_Lua::OnImpressionTrackedEvent = [&](std::string unit, ImpressionData) {
        seen.push_back({"main:" + unit, std::this_thread::get_id()});
    };
    AdEventListener_Lua::OnEnable();

    std::thread::id sdkThread = AdsSdk::Simulate::TrackImpression("unit-7", data);
    // If the event came from this thread, the thread check after the frame would prove nothing.
    ASSERT_NE(sdkThread, std::this_thread::get_id());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "main:unit-7");
    EXPECT_EQ(AdEventListener_Lua::PendingCount(), 1u);

    Engine::FrameLoop::RunFrame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, "bg:unit-7");
    EXPECT_EQ(seen[1].second, std::this_thread::get_id());
    EXPECT_EQ(AdEventListener_Lua::PendingCount(), 0u);

    // An event queued while attached is still delivered after OnDisable.
    AdsSdk::Simulate::TrackImpression("unit-8", data);
    AdEventListener_Lua::OnDisable();
    EXPECT_EQ(AdsSdk::ListenerCount(), 0u);
    AdEventListener_Lua::DeliverPending();
    // Four entries: main and bg for unit-7, then main and bg for unit-8.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].first, "bg:unit-8");
}

TEST_F(AdEventListenerTest, AFailingListenerDoesNotLoseTheQueuedEventsAfterIt)
{
    Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
    int calls = 0;
    AdEventListener_Lua::OnImpressionTrackedEventBg = [&](std::string unit, ImpressionData) {
        ++calls;
        // The first of two queued events throws, so calls reaches 2 only if delivery survives it
        // and goes on to "fine".
        if (unit == "boom")
            throw std::runtime_error("listener failed");
    };
    AdEventListener_Lua::OnEnable();
    AdsSdk::Simulate::TrackImpression("boom", {});
    AdsSdk::Simulate::TrackImpression("fine", {});
    AdEventListener_Lua::DeliverPending();
    EXPECT_EQ(calls, 2);
    Engine::Log::SetHook(nullptr);
}

} // namespace
