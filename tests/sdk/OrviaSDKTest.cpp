// The SDK bridge calls: what reaches Java, the one-shot callback groups, analytics maps and the
// once-only events, and the empty answers where no Java side exists.

#include "tests/sdk/SdkFixture.h"

#include "platform/java/JavaConfig.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaMessage.h"
#include "platform/java/SimulatedDevice.h"
#include "platform/java/SimulatedPublisherSdk.h"

#include <functional>

using Orvia::External::GamePhase;
using Orvia::External::OrviaSDK;
using Orvia::External::Server;
using Orvia::External::SimCardType;
using namespace Java;

namespace
{

// Calls the bridge from C++ and compares what the simulated Java VM recorded, or what the
// callbacks received. Recorded calls are flattened to text, with arguments joined by '|', so a
// whole call can be checked as one string. Answers are queued as messages, either by the simulated
// SDK or by the test itself, and reach the callbacks when Deliver() runs. Events, the logged-out
// flag and the messaging probe are static and outlive a single call, so many checks count
// listeners or clear the recorded calls first to isolate a step.
std::string Args(const std::vector<JValue>& args)
{
    std::string out;
    for (const JValue& a : args)
        out += (out.empty() ? "" : "|") + a.ToString();
    return out;
}

class OrviaSDKTest : public SdkFixture
{
protected:
    // The one call of a method, as "Class.method(args)" with the class's simple name.
    static std::string Only(std::string_view method)
    {
        // Any count other than one comes back as text such as "2 calls of Exit", which makes the
        // failed comparison readable and keeps calls[0] from being read on an empty list.
        auto calls = JavaVM::CallsTo(method);
        if (calls.size() != 1)
            return std::to_string(calls.size()) + " calls of " + std::string(method);
        const CallRecord& c = calls[0];
        // For a name without a dot, rfind gives npos and adding 1 wraps to 0, so the whole name is
        // kept.
        std::string cls = c.className.substr(c.className.rfind('.') + 1);
        // What follows ')' in a JNI signature is the return type, so a void method ends in V.
        return cls + "." + c.method + "(" + Args(c.args) + ")" + c.signature.substr(c.signature.find(')') + 1);
    }
    // Stops the simulated SDK from answering requests, so that the messages delivered are the ones
    // the test sends.
    static void Quiet() { SimulatedPublisherSdk::State().autoAnswer = false; }
};

TEST_F(OrviaSDKTest, CallsReachTheirJavaTargetWithTheirArguments)
{
    using A = OrviaSDK::Android;
    // The call is stored as a function because it must run inside the loop, after the record has
    // been cleared.
    struct Case
    {
        std::function<void()> call;
        const char* method;
        const char* expected;
    };
    Quiet();
    // Several rows pin arguments that change on the way. Purchase moves the order id to the end,
    // adds 10 after the price and doesn't pass on the 3; OpenStore drops its id; the review calls
    // keep four of their values; true becomes 1 for SetCommentAdVisible; 0xff00 arrives as 65280.
    // Exit without button texts sends two empty strings and false.
    const Case cases[] = {
        {[] { OrviaSDK::Login("ann", "pw", nullptr, nullptr); }, "LoginWithPWD", "OrviaSDK.LoginWithPWD(ann|pw)V"},
        {[] { OrviaSDK::BindAccount("ann", "bob", "pw2", nullptr, nullptr); }, "BindAccount",
         "OrviaSDK.BindAccount(ann|bob|pw2)V"},
        {[] { OrviaSDK::Purchase("p1", "Gems", "o-1", 99, 3, nullptr, nullptr, nullptr); }, "Purchase",
         "OrviaSDK.Purchase(p1|Gems|99|10|o-1)V"},
        {[] { OrviaSDK::InitServer("s9", nullptr); }, "InitServer", "OrviaSDK.InitServer(s9)V"},
        {[] {
             // The ids travel as a single argument: three separate ones would have been printed as
             // a|b|c.
             OrviaSDK::GetInfoWithProductids(nullptr, {"a", "b", "c"});
         },
         "GetInfoWithProductids", "OrviaSDK.GetInfoWithProductids(a,b,c)V"},
        {[] { OrviaSDK::OpenStore("123"); }, "OpenStore", "OrviaSDK.OpenStore()V"},
        {[] { OrviaSDK::OpenApp("ios-id", "com.x", "x", "https://x"); }, "OpenApp",
         "OrviaSDK.OpenApp(com.x|x|https://x)V"},
        {[] { OrviaSDK::OpenHelp("app", "en", "r1", "Ann", "7", nullptr); }, "OpenHelp",
         "OrviaSDK.OpenHelp(app|en|r1|Ann|7)V"},
        {[] { A::Exit("Bye", "Quit?"); }, "Exit", "OrviaSDK.Exit(Bye|Quit?|||false)V"},
        {[] { A::Exit("Bye", "Quit?", "Yes", "No", true); }, "Exit", "OrviaSDK.Exit(Bye|Quit?|Yes|No|true)V"},
        {[] { A::SMSPay("Gems", "g1", 6, nullptr, nullptr, nullptr); }, "SMSPay", "OrviaSDK.SMSPay(Gems|g1|6)V"},
        {[] { OrviaSDK::GetReviewsAmount(5, 42, "ann", "app", "key", "icon", "pid", nullptr); }, "GetReviewsAmount",
         "MainActivity.GetReviewsAmount(5|ann|42|icon)V"},
        {[] { OrviaSDK::HideMyReviews(true, 42, "ann", "app", "key", "icon", "pid"); }, "HideMyReviews",
         "MainActivity.HideMyReviews(true|ann|42|icon)V"},
        {[] { OrviaSDK::SetCommentAdVisible(true); }, "SetCommentAdVisible", "MainActivity.SetCommentAdVisible(1)V"},
        {[] { OrviaSDK::SetReviewUserInfo(2, 30, "Ed", 0xff00); }, "SetReviewUserInfo",
         "MainActivity.SetReviewUserInfo(2|30|Ed|65280)V"},
        {[] { OrviaSDK::TrackPurchaseEvent(1.5f, "gem", "g1", "USD"); }, "TrackPurchaseEvent",
         "MainActivity.TrackPurchaseEvent(1.5|gem|g1|USD)V"},
        {[] { OrviaSDK::GoogleWebLogin("https://login", nullptr, nullptr); }, "GoogleWebLogin",
         "MainActivity.GoogleWebLogin(https://login)V"},
        {[] { A::IncrementAchievements("ach", 3); }, "IncrementAchievements",
         "MainActivity.IncrementAchievements(ach|3)V"},
    };
    for (const Case& c : cases)
    {
        // Exit appears twice in the table; without clearing, its second row would find two calls
        // and fail.
        JavaVM::ClearCalls();
        c.call();
        EXPECT_EQ(Only(c.method), c.expected);
    }
    // Typed arguments: the price and app rate are Java ints, the role's time a long.
    JavaVM::ClearCalls();
    OrviaSDK::Purchase("p1", "Gems", "o-1", 99, nullptr, nullptr, nullptr);
    // JNI looks methods up by their exact signature, so a long in place of either int would ask
    // for a different Java method.
    EXPECT_EQ(JavaVM::CallsTo("Purchase")[0].signature, "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;)V");
}

TEST_F(OrviaSDKTest, RoleReportsNameThePhaseAndAlwaysSendAMap)
{
    // The last two values, 0 and 7, lie outside the named phases and are cast in on purpose to
    // reach the "unknown" fallback.
    const std::pair<int32_t, const char*> phases[] = {
        {1, "enterServer"}, {2, "createRole"}, {3, "upgrade"}, {0, "unknown"}, {7, "unknown"}};
    for (const auto& [phase, name] : phases)
    {
        JavaVM::ClearCalls();
        OrviaSDK::SubmitRoleInfo(static_cast<GamePhase>(phase), "r1", "Ann", "5", 1700000000123LL);
        auto calls = JavaVM::CallsTo("SubmitRoleInfo");
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].args.size(), 6u);
        EXPECT_EQ(calls[0].args[0].AsString(), name);
        EXPECT_EQ(calls[0].args[4].Kind(), JKind::Long);
        // This value is too large for 32 bits, so a narrowing on the way would change it.
        EXPECT_EQ(calls[0].args[4].AsLong(), 1700000000123LL);
        JObject map = calls[0].args[5].AsObject();
        // No extra data was given, yet Java must receive a real, empty HashMap rather than null.
        ASSERT_TRUE(map);
        EXPECT_EQ(map.GetClassName(), "java.util.HashMap");
        EXPECT_TRUE(map.Entries().empty());
    }
    JavaVM::ClearCalls();
    OrviaSDK::SubmitRoleInfo(GamePhase::UpdateRole, "r1", "Ann", "6", 0, {{"vip", "2"}, {"guild", "Owls"}});
    auto entries = JavaVM::CallsTo("SubmitRoleInfo")[0].args[5].AsObject().Entries();
    ASSERT_EQ(entries.size(), 2u);
    // vip comes before guild although it sorts after it, so the entries keep the order in which
    // they were given.
    EXPECT_EQ(entries[0].first.AsString() + "=" + entries[0].second.AsString(), "vip=2");
    EXPECT_EQ(entries[1].second.Kind(), JKind::String);
    auto put = JavaVM::CallsTo("put");
    ASSERT_FALSE(put.empty());
    // Role data is put with String parameters, whereas the analytics map uses the Object form
    // because its values are boxed by type.
    EXPECT_EQ(put.back().signature, "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
}

