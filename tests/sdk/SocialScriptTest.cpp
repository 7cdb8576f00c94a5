// The social and ads bridges as scripts see them.

#include "orvia/sdk/AdEventListener_Lua.h"
#include "orvia/sdk/SocialTools.h"
#include "platform/ads/AdsSdk.h"
#include "platform/engine/FrameLoop.h"
#include "platform/java/JavaVM.h"
#include "platform/lua/LuaRegistry.h"
#include "tests/platform/lua/LuaTestFixture.h"

#include <algorithm>

using Ads::AdsSdk;
using Orvia::External::AdEventListener_Lua;
using Orvia::External::SocialTools;

namespace
{

// Runs Lua scripts against a server that holds the three registrations picked in SetUp. Script
// callbacks write what they receive into the Lua table seen, and Seen() brings it back to C++ as
// one string.
class SocialScriptTest : public LuaTestFixture
{
protected:
    void SetUp() override
    {
        LuaTestFixture::SetUp();
        Engine::FrameLoop::Reset();
        Java::JavaVM::Reset();
        SocialTools::ResetHandles();
        AdsSdk::Reset();
        AdEventListener_Lua::Reset();
        // The registry is filtered by name, so the scripts below depend on these three bindings
        // and not on whatever else the program registers.
        std::vector<LuaBind::RegisterFunction> mine;
        for (const auto& [name, function] : LuaBind::LuaRegistry::All())
            if (name == "RegisterSocialTools" || name == "RegisterAdEventListener" ||
                name == "RegisterFBAdSettingsNativeAccess")
                mine.push_back(function);
        // A count other than three means a registration is absent or listed twice. The fatal
        // assertion leaves SetUp, and the test framework then skips the test body.
        ASSERT_EQ(mine.size(), 3u);
        m_Server->SetRegistrations(mine);
        m_Server->Init({}, {});
        // The registrations have to be set before Init, and the state is expected to be ready
        // after a single tick.
        m_Server->Tick(0.0f);
        ASSERT_TRUE(m_Server->IsReady());
        // These globals live as long as the Lua state, so later Run calls in the same test share
        // the short names and the seen table.
        Run("SocialTools = Orvia.External.SocialTools; Ads = Orvia.External.AdEventListener_Lua; seen = {}");
    }
    void TearDown() override
    {
        // The stored callbacks hold script functions: drop them before the state goes.
        SocialTools::onFacebookLoginComplete = nullptr;
        SocialTools::onFacebookLogout = nullptr;
        SocialTools::onGoogleLoginComplete = nullptr;
        SocialTools::onGoogleLogout = nullptr;
        AdsSdk::Reset();
        AdEventListener_Lua::Reset();
        Java::JavaVM::Reset();
        Engine::FrameLoop::Reset(); // the receiver object the requests made
        LuaTestFixture::TearDown();
    }
    // An empty table joins to an empty string, so comparing with "" means that no callback ran.
    std::string Seen() { return Run("return table.concat(seen, ';')").AsString(); }
};

TEST_F(SocialScriptTest, ScriptSignInReceivesTheSixValues)
{
    // math.type tells integer from float, so the first entry shows that the status code reaches
    // Lua as an integer. The two commas at the end of the expected login entry stand for an email
    // and an avatar that arrive as empty strings, not as nil.
    Run(R"(
        SocialTools.FacebookLogin(function(code, token, id, name, email, avatar)
            seen[#seen + 1] = table.concat({math.type(code), code, token, id, name, email, avatar}, ',')
        end)
        SocialTools.GoogleLogout(function() seen[#seen + 1] = 'google out' end)
    )");
    EXPECT_TRUE(Run("return SocialTools.onFacebookLoginComplete ~= nil").AsBool());
    // No frame runs here: the queued answers go straight to the bridge in the order they were
    // sent, the login first and the logout second.
    for (const auto& m : Java::JavaVM::SentMessages())
        SocialTools::ReceiveMessage(m);
    EXPECT_EQ(Seen(), "integer,0,social-1,1000001,player,,;google out");

    // A script error inside the callback is logged; the next answer still arrives.
    Run("SocialTools.onGoogleLogout = function() seen[#seen + 1] = 'again'; error('oops') end");
    SocialTools::ReceiveMessage(R"({"op":"OnGoogleLogout"})");
    SocialTools::ReceiveMessage(R"({"op":"OnGoogleLogout"})");
    EXPECT_EQ(Seen(), "integer,0,social-1,1000001,player,,;google out;again;again");
    // One error per delivery: the callback records its entry before it raises, and it stays stored
    // after the first failure, so two messages give two entries and two errors.
    EXPECT_EQ(Messages(Engine::LogLevel::Error).size(), 2u);
}

TEST_F(SocialScriptTest, EveryAdFieldFollowsItsEventOnTheMainThread)
{
    // Each field gets a recorder that knows its own name, so an event wired to the wrong field
    // shows up in the text. Impression data arrives as userdata and is flattened to
    // unit/network/revenue, for example r/net/0.5. ipairs stops at the first nil, so a nil
    // argument would cut the entry short.
    Run(R"(
        local function rec(name)
            return function(...)
                local parts = {name}
                for _, v in ipairs({...}) do
                    if type(v) == 'userdata' then
                        v = v.adUnitIdentifier .. '/' .. v.networkName .. '/' .. v.revenue
                    end
                    parts[#parts + 1] = tostring(v)
                end
                seen[#seen + 1] = table.concat(parts, ',')
            end
        end
        for _, name in ipairs({'OnSdkInitializedEvent', 'OnBannerLoadedEvent', 'OnBannerFailedEvent',
                'OnInterstitialLoadedEvent', 'OnInterstitialFailedEvent', 'OnInterstitialDismissedEvent',
                'OnRewardedVideoLoadedEvent', 'OnRewardedVideoFailedEvent', 'OnRewardedVideoFailedToPlayEvent',
                'OnRewardedVideoClosedEvent', 'OnImpressionTrackedEvent', 'OnImpressionTrackedEventBg'}) do
            Ads[name] = rec(name)
        end
        Ads.OnEnable()
    )");
    EXPECT_EQ(AdsSdk::ListenerCount(), 12u);
    // Eleven simulated events give twelve entries, because one tracked impression reaches both
    // OnImpressionTrackedEvent and OnImpressionTrackedEventBg.
    auto raiseAll = [] {
        using S = AdsSdk::Simulate;
        S::SdkInitialized("key");
        S::BannerLoaded("b", 50.5f);
        S::BannerFailed("b", "no fill");
        S::InterstitialLoaded("i");
        S::InterstitialFailed("i", "timeout");
        S::InterstitialDismissed("i");
        S::RewardedVideoLoaded("r");
        S::RewardedVideoFailed("r", "no fill");
        S::RewardedVideoFailedToPlay("r", "expired");
        S::RewardedVideoClosed("r");
        Ads::ImpressionData data;
        data.adUnitIdentifier = "r";
        data.networkName = "net";
        data.revenue = 0.5;
        S::TrackImpression("r", data);
        // Work queued for the main thread runs in this frame, so it must come before seen is read.
        Engine::FrameLoop::RunFrame();
    };
    raiseAll();
    EXPECT_EQ(Seen(), "OnSdkInitializedEvent,key;OnBannerLoadedEvent,b,50.5;OnBannerFailedEvent,b,no fill;"
                      "OnInterstitialLoadedEvent,i;OnInterstitialFailedEvent,i,timeout;"
                      "OnInterstitialDismissedEvent,i;OnRewardedVideoLoadedEvent,r;"
                      "OnRewardedVideoFailedEvent,r,no fill;OnRewardedVideoFailedToPlayEvent,r,expired;"
                      "OnRewardedVideoClosedEvent,r;OnImpressionTrackedEvent,r,r/net/0.5;"
                      "OnImpressionTrackedEventBg,r,r/net/0.5");
    // Nothing was refused for running off the main thread.
    EXPECT_TRUE(Messages(Engine::LogLevel::Error).empty());

    // The fields keep their recorders, which look up the global seen on each call. An event that
    // still got through after OnDisable would therefore land in the new table.
    Run("Ads.OnDisable(); seen = {}");
    EXPECT_EQ(AdsSdk::ListenerCount(), 0u);
    raiseAll();
    EXPECT_EQ(Seen(), "");
}

TEST_F(SocialScriptTest, AdvertiserTrackingOnlyLogs)
{
    for (const char* value : {"true", "false"})
    {
        m_Log.clear();
        Run(std::string("Orvia.External.FBAdSettingsNativeAccess.SetAdvertiserTrackingEnabled(") + value + ")");
        ASSERT_EQ(m_Log.size(), 2u);
        EXPECT_EQ(m_Log[0],
                  std::make_pair(Engine::LogLevel::Info,
                                 std::string("Trying to set setAdvertiserTrackingEnabled value on Facebook.")));
        EXPECT_EQ(m_Log[1],
                  std::make_pair(Engine::LogLevel::Warning, std::string("This method only works on real iOS device.")));
    }
    EXPECT_TRUE(Java::JavaVM::Calls().empty());
    EXPECT_EQ(AdsSdk::ListenerCount(), 0u);
}

} // namespace
