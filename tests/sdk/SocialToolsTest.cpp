#include "orvia/sdk/SocialTools.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaMessage.h"
#include "platform/java/JavaVM.h"
#include "platform/java/SimulatedPublisherSdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Orvia::External::SocialTools;
using namespace Java;

namespace
{

// One recorded answer. The defaulted comparison covers all six values, so whole lists of answers
// can be compared at once.
struct Login
{
    int32_t code = 0;
    std::string token, id, uName, email, avatar;
    bool operator==(const Login&) const = default;
};

class SocialToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        // The hook captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            m_Log.push_back({level, std::string(message)});
            return true;
        });
        JavaVM::Reset();
        SocialTools::ResetHandles();
        Clear();
    }
    void TearDown() override
    {
        // Recorders refer to vectors local to the test body, which are gone by now, so the stored
        // callbacks must be dropped before anything could raise them.
        Clear();
        JavaVM::Reset();
        SocialTools::ResetHandles();
        // Requests made the receiver object the answers go to.
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook(nullptr);
    }
    static void Clear()
    {
        SocialTools::onFacebookLoginComplete = nullptr;
        SocialTools::onFacebookLogout = nullptr;
        SocialTools::onGoogleLoginComplete = nullptr;
        SocialTools::onGoogleLogout = nullptr;
    }

    SocialTools::OnLoginComplete Recorder(std::vector<Login>& into)
    {
        return [&into](int32_t code, std::string token, std::string id, std::string uName, std::string email,
                       std::string avatar) {
            into.push_back({code, token, id, uName, email, avatar});
        };
    }
    // Hands what the Java side sent to the receiver's social part, as the receiver would.
    static void DeliverSent()
    {
        auto sent = JavaVM::SentMessages();
        JavaVM::ClearSentMessages();
        for (const auto& m : sent)
            EXPECT_TRUE(SocialTools::ReceiveMessage(m)) << m;
    }
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> out;
        for (const auto& [level, message] : m_Log)
            if (level == Engine::LogLevel::Error)
                out.push_back(message);
        return out;
    }

    std::vector<std::pair<Engine::LogLevel, std::string>> m_Log;
};

TEST_F(SocialToolsTest, SignInAsksTheHelperAndItsAnswerRaisesTheStoredCallback)
{
    std::vector<Login> facebook, google;
    SocialTools::FacebookLogin(Recorder(facebook));
    SocialTools::GoogleLogin(Recorder(google));
    auto calls = JavaVM::CallsTo("NativeLogin");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, JavaConfig::AppClass("FacebookHelper"));
    EXPECT_EQ(calls[1].className, JavaConfig::AppClass("GoogleHelper"));
    EXPECT_TRUE(calls[0].isStatic && calls[0].found && calls[0].args.empty());

    DeliverSent();
    const auto& state = SimulatedPublisherSdk::State();
    // The tokens are numbered across both helpers in request order: social-1 for Facebook,
    // social-2 for Google. User id and name come from the simulated SDK's state, while email and
    // avatar are empty.
    EXPECT_EQ(facebook, (std::vector<Login>{{0, "social-1", state.userId, state.userName, "", ""}}));
    EXPECT_EQ(google, (std::vector<Login>{{0, "social-2", state.userId, state.userName, "", ""}}));

    // The callback stays stored: a later answer raises it again.
    EXPECT_TRUE(SocialTools::ReceiveMessage(R"({"op":"OnFacebookLoginComplete","loginStatusCode":"3"})"));
    ASSERT_EQ(facebook.size(), 2u);
    // The text "3" is read as the number 3, and the fields absent from the message become empty
    // strings. The Google list stays at one entry, so the op selects the callback.
    EXPECT_EQ(facebook[1], (Login{3, "", "", "", "", ""}));
    EXPECT_EQ(google.size(), 1u);
}