TEST_F(OrviaSDKTest, ALoginAfterLogoutSwitchesAccountUntilTheNextLoginSuccess)
{
    OrviaSDK::Login(nullptr, nullptr);
    OrviaSDK::Logout(nullptr);
    EXPECT_TRUE(OrviaSDK::m_LoggedOut);
    // With the flag set by the logout, the same call that sent "Login" at first now sends
    // "SwitchAccount".
    OrviaSDK::Login(nullptr, nullptr);
    // This overload goes to LoginWithUUID even while the flag is still set.
    OrviaSDK::Login(true, nullptr, nullptr);
    std::vector<std::string> methods;
    for (const CallRecord& c : JavaVM::Calls())
        methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"Login", "Logout", "SwitchAccount", "LoginWithUUID"}));

    Deliver(); // the answers, "LoginSuccess" among them
    // The flag stayed set through both later logins and is cleared when the success is delivered,
    // not when a login is requested.
    EXPECT_FALSE(OrviaSDK::m_LoggedOut);
    JavaVM::ClearCalls();
    OrviaSDK::Login(nullptr, nullptr);
    EXPECT_EQ(JavaVM::Calls().at(0).method, "Login");
}

TEST_F(OrviaSDKTest, EachRequestsCallbacksFireOnceAndTheFirstAnswerRetiresTheGroup)
{
    Quiet();
    std::vector<std::string> seen;
    // Builds a callback that tags its record with who, copied into the closure, so that two
    // waiting requests can be told apart in seen.
    auto success = [&seen](const char* who) {
        return OrviaSDK::LoginSuccessDelegate(
            [&seen, who](std::string, std::string, std::string userName, std::string, bool isNew) {
                seen.push_back(std::string(who) + " ok " + userName + (isNew ? " new" : ""));
            });
    };
    auto error = [&seen](const char* who) {
        return OrviaSDK::ErrorDelegate([&seen, who](int32_t code, std::string msg) {
            seen.push_back(std::string(who) + " error " + std::to_string(code) + " " + msg);
        });
    };
    // A listener of the scripts' own stays through every answer.
    OrviaSDK::onLoginSuccess.Add(
        [&seen](std::string, std::string, std::string, std::string, bool) { seen.push_back("listener"); });
    OrviaSDK::Login(success("first"), error("first"));
    OrviaSDK::Login(success("second"), error("second"));
    // The scripts' own listener plus one callback from each of the two logins.
    EXPECT_EQ(OrviaSDK::onLoginSuccess.Count(), 3u);

    auto loginError = JavaMessage("LoginError").Number("retCode", int64_t(1001)).Text("retMsg", "bad");
    auto loginSuccess = JavaMessage("LoginSuccess")
                            .Text("tarvosso", "t")
                            .Text("tarvoperson", "p")
                            .Text("userName", "ann")
                            .Text("userId", "1")
                            .Text("isNew", "true");
    // Both messages are queued before delivery and handled in this order, so the error has already
    // retired the two success callbacks when the success is read.
    loginError.Send();
    loginSuccess.Send();
    Deliver();
    // Both waiting requests took the first answer; the later success reached the listener only.
    EXPECT_EQ(seen, (std::vector<std::string>{"first error 1001 bad", "second error 1001 bad", "listener"}));
    // Just the listener added directly remains; callbacks that came with a request are gone,
    // whether they ran or not.
    EXPECT_EQ(OrviaSDK::onLoginSuccess.Count(), 1u);
    EXPECT_EQ(OrviaSDK::onLoginError.Count(), 0u);

    // A purchase registers only the callbacks it was given: an error leaves its success waiting.
    seen.clear();
    OrviaSDK::Purchase("p", "Gems", "o-1", 1, nullptr, nullptr,
                       [&seen](float money, std::string order, std::string, float) {
                           seen.push_back("paid " + order + " " + std::to_string(int(money)));
                       });
    // Nothing was registered for errors, so this retires nothing. The payment of 4 then uses up
    // the success callback, and the payment of 5 for o-2 finds nobody waiting.
    JavaMessage("PurchaseError").Text("retMsg", "declined").Text("partnersOrderId", "o-1").Send();
    JavaMessage("PurchaseSuccess").Number("money", 4.0).Text("partnersOrderId", "o-1").Text("historyId", "h").Send();
    JavaMessage("PurchaseSuccess").Number("money", 5.0).Text("partnersOrderId", "o-2").Text("historyId", "h").Send();
    Deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"paid o-1 4"}));

    // The SMS triple always registers all three: a cancel retires the success callback.
    seen.clear();
    OrviaSDK::Android::SMSPay(
        "Gems", "g1", 6, [&seen](std::string, std::string) { seen.push_back("sms ok"); }, nullptr, nullptr);
    // The cancel callback passed was null, yet an entry is registered: it is what lets a cancel
    // retire the rest of the group.
    EXPECT_EQ(OrviaSDK::onSMSPayCancel.Count(), 1u);
    JavaMessage("SMSPayCancel").Send();
    JavaMessage("SMSPaySuccess").Text("itemCode", "g1").Text("channel", "c").Send();
    Deliver();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(OrviaSDK::onSMSPaySuccess.Count(), 0u);
}

