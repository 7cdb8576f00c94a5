// The simulated Java side: answers through the send-message path, the publisher SDK's
// answers, and the device's notifications.

#include "tests/platform/java/JavaFixture.h"

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaMessage.h"
#include "platform/java/SimulatedDevice.h"
#include "platform/java/SimulatedPublisherSdk.h"

using namespace Java;

namespace
{

// Drives the simulated publisher SDK and device by calling their Java classes by name, and checks
// the messages and state that result. An answer is a JSON text that is listed in
// JavaVM::SentMessages during the call and handed to the receiver object when the next frame runs,
// so a test can look at either end of that path. Receiver stands at the far end and collects what
// arrives. Settings such as declinePurchases, and the device's notification lists, are reached
// directly through the State() functions, while notifications come due only as the test moves the
// device's clock.
class Receiver : public Engine::Component
{
    ENGINE_TYPE(Receiver, Engine::Component, "Test.JavaReceiver")

public:
    // Message texts in order of arrival.
    std::vector<std::string> received;

protected:
    // Accepts only the method name that answers are sent to. Any other name is refused with false
    // and leaves the list as it was.
    bool ReceiveMessage(std::string_view method, std::string_view argument) override
    {
        if (method != JavaConfig::kReceiverMethod)
            return false;
        // The view is copied into a string of its own, since the characters behind it need not
        // outlive this call.
        received.emplace_back(argument);
        return true;
    }
};

class SimulatedSdkTest : public JavaTest::JavaFixture
{
protected:
    // Looks the class up again on each use, so no reference has to be kept across a JavaVM::Reset
    // in the middle of a test.
    JClass Sdk() { return JavaVM::FindClass(JavaConfig::SdkClass("OrviaSDK")); }
};

TEST_F(SimulatedSdkTest, AnswersReachTheReceiverObjectInTheNextFrame)
{
    // Answers are addressed to an object by name, so the object must carry exactly this name and
    // exist before the frame runs. The scene owns the component; r only points at it.
    Receiver* r = Engine::SceneObject::Create(JavaConfig::kReceiverObject)->AddComponent<Receiver>();
    Sdk().CallStatic("Login");
    Sdk().CallStatic("InitServer", "7");
    EXPECT_TRUE(r->received.empty()) << "answers come later, not inside the call";
    // Both calls were made before this frame, and one frame delivers both answers in the order of
    // the calls.
    Engine::FrameLoop::RunFrame();
    ASSERT_EQ(r->received.size(), 2u);
    EXPECT_EQ(r->received[0], R"({"op":"LoginSuccess","tarvosso":"sso-1","tarvoperson":"person-1000001",)"
                              R"("userName":"player","userId":"1000001","isNew":"false"})");
    // The id given to InitServer comes back in its answer, as text.
    EXPECT_EQ(r->received[1], R"({"op":"InitServer","serverId":"7"})");
    // The list of sent messages and the delivered ones agree in content and order, which lets the
    // other tests check SentMessages without a receiver.
    EXPECT_EQ(JavaVM::SentMessages(), r->received);
}

TEST_F(SimulatedSdkTest, MessageTextsAreEscaped)
{
    std::string text =
        JavaMessage("X").Text("k\"", "a\"b\\c\nd\x01").Number("n", int64_t(-3)).Number("f", 1.5).Finish();
    EXPECT_EQ(text, R"({"op":"X","k\"":"a\"b\\c\nd\u0001","n":-3,"f":1.5})");
}

