// The SDK's answers as the receiver reads them: each message raises its event with its values,
// a message that cannot be read is dropped with a log line that names no value, and the answers
// reach the receiver object through the engine's send-message path.

#include "tests/sdk/SdkFixture.h"

#include "orvia/net/JSON.h"
#include "orvia/sdk/OrviaSDKReceiver.h"
#include "platform/engine/SceneObject.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/SimulatedPublisherSdk.h"

#include <optional>

using Orvia::JsonObject;
using Orvia::External::OrviaSDK;
using Orvia::External::OrviaSDKReceiver;
using Orvia::External::Server;
using Orvia::External::SocialTools;

namespace
{

// Feeds messages to the receiver and turns each raised event into a short text, so a test can
// compare the event, its argument order and its converted values in one string. An empty string
// means that no event was raised.
class OrviaSDKReceiverTest : public SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        // The receiver must exist before messages are sent, and tests call it directly through
        // this pointer. It becomes invalid once a test destroys the receiver's object.
        m_Receiver = OrviaSDKReceiver::Ensure();
        Listen();
    }
    void Receive(const std::string& json) { m_Receiver->OnMessageReceived(json); }
    // Every event recorded as "event(args)".
    void Listen()
    {
        // Each listener below holds its own copy of this small lambda, which points at the
        // fixture. The events are static, so these listeners must not be raised after the fixture
        // is gone.
        auto rec = [this](std::string text) { m_Seen.push_back(std::move(text)); };
        using S = OrviaSDK;
        S::onLoginSuccess.Add([rec](std::string a, std::string b, std::string c, std::string d, bool isNew) {
            rec("login(" + a + "," + b + "," + c + "," + d + "," + (isNew ? "true" : "false") + ")");
        });
        S::onLoginError.Add(
            [rec](int32_t code, std::string msg) { rec("loginError(" + std::to_string(code) + "," + msg + ")"); });
        S::onPurchaseComplete.Add([rec](std::string order) { rec("complete(" + order + ")"); });
        S::onPurchaseSuccess.Add([rec](float money, std::string order, std::string history, float coins) {
            rec("paid(" + std::to_string(money) + "," + order + "," + history + "," + std::to_string(coins) + ")");
        });
        S::onPurchaseError.Add([rec](int32_t code, std::string msg, std::string order) {
            rec("purchaseError(" + std::to_string(code) + "," + msg + "," + order + ")");
        });
        S::onSMSPaySuccess.Add(
            [rec](std::string item, std::string channel) { rec("sms(" + item + "," + channel + ")"); });
        S::onSMSPayError.Add(
            [rec](int32_t code, std::string msg) { rec("smsError(" + std::to_string(code) + "," + msg + ")"); });
        S::onSMSPayCancel.Add([rec] { rec("smsCancel()"); });
        S::onInitServer.Add([rec](std::string id) { rec("initServer(" + id + ")"); });
        S::onGetServerList.Add([rec](std::vector<Server> list) {
            std::string text;
            for (const Server& s : list)
                text += (text.empty() ? "" : ";") + s.id + "/" + s.serverName + "/" + (s.inited ? "inited" : "-");
            rec("servers(" + text + ")");
        });
        S::onWebClose.Add([rec] { rec("webClose()"); });
        S::onLogout.Add([rec] { rec("logout()"); });
        // With this handler installed, an op that nobody knows, such as SomethingNew, raises no
        // recorded event and logs no error.
        S::InstallUnhandledMessageHandler();
        S::onShare.Add([rec](bool completed) { rec(std::string("share(") + (completed ? "true" : "false") + ")"); });
        S::onProduct.Add([rec](std::string info) { rec("product(" + info + ")"); });
        S::onHelp.Add([rec](std::string code) { rec("help(" + code + ")"); });
        S::onFBInfo.Add([rec](std::string name, std::string photo) { rec("fbInfo(" + name + "," + photo + ")"); });
        S::onReview.Add([rec](int32_t amount) { rec("review(" + std::to_string(amount) + ")"); });
        S::onReview2.Add([rec](int32_t amount, int32_t item) {
            rec("review2(" + std::to_string(amount) + "," + std::to_string(item) + ")");
        });
        S::onReviewNewAmount.Add([rec](int32_t amount, int32_t item) {
            rec("newAmount(" + std::to_string(amount) + "," + std::to_string(item) + ")");
        });
        S::onReviewClick.Add([rec](std::string tag, std::string name, int64_t id) {
            rec("reviewClick(" + tag + "," + name + "," + std::to_string(id) + ")");
        });
        // The two social callbacks are single slots set by assignment, while the events above take
        // listeners through Add. Assigning again replaces the recorder.
        SocialTools::onGoogleLoginComplete = [rec](int32_t code, std::string token, std::string id, std::string name,
                                                   std::string email, std::string avatar) {
            rec("google(" + std::to_string(code) + "," + token + "," + id + "," + name + "," + email + "," + avatar +
                ")");
        };
        SocialTools::onFacebookLogout = [rec] { rec("facebookLogout()"); };
    }
    // Joins the recorded events with spaces and clears the list, so each check sees only what
    // happened since the last call.
    std::string TakeSeen()
    {
        std::string out;
        for (const std::string& s : m_Seen)
            out += (out.empty() ? "" : " ") + s;
        m_Seen.clear();
        return out;
    }

    OrviaSDKReceiver* m_Receiver = nullptr;
    std::vector<std::string> m_Seen;
};

