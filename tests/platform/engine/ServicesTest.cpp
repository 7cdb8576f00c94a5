/*
 * Exercises services that the engine keeps as process-wide static state: random numbers, screen,
 * paths, system facts, the log and layer names. The tests call static functions directly, so what
 * one test sets can outlive it; several therefore end by clearing callbacks or resetting a table.
 * Refused calls are checked from two sides, by the unchanged state and by the log lines that
 * CountLog finds.
 */
#include "EngineFixture.h"

#include "platform/engine/Application.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"

#include <set>

using namespace Engine;
using namespace EngineTest;

class ServicesTest : public EngineFixture
{
};

TEST_F(ServicesTest, RandomIsSeededAndRespectsItsRanges)
{
    // The same seed must replay the same sequence, so the five stored values are compared exactly,
    // not within a tolerance.
    Random::InitState(1234);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Random::Value());
    Random::InitState(1234);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random::Value(), first[i]);

    std::set<int> ints;
    bool sawMin = false, sawMax = false;
    // With 20000 draws over four possible integers, a value that never turns up means a wrong
    // range, not bad luck.
    for (int i = 0; i < 20000; ++i)
    {
        int v = Random::Range(1, 5);
        EXPECT_GE(v, 1);
        EXPECT_LT(v, 5);
        ints.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        // The float range may return its upper bound, unlike the integer range and Value(), which
        // both stay below theirs.
        EXPECT_LE(f, 1.0f);
        float u = Random::Value();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
        sawMin |= Random::Range(0, 2) == 0;
        sawMax |= Random::Range(0, 2) == 1;
    }
    EXPECT_EQ(ints, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives back its first argument instead of failing.
    EXPECT_EQ(Random::Range(9, 3), 9);
    // The span here is 2^32 - 1, which does not fit a signed 32-bit int, so the width has to be
    // computed in a wider or unsigned type.
    int wide = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST_F(ServicesTest, ScreenResolutionKeepsTheNativeMode)
{
    std::vector<std::pair<int, int>> changes;
    Screen::resolutionChanged.Add([&](int w, int h) { changes.push_back({w, h}); });
    Screen::SetNative(1080, 2340);
    Screen::SetSafeArea(Rect(0, 100, 1080, 2140));
    Screen::SetResolution(810, 1755, true);
    EXPECT_EQ(Screen::GetWidth(), 810);
    EXPECT_EQ(Screen::GetHeight(), 1755);
    EXPECT_EQ(Screen::GetCurrentResolution(), (Resolution{1080, 2340, 60}));
    // The safe area scales with the resolution: 810 / 1080 is 0.75, so y goes from 100 to 75 and
    // the height from 2140 to 1605.
    EXPECT_EQ(Screen::GetSafeArea(), Rect(0, 75, 810, 1605));
    EXPECT_EQ(Screen::GetOrientation(), ScreenOrientation::Portrait);
    // A zero width is refused as a whole: the old size stays, one error is logged and no change is
    // announced.
    Screen::SetResolution(0, 100, true);
    EXPECT_EQ(Screen::GetWidth(), 810);
    EXPECT_EQ(CountLog(LogLevel::Error, "refused"), 1);
    Screen::SetNative(2048, 1536);
    EXPECT_EQ(Screen::GetOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1080, 2340}, {810, 1755}, {2048, 1536}}));
    // The callback holds a reference to the local list, so it must be gone before this function
    // returns.
    Screen::resolutionChanged.Clear();
}

TEST_F(ServicesTest, ApplicationPathsAndSystemInfo)
{
    // The trailing slash is dropped, which keeps a double slash out of paths built from this one.
    Application::SetGamePath("/games/sample/");
    EXPECT_EQ(Application::GetGamePath(), "/games/sample");
    EXPECT_EQ(Application::GetStaticAssetsPath(), "/games/sample/StaticAssets");
    Application::SetPersistentDataPath("/data/x/");
    EXPECT_EQ(Application::GetPersistentDataPath(), "/data/x");
    Application::SetGamePath(".");
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::GetTargetFrameRate(), 60);

    EXPECT_GT(SystemInfo::GetSystemMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::GetProcessorType().empty());
    EXPECT_FALSE(SystemInfo::GetDeviceModel().empty());
    EXPECT_STREQ(SystemInfo::GraphicsDeviceTypeName(SystemInfo::GetGraphicsDeviceType()), "Null");
    EXPECT_GE(SystemInfo::GetSupportedRenderTargetCount(), 1);
}

TEST_F(ServicesTest, LogListenersSeeMessagesAndMayLog)
{
    std::vector<std::string> heard;
    int id = Log::AddListener([&](LogLevel level, std::string_view message) {
        heard.push_back(std::string(Log::LevelName(level)) + ":" + std::string(message));
        Log::Info("from the listener"); // reaches the hook, not the listeners again
    });
    Log::Warning("careful");
    // Removed before the next message, so "after" reaches the hook but not the list.
    Log::RemoveListener(id);
    Log::Error("after");
    EXPECT_EQ(heard, (std::vector<std::string>{"warning:careful"}));
    EXPECT_EQ(CountLog(LogLevel::Info, "from the listener"), 1);
    EXPECT_EQ(CountLog(LogLevel::Error, "after"), 1);
}

TEST_F(ServicesTest, LayerNamesAreUniqueAndInRange)
{
    LayerNames::Reset();
    EXPECT_EQ(LayerNames::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerNames::NameToLayer("UIShare"), -1);
    EXPECT_TRUE(LayerNames::SetName(8, "UIShare"));
    EXPECT_EQ(LayerNames::NameToLayer("UIShare"), 8);
    EXPECT_EQ(LayerNames::LayerToName(8), "UIShare");
    EXPECT_FALSE(LayerNames::SetName(9, "UIShare")) << "one layer per name";
    // Valid layers end at 31: both 32 and -1 are rejected, and reading the name of layer 40 gives
    // an empty string.
    EXPECT_FALSE(LayerNames::SetName(32, "Far"));
    EXPECT_FALSE(LayerNames::SetName(-1, "Far"));
    EXPECT_EQ(LayerNames::LayerToName(40), "");
    // Setting an empty name frees the layer, after which its old name is no longer found.
    EXPECT_TRUE(LayerNames::SetName(8, ""));
    EXPECT_EQ(LayerNames::NameToLayer("UIShare"), -1);
    EXPECT_EQ(LayerNames::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    LayerNames::Reset();
}
