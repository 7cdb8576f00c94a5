// The SDK bridge as scripts see it: requests with Lua callbacks answered in a later frame,
// events assigned from scripts, tables for maps, and the unhandled messages as plain tables.

#include "orvia/reset/FrameworkReset.h"
#include "orvia/sdk/JsonLua.h"
#include "orvia/sdk/OrviaSDK.h"
#include "orvia/sdk/OrviaSDKReceiver.h"
#include "orvia/sdk/OrviaSDKUtil.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SettingsStore.h"
#include "platform/java/JavaMessage.h"
#include "platform/java/JavaVM.h"
#include "platform/java/SimulatedDevice.h"
#include "platform/lua/LuaRegistry.h"
#include "tests/platform/lua/LuaTestFixture.h"

#include <filesystem>
#include <unistd.h>

using Orvia::External::OrviaSDK;
using Orvia::External::OrviaSDKReceiver;

namespace
{

// Runs Lua chunks against the SDK bridge and checks what the scripts receive and what reaches the
// simulated Java side. Setup clears the static state, then starts the fixture's server with the
// bridge's registrations and a script-side recorder. Requests only queue their answers, so a test
// normally runs a chunk, runs one frame to deliver, then drains the recorder and compares the
// text. Script errors raised inside callbacks show up in the captured log, while errors raised
// directly by a call are caught as text. Teardown must release the script functions held by the
// static events while the Lua state still exists.
class OrviaSDKScriptTest : public LuaTestFixture
{
protected:
    void SetUp() override
    {
        LuaTestFixture::SetUp();
        Engine::FrameLoop::Reset();
        // The process id and test name keep test processes running side by side from sharing a
        // settings folder.
        m_Settings =
            std::filesystem::temp_directory_path() / ("orvia-sdk-script-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Settings);
        Engine::SettingsStore::SetFolder(m_Settings.string());
        Java::JavaVM::Reset();
        Orvia::FrameworkReset::Run();
        std::vector<LuaBind::RegisterFunction> mine;
        // Other registrations stay out of the server. If either name is missing from the registry,
        // the count check below stops the test before any script runs.
        for (const auto& [name, function] : LuaBind::LuaRegistry::All())
            if (name == "RegisterOrviaSDK" || name == "RegisterJavaArgs")
                mine.push_back(function);
        ASSERT_EQ(mine.size(), 2u);
        m_Server->SetRegistrations(mine);
        m_Server->Init({}, {});
        m_Server->Tick(0.0f);
        ASSERT_TRUE(m_Server->IsReady());
        // rec looks up the global seen on each call, so callbacks registered earlier write into
        // the new table after Seen() replaces it.
        Run("SDK = Orvia.External.OrviaSDK; seen = {}; function rec(s) seen[#seen + 1] = s end");
    }
    void TearDown() override
    {
        // The events hold script functions: drop them before the state goes.
        Orvia::FrameworkReset::Run();
        Java::JavaVM::Reset();
        Engine::FrameLoop::Reset();
        // Once-only events leave marks in the settings; one that stayed would keep an event of the
        // same name from being sent in a later test.
        Engine::SettingsStore::DeleteAll();
        std::filesystem::remove_all(m_Settings);
        LuaTestFixture::TearDown();
    }
    // Joins the records in arrival order and then starts an empty table, so an expectation covers
    // just what came since the previous call.
    std::string Seen()
    {
        std::string out = Run("return table.concat(seen, ';')").AsString();
        Run("seen = {}");
        return out;
    }

    std::filesystem::path m_Settings;
};

TEST_F(OrviaSDKScriptTest, ScriptRequestsGetTheirAnswersInALaterFrame)
{
    Run(R"(
        SDK.Login(function(sso, person, name, id, isNew)
            rec(table.concat({'login', name, id, tostring(isNew)}, ','))
        end, function(code, msg) rec('error ' .. code) end)
        SDK.GetServerList(function(list)
            local s = list[1]
            rec(#list .. ' ' .. s.serverName .. ' ' .. s.serverPort .. ' ' .. tostring(s.inited))
        end)
        SDK.Android.SMSPay('Gems', 'g1', 6, function() rec('sms ok') end, function(code, msg) rec('sms ' .. code .. ' ' .. msg) end, nil)
        SDK.Purchase('p1', 'Gems', 'o-1', 99, nil, nil, function(money, order, history, coins)
            rec(table.concat({'paid', money, order, history, coins}, ','))
        end)
        SDK.IOS.Purchase('p', 'o-9', 1, nil, function(code, msg, order) rec('ios ' .. code .. ' ' .. order) end, nil)
    )");
    // The iOS purchase calls its error callback before returning, so its record is there before
    // any frame has run. The other four requests are still waiting.
    EXPECT_EQ(Seen(), "ios -2147483648 o-9");
    Engine::FrameLoop::RunFrame();
    // Answers come in the order of the requests. Money crosses as a float, hence 99.0 rather than
    // 99, and the coins are ten times that. The SMS payment fails because the simulated device has
    // no SIM card.
    EXPECT_EQ(Seen(), "login,player,1000001,false;1 Orvia 9000 true;sms -1 no SIM card;paid,99.0,o-1,H1,990.0");
    // The login callback was used up by its answer, and the SMS success callback was retired by
    // the error, although it never ran.
    EXPECT_EQ(Run("return SDK.onLoginSuccess:Count() + SDK.onSMSPaySuccess:Count()").AsInteger(), 0);

    // An error inside a callback is logged with its traceback; the other answers still arrive.
    Run(R"(
        SDK.onLogout = function() error('logout broke on purpose') end
        SDK.onLogout:Add(function() rec('logout') end)
        SDK.Logout(nil)
    )");
    // The flag is set by the request itself; the logout listeners have to wait for the next frame.
    EXPECT_TRUE(Run("return SDK.m_LoggedOut").AsBool());
    Engine::FrameLoop::RunFrame();
    EXPECT_EQ(Seen(), "logout");
    auto errors = Messages(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_CONTAINS(errors[0], "logout broke on purpose");
    EXPECT_CONTAINS(errors[0], "stack traceback");
}

TEST_F(OrviaSDKScriptTest, UnhandledMessagesArriveAsTables)
{
    Run(R"(
        SDK.onReceiveUnhandledMessage = function(op, data)
            rec(op .. ' ' .. math.type(data.gift) .. ' ' .. data.items[2] .. ' ' .. tostring(data.none) .. ' ' ..
                tostring(data.nested.ok))
        end
    )");
    // This message has no "items", so data.items[2] indexes nil and raises an error inside the
    // listener.
    Java::JavaMessage("Bonus").Number("gift", int64_t(3)).Send();
    Java::JavaVM::SendToReceiver(R"({"op":"Bonus","gift":3,"items":["a","b"],"none":null,"nested":{"ok":true}})");
    // Both messages were sent before this call and are still delivered by the frame that follows.
    OrviaSDKReceiver::Ensure();
    Engine::FrameLoop::RunFrame();
    // A whole JSON number becomes a Lua integer, arrays count from 1 so items[2] is "b", null
    // reads as nil, and nested objects become tables.
    EXPECT_EQ(Seen(), "Bonus integer b nil true");
    EXPECT_EQ(Messages(Engine::LogLevel::Error).size(), 1u); // the first lacks "items": the listener's error

    // The standard handler serves the secondary messages once a request installed it.
    Run(R"(
        SDK.onReceiveUnhandledMessage = nil
        SDK.Share('t', 'c', 'u', function(done) rec('shared ' .. tostring(done)) end)
        SDK.GetReviewsAmount(5, 42, 'ann', 'app', 'key', 'icon', 'pid', function(n, item) rec('reviews ' .. n .. ' ' .. item) end)
        SDK.ReceiveUnhandledMessage('ReviewClick', {tag = 't', userName = 'bob', userId = '77'})
        SDK.onReviewClick = function(tag, name, id) rec(tag .. name .. math.type(id) .. id) end
        SDK.ReceiveUnhandledMessage('ReviewClick', {tag = 't', userName = 'bob', userId = '77'})
    )");
    Engine::FrameLoop::RunFrame();
    // The first ReviewClick had no listener and left no record. The second ran its listener inside
    // the chunk, with the text '77' turned into an integer, so it precedes the two answers that
    // waited for the frame.
    EXPECT_EQ(Seen(), "tbobinteger77;shared true;reviews 0 5");
    // A value that can't be read as a number raises an error in the calling script, and the text
    // names the offending key.
    EXPECT_NE(Fail("SDK.onReview = rec; SDK.ReceiveUnhandledMessage('Review', {amount = 'lots'})").find("\"amount\""),
              std::string::npos);
}

TEST_F(OrviaSDKScriptTest, TablesBecomeJavaMaps)
{
    Run(R"(
        SDK.SubmitRoleInfo(Orvia.External.GamePhase.CreateRole, 'r1', 'Ann', 5, 1700000000123)
        SDK.SubmitRoleInfo(Orvia.External.GamePhase.EnterGame, 'r1', 'Ann', '5', 0, {vip = 2, [3] = true})
        SDK.TrackEvent('level_up', {level = 3, ratio = 0.5, boss = 'owl', done = true, big = 1 << 40, w = Java.Short(2)})
        SDK.TrackEvent('nothing', nil)
        SDK.GetSubsPurchases(nil)
        SDK.GetSubsPurchases({sku = 'gold'})
    )");
    auto roles = Java::JavaVM::CallsTo("SubmitRoleInfo");
    ASSERT_EQ(roles.size(), 2u);
    EXPECT_EQ(roles[0].args[0].AsString(), "createRole");
    // The script passed the number 5 here and the string '5' in the other call; Java takes the
    // level as text.
    EXPECT_EQ(roles[0].args[3].AsString(), "5");
    EXPECT_EQ(roles[0].args[4].AsLong(), 1700000000123LL);
    // Leaving out the extra table sends an empty map, not a null.
    EXPECT_TRUE(roles[0].args[5].AsObject().Entries().empty());
    std::map<std::string, std::string> data;
    for (const auto& [k, v] : roles[1].args[5].AsObject().Entries())
        data[k.AsString()] = v.AsString();
    // Keys and values both become strings: the number key 3 turns into "3" and true into "true".
    // Collecting them in a sorted map makes the comparison independent of Lua's table order.
    EXPECT_EQ(data, (std::map<std::string, std::string>{{"vip", "2"}, {"3", "true"}}));

    // A reference to the live list, so the count checked further down includes events sent later.
    auto& tracked = Java::SimulatedDevice::State().trackedEvents;
    ASSERT_EQ(tracked.size(), 1u);
    std::map<std::string, std::string> kinds;
    for (const auto& [k, v] : tracked[0].second.Entries())
        kinds[k.AsString()] = v.Kind() == Java::JKind::String
                                  ? "String " + v.AsString()
                                  : v.AsObject().GetClassName() + " " + v.AsObject().BoxedValue().ToString();
    // Lua integers are boxed by size: 3 fits an Integer, while 1 << 40 is 1099511627776 and needs
    // a Long. Java.Short overrides that choice, and floats go as Double.
    EXPECT_EQ(kinds, (std::map<std::string, std::string>{{"level", "java.lang.Integer 3"},
                                                         {"ratio", "java.lang.Double 0.5"},
                                                         {"boss", "String owl"},
                                                         {"done", "java.lang.Boolean true"},
                                                         {"big", "java.lang.Long 1099511627776"},
                                                         {"w", "java.lang.Short 2"}}));
    bool logged = false;
    for (const auto& [level, message] : m_Log)
        logged |= level == Engine::LogLevel::Info && message == "EventArgs:level = 3(integer)";
    EXPECT_TRUE(logged);
    // The call with nil never reaches Java; the one with a table does.
    EXPECT_EQ(Java::JavaVM::CallsTo("GetSubsPurchases").size(), 1u);

    EXPECT_NE(Fail("SDK.TrackEvent('e', 5)").find("table expected"), std::string::npos);

    // A once-only event is sent, logged and stored once.
    m_Log.clear();
    Run("SDK.TrackEventOnce('first_launch', {day = 1}); SDK.TrackEventOnce('first_launch', {day = 1})");
    // One event from before plus one from the pair of calls; a repeat that got through would make
    // it three.
    EXPECT_EQ(tracked.size(), 2u);
    EXPECT_EQ(Messages(Engine::LogLevel::Info), (std::vector<std::string>{"EventArgs:day = 1(integer)"}));
    EXPECT_TRUE(OrviaSDK::IsTrackedOnce("first_launch"));
}

} // namespace