TEST_F(OrviaSDKReceiverTest, EachMessageRaisesItsEventWithItsValues)
{
    // The rows pin how loosely values are read. A number is accepted as text, so userId 42 arrives
    // as "42". Flags ignore case and surrounding spaces, 2.5 is cut to 2, and true counts as 1.
    // PurchaseError without retCode still arrives, with 0. The id 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so it must never pass through one.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"op":"LoginSuccess","tarvosso":"s","tarvoperson":"p","userName":"ann","userId":42,"isNew":"True"})",
         "login(s,p,ann,42,true)"},
        {R"({"op":"LoginSuccess","tarvosso":"s","tarvoperson":"p","userName":"ann","userId":"1","isNew":" FALSE "})",
         "login(s,p,ann,1,false)"},
        {R"({"op":"LoginError","retCode":1001,"retMsg":"wrong password"})", "loginError(1001,wrong password)"},
        {R"({"op":"LoginError","retCode":"-7","retMsg":""})", "loginError(-7,)"},
        {R"({"op":"LoginError","retCode":2.5,"retMsg":"m"})", "loginError(2,m)"},
        {R"({"op":"PurchaseComplete","partnersOrderId":"o-1"})", "complete(o-1)"},
        {R"({"op":"PurchaseSuccess","money":"4.99","partnersOrderId":"o-1","historyId":"H1","coins":50})",
         "paid(4.990000,o-1,H1,50.000000)"},
        {R"({"op":"PurchaseError","retMsg":"declined","partnersOrderId":"o-2"})", "purchaseError(0,declined,o-2)"},
        {R"({"op":"SMSPaySuccess","itemCode":"g1","channel":"cm"})", "sms(g1,cm)"},
        {R"({"op":"SMSPayError","retCode":true,"retMsg":"x"})", "smsError(1,x)"},
        {R"({"op":"SMSPayCancel"})", "smsCancel()"},
        {R"({"op":"InitServer","serverId":"s9"})", "initServer(s9)"},
        {R"({"op":"CloseWebView"})", "webClose()"},
        {R"({"op":"Logout"})", "logout()"},
        {R"({"op":"OnGoogleLoginComplete","loginStatusCode":"0","token":"t","id":"i","uName":"n","avatar":"a"})",
         "google(0,t,i,n,,a)"},
        {R"({"op":"OnFacebookLogout"})", "facebookLogout()"},
        {R"({"op":"Share","completed":1})", "share(true)"},
        {R"({"op":"Share","completed":"1"})", "share(true)"},
        {R"({"op":"Share","completed":"0"})", "share(false)"},
        {R"({"op":"Share"})", "share(false)"},
        {R"({"op":"Product","info":"{\"p1\":\"$1\"}"})", "product({\"p1\":\"$1\"})"},
        {R"({"op":"Product"})", "product()"},
        {R"({"op":"OpenHelpSuccess","retcode":0})", "help(0)"},
        {R"({"op":"FBInfoCallback","name":"Ann"})", "fbInfo(Ann,)"},
        {R"({"op":"Review","amount":"12"})", "review(12)"},
        {R"({"op":"Review2","amount":3,"itemId":"5"})", "review2(3,5)"},
        {R"({"op":"ReviewNewAmount","amount":1})", "newAmount(1,0)"},
        {R"({"op":"ReviewClick","tag":"t","userName":"bob","userId":"9007199254740993"})",
         "reviewClick(t,bob,9007199254740993)"},
        {R"({"op":"SomethingNew","x":1})", ""},
    };
    for (const auto& [json, expected] : cases)
    {
        Receive(json);
        EXPECT_EQ(TakeSeen(), expected) << json;
    }
    // Every row, including the ones with missing optional keys and the unknown op, has to get
    // through without a single error line.
    EXPECT_TRUE(Logged(Engine::LogLevel::Error).empty()) << AllLogged();
}