TEST_F(OrviaSDKTest, ARequestThatJavaRefusesPropagatesAndRegistersNothing)
{
    // Plans an exception for this method. It stays in force until the answers are cleared.
    JavaVM::Throw(JavaConfig::SdkClass("OrviaSDK"), "GetServerList", "java.lang.IllegalStateException", "not ready");
    int calls = 0;
    EXPECT_THROW(OrviaSDK::GetServerList([&calls](std::vector<Server>) { ++calls; }), JavaException);
    // A callback left behind by the failed request would be called with the answer to the next
    // one.
    EXPECT_EQ(OrviaSDK::onGetServerList.Count(), 0u);
    JavaVM::ClearAnswers();
    // The two callbacks add different amounts, 1 for the refused request and 10 per server for
    // this one. With one server in the list, 10 means this one ran alone, and 11 would mean both
    // did.
    OrviaSDK::GetServerList([&calls](std::vector<Server> list) { calls += 10 * int(list.size()); });
    Deliver();
    EXPECT_EQ(calls, 10); // only the second request's callback, with the simulated list of one
}

TEST_F(OrviaSDKTest, TheIosPurchaseFailsAtOnce)
{
    std::vector<std::string> seen;
    OrviaSDK::IOS::Purchase(
        "p", "o-7", 1, nullptr,
        [&seen](int32_t code, std::string msg, std::string order) {
            seen.push_back(std::to_string(code) + "|" + msg + "|" + order);
        },
        [&seen](float, std::string, std::string, float) { seen.push_back("paid"); });
    // No Deliver() is needed: the error callback has run by the time Purchase returns, with the
    // lowest 32-bit value as code, an empty message and the order id passed through.
    EXPECT_EQ(seen, (std::vector<std::string>{"-2147483648||o-7"}));
    EXPECT_EQ(OrviaSDK::onPurchaseSuccess.Count(), 0u); // retired with the group
    // The failure is produced without asking Java for anything.
    EXPECT_TRUE(JavaVM::CallsTo("Purchase").empty());
}