TEST_F(SimulatedSdkTest, PublisherAnswersFollowTheCalls)
{
    struct Case
    {
        // Printed when the comparison fails, to tell which case it was.
        const char* what;
        std::function<void(JClass&)> call;
        // The exact texts expected, in order; an empty list means that the call must send nothing.
        std::vector<std::string> messages;
    };
    // A purchase sends two messages, completion first and then success. With the arguments 6 and
    // 10 the success message carries money 6 and coins 60, and both messages repeat the order id
    // of the call.
    const std::vector<Case> cases = {
        {"purchase",
         [](JClass& s) { s.CallStatic("Purchase", "p1", "Gems", 6, 10, "order-9"); },
         {R"({"op":"PurchaseComplete","partnersOrderId":"order-9"})",
          R"({"op":"PurchaseSuccess","money":6,"partnersOrderId":"order-9","historyId":"H1","coins":60})"}},
        {"password login without a password",
         [](JClass& s) { s.CallStatic("LoginWithPWD", "ann", ""); },
         {R"({"op":"LoginError","retCode":1001,"retMsg":"wrong user name or password"})"}},
        {"SMS pay without a SIM card",
         [](JClass& s) { s.CallStatic("SMSPay", "Gems", "g1", 6); },
         {R"({"op":"SMSPayError","retCode":-1,"retMsg":"no SIM card"})"}},
        {"logout", [](JClass& s) { s.CallStatic("Logout"); }, {R"({"op":"Logout"})"}},
        {"a call without an answer", [](JClass& s) { s.CallStatic("OpenURL", "https://x"); }, {}},
    };
    for (const Case& c : cases)
    {
        // Resetting inside the loop leaves SentMessages with the answers of one case only. The
        // class is looked up after the reset, not before it.
        JavaVM::Reset();
        JClass sdk = Sdk();
        c.call(sdk);
        // No frame has run here: a message is listed as soon as it is sent, before any delivery.
        EXPECT_EQ(JavaVM::SentMessages(), c.messages) << c.what;
    }

    JavaVM::Reset();
    SimulatedPublisherSdk::State().declinePurchases = true;
    // The arguments are those of the purchase case above, so the flag alone turns the two messages
    // into a single error.
    Sdk().CallStatic("Purchase", "p1", "Gems", 6, 10, "order-9");
    EXPECT_EQ(
        JavaVM::SentMessages(),
        std::vector<std::string>{
            R"({"op":"PurchaseError","retCode":6,"retMsg":"the payment was declined","partnersOrderId":"order-9"})"})
        << "a store that declines payments answers with the error alone";

    JavaVM::Reset();
    SimulatedPublisherSdk::State().autoAnswer = false;
    Sdk().CallStatic("Login");
    EXPECT_TRUE(JavaVM::SentMessages().empty()) << "answers can be turned off";
    // Turning answers off silences the reply only; the call still reaches the SDK and is recorded.
    EXPECT_EQ(JavaVM::CallsTo("Login").size(), 1u);

    JavaVM::Reset();
    Sdk().CallStatic("SetSDKLang", "fr");
    // This is a separate lookup from the one that set the language, so the value is held by the
    // simulated SDK and not by the class reference.
    EXPECT_EQ(Sdk().CallStatic<std::string>("GetSDKLang"), "fr");
    // A different Java class writes this flag, yet it shows in the same state object that the test
    // reads directly.
    JavaVM::FindClass(JavaConfig::SdkClass("MessagingService")).CallStatic("SetRemoteMessageEnabled", false);
    EXPECT_FALSE(SimulatedPublisherSdk::State().remoteMessageEnabled);
}