// One unreadable value drops the whole message: no event is raised with partly filled arguments.
// The single error line names the key, so the fault can be found, but never the value, which may
// be a login token.
TEST_F(OrviaSDKReceiverTest, AMessageThatCannotBeReadIsAbandonedAndNamesNoValue)
{
    // Besides missing keys and wrong kinds, two rows test overflow: 99999999999 does not fit a
    // 32-bit integer, and 1e39 is beyond the largest float, about 3.4e38. Both are refused, not
    // clamped. A null counts as unreadable too, even for a text value.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"op":"LoginSuccess","tarvosso":"SECRET","tarvoperson":"SECRET","userName":"a","userId":"1","isNew":"yes"})",
         "\"isNew\""},
        {R"({"op":"LoginSuccess","tarvoperson":"SECRET","userName":"a","userId":"1","isNew":"true"})", "\"tarvosso\""},
        {R"({"op":"LoginError","retCode":"SECRET","retMsg":"m"})", "\"retCode\""},
        {R"({"op":"LoginError","retCode":99999999999,"retMsg":"m"})", "\"retCode\""},
        {R"({"op":"LoginError","retCode":1})", "\"retMsg\""},
        {R"({"op":"LoginError","retCode":1,"retMsg":null})", "\"retMsg\""},
        {R"({"op":"PurchaseSuccess","money":"SECRET","partnersOrderId":"o","historyId":"h"})", "\"money\""},
        {R"({"op":"PurchaseSuccess","money":1e39,"partnersOrderId":"o","historyId":"h"})", "\"money\""},
        {R"({"op":"Review","amount":[1]})", "\"amount\""},
        {R"({"op":"OnGoogleLoginComplete","loginStatusCode":"x","token":"SECRET"})", "\"loginStatusCode\""},
    };
    for (const auto& [json, key] : cases)
    {
        // The log is emptied for each row, so the count of exactly one error belongs to this
        // message alone.
        m_Log.clear();
        Receive(json);
        EXPECT_EQ(TakeSeen(), "") << json;
        auto errors = Logged(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << json << "\n" << AllLogged();
        EXPECT_NE(errors[0].find(key), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find("SECRET"), std::string::npos) << errors[0];
    }
    // Even an abandoned login answer means the session is back.
    OrviaSDK::m_LoggedOut = true;
    // Reuses the row whose isNew is "yes". The flag must be cleared although the message is
    // dropped and no login event follows.
    Receive(cases[0].first);
    EXPECT_FALSE(OrviaSDK::m_LoggedOut);
    EXPECT_EQ(TakeSeen(), "");
    // Later messages are unaffected.
    Receive(R"({"op":"Logout"})");
    EXPECT_EQ(TakeSeen(), "logout()");
}

// There is no check on the single messages: an exception that escapes the receiver ends the test
// as a failure. What matters is that each text is either read or dropped, and that the receiver
// still works afterwards.
TEST_F(OrviaSDKReceiverTest, DamagedMessagesNeverEscapeTheReceiver)
{
    // Every cut and every byte swapped for a troublesome one, with every event listening.
    const std::string samples[] = {
        R"({"op":"LoginSuccess","tarvosso":"s","tarvoperson":"p","userName":"a","userId":1,"isNew":"true"})",
        R"({"op":"PurchaseSuccess","money":4.5e1,"partnersOrderId":"o","historyId":"h","coins":-7})",
        R"({"op":"GetServerList","serverList":"{\"servers\":[{\"id\":1,\"inited\":\"x\"}]}"})",
        R"({"op":"ReviewClick","tag":"\u00e9","userName":[1,{"a":null}],"userId":9223372036854775807})",
    };
    size_t messages = 0;
    for (const std::string& sample : samples)
        for (size_t i = 0; i < sample.size(); ++i)
        {
            // Cuts the text before position i, so the first message of each sample is empty and
            // the others end in the middle of a key, string, number or object.
            Receive(sample.substr(0, i));
            ++messages;
            // The quote, backslash and brace upset the structure, and '\xff' is never valid UTF-8.
            // The '\0' stays inside the string, since its length is kept. The digit can push a
            // number out of range: the last sample's userId becomes 9923372036854775807, above the
            // 64-bit limit.
            for (char bad : {'"', '\\', '{', '9', '\0', '\xff'})
            {
                std::string damaged = sample;
                damaged[i] = bad;
                Receive(damaged);
                ++messages;
            }
        }
    // Seven messages are sent for each character, so this fails if the samples shrink below 143
    // characters or a loop stops running.
    EXPECT_GT(messages, 1000u);
    // Some damaged texts are still valid messages and raise events, so these are thrown away
    // before the final check.
    m_Seen.clear();
    Receive(R"({"op":"Logout"})");
    EXPECT_EQ(TakeSeen(), "logout()");
}