TEST_F(OrviaSDKTest, AnalyticsValuesAreBoxedByType)
{
    JObject dummy = JavaVM::New("java.lang.Object");
    // One value of each kind, in a fixed order that the checks below rely on when they read
    // entries by position.
    OrviaSDK::TrackEvent("level_up", OrviaSDK::EventValues{{"s", JValue(int16_t(2))},
                                                           {"level", JValue(int32_t(3))},
                                                           {"gold", JValue(int64_t(1) << 40)},
                                                           {"f", JValue(0.5f)},
                                                           {"d", JValue(0.25)},
                                                           {"b", JValue(true)},
                                                           {"none", JValue()},
                                                           {"name", JValue("Ann")},
                                                           {"obj", JValue(dummy)}});
    auto& tracked = SimulatedDevice::State().trackedEvents;
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].first, "level_up");
    std::vector<std::string> kinds;
    for (const auto& [key, value] : tracked[0].second.Entries())
        kinds.push_back(key.AsString() + ":" +
                        (value.Kind() == JKind::String ? "String" : value.AsObject().GetClassName()));
    // Numbers keep their width, so the int16 becomes a Short and isn't widened to Integer. An
    // empty value is sent as a plain java.lang.Object instead of null, and an arbitrary Java
    // object goes as a String.
    EXPECT_EQ(kinds, (std::vector<std::string>{"s:java.lang.Short", "level:java.lang.Integer", "gold:java.lang.Long",
                                               "f:java.lang.Float", "d:java.lang.Double", "b:java.lang.Boolean",
                                               "none:java.lang.Object", "name:String", "obj:String"}));
    EXPECT_EQ(tracked[0].second.Entries()[1].second.AsObject().BoxedValue().AsInt(), 3);
    // Every value passes through the Object form of put, which accepts boxed numbers and strings
    // alike.
    EXPECT_EQ(JavaVM::CallsTo("put").back().signature, "(Ljava/lang/String;Ljava/lang/Object;)Ljava/lang/Object;");

    // Without a value map the event is dropped before Java is called, unlike a role report, which
    // sends an empty map in that case.
    OrviaSDK::TrackEvent("nothing", std::nullopt);
    EXPECT_EQ(tracked.size(), 1u);
    EXPECT_TRUE(JavaVM::CallsTo("TrackEvent").size() == 1);
}