TEST_F(SocialToolsTest, ALaterRequestReplacesTheCallbackBeforeTheAnswer)
{
    std::vector<Login> first, second;
    SocialTools::FacebookLogin(Recorder(first));
    SocialTools::FacebookLogin(Recorder(second));
    DeliverSent();
    EXPECT_TRUE(first.empty());
    // Both requests reach the helper and both are answered, but there is one stored callback per
    // kind, so the second recorder receives the two answers.
    EXPECT_EQ(second.size(), 2u);

    int firstOut = 0, secondOut = 0, googleOut = 0;
    SocialTools::FacebookLogout([&] { ++firstOut; });
    SocialTools::FacebookLogout([&] { ++secondOut; });
    SocialTools::GoogleLogout([&] { ++googleOut; });
    // Two Facebook requests and one Google request. Replacing a callback cancels no call, which is
    // why secondOut ends at 2 and firstOut at 0.
    EXPECT_EQ(JavaVM::CallsTo("NativeLogout").size(), 3u);
    DeliverSent();
    EXPECT_EQ(firstOut, 0);
    EXPECT_EQ(secondOut, 2);
    EXPECT_EQ(googleOut, 1);
}

// A callback that signs in again replaces itself while it runs; the sanitizer build catches a
// callback freed under its own feet.
TEST_F(SocialToolsTest, ACallbackMayStartTheNextRequestFromInsideItself)
{
    std::vector<Login> retried;
    int firstCalls = 0;
    std::string kept = "captured state of the first callback";
    SocialTools::FacebookLogin(
        [&, kept](int32_t code, std::string, std::string, std::string, std::string, std::string) {
            ++firstCalls;
            SocialTools::FacebookLogin(Recorder(retried));
            EXPECT_EQ(kept, "captured state of the first callback");
            EXPECT_EQ(code, 0);
        });
    DeliverSent();
    EXPECT_EQ(firstCalls, 1);
    DeliverSent();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(retried.size(), 1u);
}