// Two levels are kept apart. Text that cannot be parsed, or is no object, gives one warning. An
// object whose op is missing or is not text gives an error, and that line must not repeat the
// message's values.
TEST_F(OrviaSDKReceiverTest, TextThatIsNoMessageIsDroppedWithAWarning)
{
    for (const char* text : {"[1,2]", "\"op\"", "", "{\"op\":", "{\"op\":\"\\uZZZZ\"}", "42"})
    {
        m_Log.clear();
        Receive(text);
        EXPECT_EQ(TakeSeen(), "") << text;
        EXPECT_EQ(Logged(Engine::LogLevel::Warning).size(), 1u) << text << "\n" << AllLogged();
    }
    m_Log.clear();
    Receive(R"({"op":7})");
    Receive(R"({"tarvosso":"SECRET"})");
    // One error for the numeric op and one for the object that has no op at all.
    EXPECT_EQ(Logged(Engine::LogLevel::Error).size(), 2u);
    EXPECT_EQ(AllLogged().find("SECRET"), std::string::npos);
}

TEST_F(OrviaSDKReceiverTest, UnsetEventsReadNothingAndUnknownOpsGoToTheHandler)
{
    // Drops the listeners that Listen added in SetUp, together with the handler for unknown ops.
    OrviaSDK::ResetForTests();
    m_Log.clear();
    // Keys missing everywhere, but nobody listens: nothing to read, nothing logged.
    for (const char* op : {"LoginError", "PurchaseSuccess", "PurchaseError", "InitServer", "GetServerList",
                           "SMSPaySuccess", "Share", "Review2"})
        Receive(std::string(R"({"op":")") + op + "\"}");
    EXPECT_TRUE(Logged(Engine::LogLevel::Error).empty()) << AllLogged();

    // Without any handler an unknown op is dropped with a warning naming it.
    m_Log.clear();
    // The JSON escape becomes a real line break in the op. The warning must show it escaped again,
    // so that a message cannot split a log line in two.
    Receive(R"({"op":"Bonus\nline","gift":3})");
    auto warnings = Logged(Engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Bonus\\nline\""), std::string::npos) << warnings[0];

    // A handler of the scripts' own gets the op and the whole message.
    std::string got;
    // The handler receives the parsed object with op still in it, next to the op as its own
    // argument, so both are read back here.
    OrviaSDK::onReceiveUnhandledMessage.Add([&got](std::string op, JsonObject data) {
        got = op + ":" + std::to_string(data.Find("gift")->ToInt64()) + ":" + data.Find("op")->GetString();
    });
    Receive(R"({"op":"Bonus","gift":3})");
    EXPECT_EQ(got, "Bonus:3:Bonus");
}