// Every method the bridges call exists on the simulated side, so that a misspelt name in the
// stand-in cannot pass for a missing target.
TEST_F(SimulatedSdkTest, EveryMethodTheBridgesCallExists)
{
    // Only whether a name is found matters in this test, so the replies are switched off.
    SimulatedPublisherSdk::State().autoAnswer = false;
    // Class names paired with the static methods looked for on them. A static method that a bridge
    // starts to call belongs in this table, or a misspelt name would go unnoticed.
    const std::pair<std::string, std::vector<const char*>> statics[] = {
        {JavaConfig::SdkClass("OrviaSDK"),
         {"Login",
          "LoginWithUUID",
          "SwitchAccount",
          "LoginWithPWD",
          "Register",
          "BindAccount",
          "Logout",
          "GetServerList",
          "InitServer",
          "Purchase",
          "PrepareSingleChannelPurchase",
          "UpdateSubsPurchases",
          "GetSubsPurchases",
          "GetInfoWithProductids",
          "SubmitRoleInfo",
          "OpenURL",
          "GetOpenUUID",
          "GetSystemLocation",
          "GetSDKLocation",
          "GetSystemLang",
          "GetSDKLang",
          "SetSDKLocation",
          "SetSDKLang",
          "GetIndulgeTime",
          "Share",
          "OpenSetting",
          "OpenStore",
          "OpenHelp",
          "OpenApp",
          "HasSimCard",
          "GetSimCardType",
          "SMSPay",
          "Exit"}},
        {JavaConfig::SdkClass("MessagingService"), {"SetRemoteMessageEnabled"}},
        {JavaConfig::SdkClass("OrviaTools"),
         {"GetPackageName", "GetPackageVersion", "GetPackagePath", "GetPackageSignature", "GetPackageMetaData",
          "GetPersistentDataPath", "GetInternalDataPath", "GetObbPath", "SetClipboardData",
          "OpenNotificationListenSettings", "SetBadgerNumber", "CleanBadgerNumber", "LogHandledException"}},
        {JavaConfig::SdkClass("ScreenDetector"), {"HasNotch", "IsNotchSwitchOpen", "GetNotchHeight"}},
        {JavaConfig::AppClass("FacebookHelper"), {"NativeLogin", "NativeLogout"}},
        {JavaConfig::AppClass("GoogleHelper"), {"NativeLogin", "NativeLogout"}},
        {JavaConfig::ActivityClass(),
         {"IsExternal", "GetExternalAvailableSize", "GetExternalTotalSize", "GetInternalAvailableSize",
          "GetInternalTotalSize"}},
    };
    for (const auto& [className, methods] : statics)
    {
        JClass c = JavaVM::FindClass(className);
        ASSERT_TRUE(c) << className;
        for (const char* m : methods)
        {
            // The call has no arguments and no result, so it is signed ()V whatever the method
            // normally takes. A method defined without a signature accepts that, and its body then
            // runs with no arguments to read.
            c.CallStatic(m);
            EXPECT_TRUE(JavaVM::Calls().back().found) << className << "." << m;
        }
    }
    // The activity is an object held in a static field of the player class. Its methods are
    // instance methods, which a static call would not find, so they are checked in a loop of their
    // own.
    JObject activity =
        JavaVM::FindClass(JavaConfig::kPlayerClass).GetStatic<JObject>(JavaConfig::kCurrentActivityField);
    ASSERT_TRUE(activity);
    for (const char* m : {"OpenNotificationSetting",
                          "getAssets",
                          "SetUserIdentifier",
                          "GooglePlayAppLogin",
                          "FacebookAppLogin",
                          "GoogleWebLogin",
                          "GetGooglePlayUserName",
                          "GetFacebookUserName",
                          "GetFacebookUserPhoto",
                          "GetDeepLinkingData",
                          "GetNotificationInfo",
                          "IsNotificationEnabled",
                          "IsAppInstalled",
                          "ShareText",
                          "SetReviewUserInfo",
                          "GetReviewsAmount",
                          "GetNewMessageAmount",
                          "OpenReviewsPage",
                          "ShowMyReviewsPage",
                          "ReadMessages",
                          "HideMyReviews",
                          "CloseReviewsPage",
                          "SetCommentAdVisible",
                          "SetCommentTopImageUrl",
                          "TrackEvent",
                          "TrackPurchaseEvent",
                          "TrackEventFB",
                          "ShowAchievements",
                          "UnlockAchievements",
                          "IncrementAchievements",
                          "ShowLeaderboards",
                          "SubmitScore"})
    {
        activity.Call(m);
        EXPECT_TRUE(JavaVM::Calls().back().found) << "activity." << m;
    }
    // The loop above threw the result away; this second call checks which class of object comes
    // back.
    EXPECT_EQ(activity.Call<JObject>("getAssets").GetClassName(), "android.content.res.AssetManager");
}

TEST_F(SimulatedSdkTest, NotificationsShowWhenDueAndRepeat)
{
    JClass push = JavaVM::FindClass(JavaConfig::SdkClass("OrviaPush"));
    // After the type and text come the delay until the first showing and the repeat interval, both
    // in seconds. An interval of 0 means that it shows once.
    auto add = [&](int32_t type, int64_t delta, int64_t interval) {
        push.CallStatic("AddLocalNotification", type, "text " + std::to_string(type), delta, interval, "", "", "");
    };
    // A reference, so the checks below see the lists as they are after each step of the clock.
    DeviceState& d = SimulatedDevice::State();
    add(1, 10, 0);
    add(2, 5, 60);
    add(1, 20, 0); // the same type replaces the scheduled one
    ASSERT_EQ(d.scheduled.size(), 2u);

    SimulatedDevice::AdvanceClock(5);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].type, 2);
    SimulatedDevice::AdvanceClock(15);
    // The clock stands at 5 + 15 = 20, where the replacement of type 1 comes due beside the
    // already shown type 2.
    EXPECT_EQ(d.shown.size(), 2u) << "type 1 at 20 seconds, not at 10";
    // The clock goes from 20 to 620 in one step, past ten due times of type 2, from 65 to 605.
    // They leave one shown entry, not ten.
    SimulatedDevice::AdvanceClock(600);
    EXPECT_EQ(d.shown.size(), 2u) << "a repeating one shows again under its own id";
    EXPECT_EQ(d.scheduled.size(), 1u) << "the one-off is gone, the repeating one stays";
    // Type 2 started at 5 and repeats every 60, so 5 + 11 * 60 = 665 is its first due time after
    // 620.
    EXPECT_EQ(d.scheduled[0].dueAt, 665) << "next due after the clock, on its interval";

    // Given a type, the clean takes away that type's shown entry alone; without an argument, as
    // below, it empties the shown list.
    push.CallStatic("CleanLocalNotification", 2);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].type, 1);
    push.CallStatic("CleanLocalNotification");
    EXPECT_TRUE(d.shown.empty());
    // Removing acts on the schedule, whereas the two cleans above were checked against the shown
    // list.
    push.CallStatic("RemoveLocalNotification", 2);
    EXPECT_TRUE(d.scheduled.empty());
}

} // namespace
