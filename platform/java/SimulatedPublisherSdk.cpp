/*
 * Simulates the publisher's SDK by registering handlers with JavaVM that read and write one shared
 * PublisherState. Install resets that state under the JavaVM lock, then defines the SDK classes,
 * the two social helpers and the activity's extra methods. A handler returns its value at once;
 * those that mimic a delayed reply also build a JavaMessage and hand it to Answer, which sends it
 * while autoAnswer is on. Handlers look the state up when called, so a change made through State()
 * affects later calls without another Install.
 */
#include "platform/java/SimulatedPublisherSdk.h"

#include "platform/java/JavaConfig.h"
#include "platform/java/JavaMessage.h"
#include "platform/java/JavaVM.h"

#include <charconv>

namespace Java
{
namespace
{

// The state is allocated on first use and not deleted, so it stays usable while static objects are
// torn down at exit. References to it survive Install, which assigns new contents to the same
// object.
PublisherState& P()
{
    static PublisherState* s_State = new PublisherState;
    return *s_State;
}

// For calls that get no reply: the caller receives an empty JValue and no message follows, even
// while autoAnswer is on.
JValue Nothing(JCall&) { return {}; }

// The store's code for a refused payment.
constexpr int kPaymentDeclined = 6;

// The message is already built when the flag is tested, so side effects in its arguments happen
// either way. With autoAnswer off it is dropped, not kept for later.
void Answer(const JavaMessage& message)
{
    if (P().autoAnswer)
        message.Send();
}

// A simulated session: tokens are made up per login and never leave the message.
Handler LoginAnswer(bool isNew)
{
    return [isNew](JCall&) -> JValue {
        PublisherState& p = P();
        // Counted before the token is made, so the first login after Install gets "sso-1". The
        // count rises even when autoAnswer is off.
        ++p.sessions;
        Answer(JavaMessage("LoginSuccess")
                   .Text("tarvosso", "sso-" + std::to_string(p.sessions))
                   .Text("tarvoperson", "person-" + p.userId)
                   .Text("userName", p.userName)
                   .Text("userId", p.userId)
                   .Text("isNew", isNew ? "true" : "false"));
        return {};
    };
}

// An empty name or password gives LoginError and leaves userName and sessions untouched.
JValue PasswordLogin(JCall& call, bool isNew)
{
    // Only the shape is checked: the simulated SDK keeps no passwords.
    if (call.String(0).empty() || call.String(1).empty())
    {
        Answer(
            JavaMessage("LoginError").Number("retCode", int64_t(1001)).Text("retMsg", "wrong user name or password"));
        return {};
    }
    // Must be stored before the answer is built, because LoginAnswer reads the name from the
    // state. userId stays the same whatever name is given.
    P().userName = call.String(0);
    return LoginAnswer(isNew)(call);
}

Handler Send(std::string op)
{
    return [op](JCall&) -> JValue {
        Answer(JavaMessage(op));
        return {};
    };
}

// T is deduced from both the field and the JCall reader, so the two must agree: a std::string
// field pairs with JCall::String, a bool with JCall::Bool.
template <class T> Handler Setter(T PublisherState::*field, T (JCall::*read)(size_t) const)
{
    return [field, read](JCall& c) -> JValue {
        P().*field = (c.*read)(0);
        return {};
    };
}

template <class T> Handler Getter(T PublisherState::*field)
{
    // The member pointer is followed at call time, so the result is the current value, not the one
    // at registration.
    return [field](JCall&) -> JValue { return P().*field; };
}

int64_t DecimalOrZero(const std::string& text)
{
    int64_t value = 0;
    // On failure from_chars leaves value at 0, and it stops at the first character that is not
    // part of the number: "12ab" gives 12, while "", "abc" and a number too large for int64_t give
    // 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Handler ReviewAnswer(const char* op, int32_t PublisherState::*amount)
{
    // op is captured as a bare pointer, so its text must outlive the handler; the callers here
    // pass string literals.
    return [op, amount](JCall& c) -> JValue {
        Answer(JavaMessage(op).Number("amount", int64_t(P().*amount)).Number("itemId", DecimalOrZero(c.String(0))));
        return {};
    };
}

void DefineSdk()
{
    JavaVM::DefineClass(JavaConfig::SdkClass("OrviaSDK"))
        .Static("Login", LoginAnswer(false))
        .Static("LoginWithUUID", LoginAnswer(false))
        .Static("SwitchAccount", LoginAnswer(false))
        .Static("LoginWithPWD", [](JCall& c) { return PasswordLogin(c, false); })
        .Static("Register", [](JCall& c) { return PasswordLogin(c, true); })
        .Static("BindAccount",
                [](JCall& c) -> JValue {
                    // Works on a copy so the caller's arguments stay intact. Dropping the first
                    // one moves (old, new, password) to (new, password), the positions
                    // PasswordLogin reads; the check avoids erasing from an empty list.
                    JCall bound = c;
                    if (!bound.args.empty()) // (userName, newUserName, newPassword)
                        bound.args.erase(bound.args.begin());
                    return PasswordLogin(bound, false);
                })
        .Static("Logout", Send("Logout"))
        .Static("GetServerList",
                [](JCall&) -> JValue {
                    Answer(JavaMessage("GetServerList").Text("serverList", P().serverList));
                    return {};
                })
        .Static("InitServer",
                [](JCall& c) -> JValue {
                    Answer(JavaMessage("InitServer").Text("serverId", c.String(0)));
                    return {};
                })
        .Static("Purchase",
                [](JCall& c) -> JValue {
                    // (productId, itemName, int price, int appRate, partnersOrderId)
                    std::string order = c.String(4);
                    // Held in 64 bits so that the coins product below is computed in 64 bits too.
                    int64_t price = c.Int(2);
                    if (P().declinePurchases)
                    {
                        // A declined payment sends this one message and returns before orders is
                        // raised, so it uses up no history number.
                        Answer(JavaMessage("PurchaseError")
                                   .Number("retCode", int64_t(kPaymentDeclined))
                                   .Text("retMsg", "the payment was declined")
                                   .Text("partnersOrderId", order));
                        return {};
                    }
                    Answer(JavaMessage("PurchaseComplete").Text("partnersOrderId", order));
                    // Follows PurchaseComplete, with the same order id in both. A price of 5 at a
                    // rate of 10 reports money 5 and coins 50, and the first order after Install
                    // gets historyId "H1".
                    Answer(JavaMessage("PurchaseSuccess")
                               .Number("money", double(price))
                               .Text("partnersOrderId", order)
                               .Text("historyId", "H" + std::to_string(++P().orders))
                               .Number("coins", double(price * c.Int(3))));
                    return {};
                })
        .Static("PrepareSingleChannelPurchase", Nothing)
        .Static("UpdateSubsPurchases", Nothing)
        .Static("GetSubsPurchases", Nothing)
        .Static("GetInfoWithProductids",
                [](JCall& c) -> JValue {
                    Answer(JavaMessage("Product").Text("info", c.String(0)));
                    return {};
                })
        .Static("SubmitRoleInfo", Nothing)
        .Static("OpenURL", Nothing)
        .Static("GetOpenUUID", Getter(&PublisherState::openUuid))
        .Static("GetSystemLocation", Getter(&PublisherState::systemLocation))
        .Static("GetSDKLocation", Getter(&PublisherState::sdkLocation))
        .Static("GetSystemLang", Getter(&PublisherState::systemLang))
        .Static("GetSDKLang", Getter(&PublisherState::sdkLang))
        .Static("SetSDKLocation", Setter(&PublisherState::sdkLocation, &JCall::String))
        .Static("SetSDKLang", Setter(&PublisherState::sdkLang, &JCall::String))
        .Static("GetIndulgeTime", Getter(&PublisherState::indulgeTime))
        .Static("Share",
                [](JCall&) -> JValue {
                    Answer(JavaMessage("Share").Text("completed", "1"));
                    return {};
                })
        .Static("OpenSetting", Nothing)
        .Static("OpenStore", Nothing)
        .Static("OpenHelp",
                [](JCall&) -> JValue {
                    Answer(JavaMessage("OpenHelpSuccess").Text("retcode", "0"));
                    return {};
                })
        .Static("OpenApp", Nothing)
        .Static("HasSimCard", Getter(&PublisherState::hasSimCard))
        .Static("GetSimCardType", Getter(&PublisherState::simCardType))
        .Static("SMSPay",
                [](JCall& c) -> JValue {
                    // hasSimCard is false by default, so SMSPay answers with an error until the
                    // state is changed.
                    if (!P().hasSimCard)
                        Answer(JavaMessage("SMSPayError").Number("retCode", int64_t(-1)).Text("retMsg", "no SIM card"));
                    else
                        Answer(JavaMessage("SMSPaySuccess").Text("itemCode", c.String(1)).Text("channel", "sim"));
                    return {};
                })
        .Static("Exit", Nothing);

    JavaVM::DefineClass(JavaConfig::SdkClass("MessagingService"))
        .Static("SetRemoteMessageEnabled", Setter(&PublisherState::remoteMessageEnabled, &JCall::Bool));
}

void DefineSocialHelper(const char* className, const char* loginOp, const char* logoutOp)
{
    // Copied into a std::string so the handler owns its text.
    std::string login = loginOp;
    JavaVM::DefineClass(JavaConfig::AppClass(className))
        .Static("NativeLogin",
                [login](JCall&) -> JValue {
                    PublisherState& p = P();
                    // The counter is shared with LoginAnswer: a publisher login followed by a
                    // social one yields "sso-1" and then "social-2".
                    ++p.sessions;
                    Answer(JavaMessage(login)
                               .Text("loginStatusCode", "0")
                               .Text("token", "social-" + std::to_string(p.sessions))
                               .Text("id", p.userId)
                               .Text("uName", p.userName)
                               .Text("email", "")
                               .Text("avatar", ""));
                    return {};
                })
        .Static("NativeLogout", Send(logoutOp));
}

void DefineActivityMethods()
{
    // These social logins answer with LoginSuccess, like the publisher's own, and not with the
    // operation names the helper classes use.
    JavaVM::ExtendClass(JavaConfig::ActivityClass())
        .Method("GooglePlayAppLogin", LoginAnswer(false))
        .Method("FacebookAppLogin", LoginAnswer(false))
        .Method("GoogleWebLogin", LoginAnswer(false))
        .Method("GetReviewsAmount", ReviewAnswer("Review2", &PublisherState::reviewAmount))
        .Method("GetNewMessageAmount", ReviewAnswer("ReviewNewAmount", &PublisherState::newMessageAmount));
}

} // namespace

void SimulatedPublisherSdk::Install()
{
    std::lock_guard lock(JavaVM::Lock());
    // Restores the defaults and restarts both counters, so custom settings have to be made after
    // Install.
    P() = PublisherState();
    DefineSdk();
    DefineSocialHelper("FacebookHelper", "OnFacebookLoginComplete", "OnFacebookLogout");
    DefineSocialHelper("GoogleHelper", "OnGoogleLoginComplete", "OnGoogleLogout");
    DefineActivityMethods();
}

PublisherState& SimulatedPublisherSdk::State() { return P(); }

} // namespace Java