TEST_F(SocialToolsTest, LoginResultsReadTheStatusCodeStrictlyAndTheRestAsText)
{
    struct Case
    {
        std::string json;
        // No value means that the message is recognised but the login is dropped with one logged
        // error.
        std::optional<Login> raised;
    };
    // Text must be a whole integer with an optional sign: "+7" gives 7, while "1.5" and " 1" are
    // refused. A JSON number is rounded, so 2.6 gives 3. 99999999999 and 1e12 exceed the int32_t
    // maximum of 2147483647. In the text fields null becomes empty, 1000001 becomes "1000001" and
    // true becomes "true".
    const Case cases[] = {
        {R"("loginStatusCode":"-5","token":"t","id":"i","uName":"n","email":"e","avatar":"a")",
         Login{-5, "t", "i", "n", "e", "a"}},
        {R"("loginStatusCode":"+7")", Login{7, "", "", "", "", ""}},
        {R"("loginStatusCode":12,"id":1000001,"token":null,"uName":true)", Login{12, "", "1000001", "true", "", ""}},
        {R"("loginStatusCode":2.6)", Login{3, "", "", "", "", ""}},
        {R"("loginStatusCode":"abc","token":"SECRET-TOKEN")", std::nullopt},
        {R"("loginStatusCode":"","token":"SECRET-TOKEN")", std::nullopt},
        {R"("loginStatusCode":"1.5")", std::nullopt},
        {R"("loginStatusCode":" 1")", std::nullopt},
        {R"("loginStatusCode":"99999999999")", std::nullopt},
        {R"("loginStatusCode":1e12)", std::nullopt},
        {R"("loginStatusCode":[1])", std::nullopt},
        {R"("token":"SECRET-TOKEN","email":"me@example.com")", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        m_Log.clear();
        std::vector<Login> seen;
        // Each round installs a new recorder, because the previous one refers to a vector that
        // went out of scope with its round.
        SocialTools::onGoogleLoginComplete = Recorder(seen);
        // The result is true for dropped logins too: it says that the op belongs to this bridge,
        // not that a callback ran.
        EXPECT_TRUE(SocialTools::ReceiveMessage(R"({"op":"OnGoogleLoginComplete",)" + c.json + "}"));
        if (c.raised)
        {
            EXPECT_EQ(seen, std::vector<Login>{*c.raised});
            EXPECT_TRUE(Errors().empty());
        }
        else
        {
            EXPECT_TRUE(seen.empty());
            auto errors = Errors();
            ASSERT_EQ(errors.size(), 1u);
            // The error has to name the op and the field at fault, yet must not repeat values from
            // the message, since those can be tokens or addresses.
            EXPECT_NE(errors[0].find("OnGoogleLoginComplete"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("loginStatusCode"), std::string::npos) << errors[0];
            EXPECT_EQ(errors[0].find("SECRET"), std::string::npos) << errors[0];
            EXPECT_EQ(errors[0].find("example.com"), std::string::npos) << errors[0];
        }
    }
    // An abandoned message leaves later ones unaffected.
    std::vector<Login> seen;
    SocialTools::onGoogleLoginComplete = Recorder(seen);
    SocialTools::ReceiveMessage(R"({"op":"OnGoogleLoginComplete","loginStatusCode":"0"})");
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SocialToolsTest, MalformedMessagesAreLoggedWithoutTheirContentAndRaiseNothing)
{
    std::vector<Login> seen;
    int logouts = 0;
    SocialTools::onFacebookLoginComplete = Recorder(seen);
    SocialTools::onFacebookLogout = [&] { ++logouts; };
    // In order: empty text, text that is no JSON, a string cut short, an array in place of an
    // object, a bad escape, a number beyond 64 bits, an op that is not text, and no op. The one
    // with the huge number has a valid op and status code, and is still refused as a whole.
    const char* bad[] = {
        "",
        "not json SECRET",
        R"({"op":"OnFacebookLoginComplete","token":"SECRET)",
        R"(["OnFacebookLogout"])",
        R"({"op":"OnFacebookLoginComplete","token":"\uZZZZ SECRET"})",
        R"({"op":"OnFacebookLoginComplete","loginStatusCode":"0","n":123456789012345678901234567890})",
        R"({"op":5})",
        R"({"token":"SECRET"})",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        m_Log.clear();
        EXPECT_FALSE(SocialTools::ReceiveMessage(text));
        auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].find("SECRET"), std::string::npos) << errors[0];
    }
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(logouts, 0);

    // Ops of others are left alone, quietly.
    m_Log.clear();
    // The result is false just as for malformed text, so the empty log is what marks a message
    // meant for someone else.
    EXPECT_FALSE(SocialTools::ReceiveMessage(R"({"op":"LoginSuccess","tarvosso":"x"})"));
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(SocialToolsTest, MissingHelperClassesMakeRequestsDoNothing)
{
    JavaVM::RemoveClass(JavaConfig::AppClass("FacebookHelper"));
    // Handles are dropped after the class is removed, so that the next lookup sees the VM as it is
    // now.
    SocialTools::ResetHandles();
    std::vector<Login> facebook, google;
    SocialTools::FacebookLogin(Recorder(facebook));
    SocialTools::FacebookLogout([] {});
    SocialTools::GoogleLogin(Recorder(google));
    EXPECT_FALSE(SocialTools::FacebookHelper());
    EXPECT_TRUE(SocialTools::GoogleHelper());
    auto calls = JavaVM::CallsTo("NativeLogin");
    // One absent helper does not hold back the other: the Google login goes through and the
    // Facebook requests make no call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, JavaConfig::AppClass("GoogleHelper"));
    EXPECT_TRUE(JavaVM::CallsTo("NativeLogout").empty());
    // The request still stored its callback.
    EXPECT_TRUE(SocialTools::onFacebookLoginComplete);
    EXPECT_TRUE(SocialTools::onFacebookLogout);

    JavaVM::SetAvailable(false);
    SocialTools::ResetHandles();
    SocialTools::GoogleLogin(Recorder(google));
    // The count stays at the one call made earlier, so a request without a VM adds nothing.
    EXPECT_EQ(JavaVM::CallsTo("NativeLogin").size(), 1u);
}

} // namespace