TEST_F(OrviaSDKReceiverTest, TheServerListIsItsOwnJsonText)
{
    // The list travels as JSON text inside a JSON string. Stringify adds the outer quotes and
    // escapes the inner ones, so plain concatenation of inner would not give a valid message.
    auto list = [](const std::string& inner) {
        return R"({"op":"GetServerList","serverList":)" + Orvia::JSON::Stringify(Orvia::JsonValue(inner)) + "}";
    };
    // Holds the fields that a record needs besides id. The optional inited is left out, so each
    // record below can add its own or go without.
    const std::string record =
        R"("productId":"1","regionId":"1","runningStatus":"1","onlineStatus":"1","activitiesStatus":"0",)"
        R"("serverName":"Orvia","serverHost":"h","serverPort":"9000","serverDate":"d","serverStatus":"1",)"
        R"("serverUrl":"","mjCheckServer":"0","initedtime":"0")";
    Receive(list(R"({"servers":[{"id":"1",)" + record + R"(,"inited":"true"},7,{"id":2,)" + record + R"(},{"id":"3",)" +
                 record + R"(,"inited":1}]})"));
    // The bare 7 is no record and is skipped without harming its neighbours. The numeric id 2 is
    // read as text, a missing inited counts as false, and 1 counts as true.
    EXPECT_EQ(TakeSeen(), "servers(1/Orvia/inited;2/Orvia/-;3/Orvia/inited)");
    // A list text that cannot be read still raises the event, with an empty list, so a listener
    // waiting for the answer is not left without one.
    for (const char* inner : {"not json", "{\"servers\":{}}", "[]", "{\"servers\":\"\\uZZZZ\"}"})
    {
        Receive(list(inner));
        EXPECT_EQ(TakeSeen(), "servers()") << inner;
    }
    // A record that lacks a key abandons the whole list.
    m_Log.clear();
    // The first record is complete, yet it is not delivered either. A listener gets the full list
    // or no event, unlike the case above, where an entry that is no object is just skipped.
    Receive(list(R"({"servers":[{"id":"1",)" + record + R"(},{"id":"2"}]})"));
    EXPECT_EQ(TakeSeen(), "");
    ASSERT_EQ(Logged(Engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(Logged(Engine::LogLevel::Error)[0].find("\"productId\""), std::string::npos);
}

TEST_F(OrviaSDKReceiverTest, AnswersReachTheReceiverObjectThroughTheEngine)
{
    // Made once, under the name the SDK addresses, and kept across scene changes.
    Engine::SceneObject* object = m_Receiver->GetSceneObject();
    EXPECT_EQ(object->GetName(), Java::JavaConfig::kReceiverObject);
    EXPECT_EQ(OrviaSDKReceiver::Ensure(), m_Receiver);
    EXPECT_EQ(Engine::SceneObject::Find(Java::JavaConfig::kReceiverObject), object);

    // Passing null leaves the listener added by Listen in place, as its recorded answer below
    // shows. The two social calls are given their current callbacks again, so these stay set as
    // well.
    OrviaSDK::GetServerList(nullptr);
    SocialTools::GoogleLogin(SocialTools::onGoogleLoginComplete);
    SocialTools::FacebookLogout(SocialTools::onFacebookLogout);
    EXPECT_EQ(TakeSeen(), ""); // answers come in a later frame
    // Runs the waiting answers, which arrive in the order of the requests.
    Deliver();
    EXPECT_EQ(TakeSeen(), "servers(1/Orvia/inited) google(0,social-1,1000001,player,,) facebookLogout()");

    // A receiver gone with its object is made again by the next request.
    Engine::Object::DestroyImmediate(object);
    // The request has to create the receiver object before its answer is sent, since the answer
    // finds its way by the object's name. m_Receiver is no longer valid here, so the test goes
    // through OrviaSDK alone.
    OrviaSDK::Logout(nullptr);
    Deliver();
    EXPECT_EQ(TakeSeen(), "logout()");
    EXPECT_NE(Engine::SceneObject::Find(Java::JavaConfig::kReceiverObject), nullptr);
}

TEST_F(OrviaSDKReceiverTest, AReceiverOnTheGamesOwnObjectIsUsed)
{
    // SetUp has already made a receiver, so the engine is reset first. Otherwise two objects would
    // carry the same name, and Ensure could return the earlier one.
    Engine::FrameLoop::Reset();
    Engine::SceneObject* own = Engine::SceneObject::Create(Java::JavaConfig::kReceiverObject);
    auto* placed = own->AddComponent<OrviaSDKReceiver>();
    // Ensure must take the component already placed on the named object and not add a second one,
    // which would handle each message twice.
    EXPECT_EQ(OrviaSDKReceiver::Ensure(), placed);
    EXPECT_EQ(Engine::Type::Find("Orvia.External.OrviaSDKReceiver"), &OrviaSDKReceiver::StaticType());
    // Sends by object and method name, the same route the SDK uses, but directly, so the event is
    // there without waiting for a later frame.
    own->SendMessage(Java::JavaConfig::kReceiverMethod, R"({"op":"CloseWebView"})");
    EXPECT_EQ(TakeSeen(), "webClose()");
}

} // namespace