TEST_F(OrviaSDKTest, OnceOnlyEventsGoOutOnceAndAreMarkedOnlyAfterTheySent)
{
    OrviaSDK::EventValues values{{"level", JValue(int32_t(1))}};
    OrviaSDK::TrackEventOnce("tutorial", values);
    OrviaSDK::TrackEventOnce("tutorial", values);
    // The second call finds the mark left by the first and stops before Java.
    EXPECT_EQ(JavaVM::CallsTo("TrackEvent").size(), 1u);
    EXPECT_EQ(Engine::SettingsStore::GetInt("AppsFlyer_tutorial"), 1);
    // Rereading the store shows that the mark was written out and not merely held in memory, so
    // the event stays silent after a restart too.
    Engine::SettingsStore::Reload(); // it was saved
    EXPECT_EQ(Engine::SettingsStore::GetInt("AppsFlyer_tutorial"), 1);

    JavaVM::Throw(JavaConfig::ActivityClass(), "TrackEventFB", "java.lang.RuntimeException", "offline");
    EXPECT_THROW(OrviaSDK::TrackEventFBOnce("open"), JavaException);
    // The mark is set after the Java call returns. Set earlier, it would lose the event for good
    // when the send fails.
    EXPECT_FALSE(Engine::SettingsStore::HasKey("FB_open"));
    JavaVM::ClearAnswers();
    OrviaSDK::TrackEventFBOnce("open");
    OrviaSDK::TrackEventFBOnce("open");
    // Three tries reach two calls: the one that threw, the one that was sent, and a third stopped
    // by the mark.
    EXPECT_EQ(JavaVM::CallsTo("TrackEventFB").size(), 2u); // the failed try and one that went out
    EXPECT_EQ(Engine::SettingsStore::GetInt("FB_open"), 1);
}

TEST_F(OrviaSDKTest, RemoteMessagesNeedTheMessagingServiceProbedOnce)
{
    OrviaSDK::SetRemoteMessageEnabled(false);
    // The result of the probe is kept: 1 when the messaging class was found, -1 when it was not.
    EXPECT_EQ(OrviaSDK::s_HasMessagingService, 1);
    EXPECT_FALSE(SimulatedPublisherSdk::State().remoteMessageEnabled);

    // The 1 remembered from above has to be dropped first, or removing the class would go
    // unnoticed.
    OrviaSDK::ResetForTests();
    JavaVM::RemoveClass(JavaConfig::SdkClass("MessagingService"));
    JavaVM::ClearCalls();
    OrviaSDK::SetRemoteMessageEnabled(true);
    OrviaSDK::SetRemoteMessageEnabled(true);
    EXPECT_EQ(OrviaSDK::s_HasMessagingService, -1);
    // When the class is missing, the request is skipped quietly: neither call reaches Java or
    // throws.
    EXPECT_TRUE(JavaVM::CallsTo("SetRemoteMessageEnabled").empty());
}

TEST_F(OrviaSDKTest, ValuesComeBackFromJavaAndTheFacebookInfoAtOnce)
{
    // The simulated state is set by hand so that the values read back can't be mistaken for the
    // empty results returned without Java.
    SimulatedPublisherSdk::State().sdkLang = "fr";
    SimulatedPublisherSdk::State().indulgeTime = 90;
    SimulatedPublisherSdk::State().simCardType = 2;
    SimulatedDevice::State().facebookUserName = "Ann";
    SimulatedDevice::State().facebookUserPhoto = "https://photo";
    SimulatedDevice::State().installedApps.insert("com.x");
    EXPECT_EQ(OrviaSDK::GetSDKLang(), "fr");
    EXPECT_EQ(OrviaSDK::GetIndulgeTime(), 90);
    EXPECT_EQ(OrviaSDK::Android::GetSimCardType(), SimCardType::CHINAUNICOM);
    EXPECT_TRUE(OrviaSDK::IsAppInstalled("com.x"));
    EXPECT_FALSE(OrviaSDK::IsAppInstalled("com.y"));

    std::string info;
    OrviaSDK::GetFacebookUserName([&info](std::string name, std::string photo) { info = name + " " + photo; });
    // The callback has already run here, before any delivery, so this answer doesn't travel
    // through the message queue.
    EXPECT_EQ(info, "Ann https://photo");
    EXPECT_EQ(OrviaSDK::onReceiveUnhandledMessage.Count(), 1u); // the standard handler, installed once
    OrviaSDK::Share("t", "c", "u", nullptr);
    // The second request finds the handler in place and adds no other; a duplicate would process
    // each secondary message twice.
    EXPECT_EQ(OrviaSDK::onReceiveUnhandledMessage.Count(), 1u);
}

TEST_F(OrviaSDKTest, WithoutJavaEveryCallDoesNothingAndReturnsEmptyValues)
{
    JavaVM::SetAvailable(false);
    // Handles may have been taken while Java was still available, so they are dropped after it is
    // switched off.
    Orvia::External::OrviaSDKUtil::ResetHandles();
    int raised = 0;
    OrviaSDK::Login([&raised](std::string, std::string, std::string, std::string, bool) { ++raised; }, nullptr);
    OrviaSDK::TrackEvent("e", OrviaSDK::EventValues{{"a", JValue(1)}});
    OrviaSDK::SubmitRoleInfo(GamePhase::EnterGame, "r", "n", "1", 0);
    OrviaSDK::SetRemoteMessageEnabled(true);
    EXPECT_EQ(OrviaSDK::GetOpenUUID(), "");
    EXPECT_EQ(OrviaSDK::GetSystemLang(), "");
    EXPECT_EQ(OrviaSDK::GetIndulgeTime(), 0);
    EXPECT_FALSE(OrviaSDK::Android::HasSimCard());
    // A number read without Java comes back as zero, a string as empty and a flag as false; the
    // SIM card type falls back to NONE.
    EXPECT_EQ(OrviaSDK::Android::GetSimCardType(), SimCardType::NONE);
    EXPECT_EQ(OrviaSDK::GetDeepLinkingData(), "");
    EXPECT_FALSE(OrviaSDK::IsNotificationEnabled());
    EXPECT_FALSE(OrviaSDK::IsAppInstalled("com.x"));
    Deliver();
    // The login callback gets no answer at all, so callers can't count on hearing back on a
    // platform without Java.
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(JavaVM::Calls().empty());
    // Nothing was queued either, so the zero above isn't just an answer still waiting for a frame.
    EXPECT_TRUE(JavaVM::SentMessages().empty());
}

TEST_F(OrviaSDKTest, PasswordsAndTokensNeverReachTheLog)
{
    OrviaSDK::Login(
        "ann", "SECRET-PASSWORD", [](std::string, std::string, std::string, std::string, bool) {}, nullptr);
    OrviaSDK::Register("bob", "SECRET-PASSWORD", nullptr, nullptr);
    Deliver();
    JavaMessage("LoginSuccess").Text("tarvosso", "SECRET-TOKEN").Send(); // lacks its other keys
    // The login's own callback was used up by the first delivery, so this listener gives the
    // incomplete message somebody to go to.
    OrviaSDK::onLoginSuccess.Add([](std::string, std::string, std::string, std::string, bool) {});
    Deliver();
    // One error shows that the incomplete message was reported, so the search below also covers
    // the text of that report. The whole log is printed if either check fails.
    EXPECT_EQ(Logged(Engine::LogLevel::Error).size(), 1u) << AllLogged();
    EXPECT_EQ(AllLogged().find("SECRET"), std::string::npos) << AllLogged();
}

} // namespace
