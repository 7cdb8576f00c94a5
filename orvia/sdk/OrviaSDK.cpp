/*
 * Sends SDK requests to Java, as static calls on the plugin class or through OrviaSDKUtil::Call,
 * and hands the answers to callbacks. Sdk() comes first, so the class has been looked up and a
 * receiver ensured before a request leaves. Login, logout, server and purchase requests attach
 * their callbacks to static events as a group, which leaves those events at the first answer it
 * receives or when the call throws. Share, product, help and review requests instead assign their
 * event's listener, and ReceiveUnhandledMessage dispatches the answers by op name. Events, class
 * handles and the logout flag are shared by all requests.
 */
#include "orvia/sdk/OrviaSDK.h"

#include "orvia/reset/FrameworkReset.h"
#include "orvia/sdk/OrviaSDKReceiver.h"
#include "orvia/sdk/OrviaSDKUtil.h"
#include "orvia/sdk/SdkMessage.h"
#include "orvia/sdk/SocialTools.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaLang.h"
#include "platform/java/JavaVM.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace Orvia::External
{
namespace
{

struct Handles
{
    // Says that the lookup was made, not that it found a class, so an absent class is not searched
    // for again on each request.
    bool obtained = false;
    Java::JClass m_OrviaSDKPlugin;
    Java::JClass messagingService;
};

// The function-local static is built on first use, so it does not depend on the order of static
// initialisation. ResetForTests overwrites it in place, so a reference obtained from Sdk() still
// points at the same member afterwards.
Handles& H()
{
    static Handles s_Handles;
    return s_Handles;
}

// Every operation starts here: the class on first use, and a receiver for the answers.
const Java::JClass& Sdk()
{
    Handles& h = H();
    if (!h.obtained)
    {
        h.m_OrviaSDKPlugin = Java::JavaVM::FindClass(Java::JavaConfig::SdkClass("OrviaSDK"));
        // Set only after FindClass has returned: if the lookup throws, the flag stays false and
        // the next request looks again.
        h.obtained = true;
    }
    // Outside the if on purpose: the receiver is ensured before each request, not only when the
    // class is first looked up.
    OrviaSDKReceiver::Ensure();
    return h.m_OrviaSDKPlugin;
}

// Sdk() is called here only for its side effects, because the call itself goes through
// OrviaSDKUtil and not the plugin class. R defaults to void, so a caller that wants the answer
// names its type, as in Activity<bool>("IsAppInstalled", packageName).
template <class R = void, class... A> R Activity(std::string_view method, A&&... args)
{
    Sdk();
    return OrviaSDKUtil::Call<R>(method, std::forward<A>(args)...);
}

// One request's callbacks. Each wrapper holds the group; the group only knows how to take its
// wrappers out of their events again, so nothing keeps a group alive once its events let go.
class CallbackGroup
{
public:
    // type_identity_t keeps the callback out of template deduction: A comes from the event alone,
    // and the callback only has to convert to the matching delegate. The event is later captured
    // by reference, so it must outlive the group; the static events used here do.
    template <class... A>
    static void Add(const std::shared_ptr<CallbackGroup>& group, Engine::Event<A...>& event,
                    std::type_identity_t<Engine::Delegate<void(A...)>> callback)
    {
        using Listener = Engine::Delegate<void(A...)>;
        Listener wrapper([group, callback](A... args) {
            // Retire takes this very wrapper out of its event, which can drop the references that
            // keep the group alive. The local copy holds the group until Retire has finished its
            // loop.
            std::shared_ptr<CallbackGroup> keep = group;
            // Retiring comes before the callback, so a callback that starts another request of the
            // same kind attaches new listeners that this retirement no longer touches.
            keep->Retire();
            if (callback)
                callback(args...);
        });
        // Taken before the wrapper is moved into the event below. It is weak because the wrapper
        // already owns the group; a strong pointer back would form a cycle and neither would be
        // freed.
        std::weak_ptr<typename Listener::Target> target = wrapper.GetTarget();
        group->m_Removers.push_back([&event, target] {
            // The lock fails once the wrapper is gone, for example after ClearEvents, and then
            // there is nothing left to remove. Otherwise a delegate is rebuilt around the same
            // target so that Remove can match it.
            if (auto t = target.lock())
                event.Remove(Listener(std::move(t)));
        });
        event.Add(std::move(wrapper));
    }

    // Takes all of the group's wrappers out of their events, including those for outcomes that did
    // not happen: a login success also removes the login error wrapper. The list is moved out
    // before the loop, so a second or nested call finds it empty and does nothing.
    void Retire()
    {
        auto removers = std::move(m_Removers);
        m_Removers.clear();
        for (auto& remove : removers)
            remove();
    }

private:
    std::vector<std::function<void()>> m_Removers;
};

using Group = std::shared_ptr<CallbackGroup>;

// With at least one callback given, both events get a wrapper, even the one whose callback is
// empty. If only onLoginSuccess is given and the login fails, the empty wrapper on onLoginError
// still retires the group, so the old success callback cannot take the answer of a later login.
Group LoginGroup(OrviaSDK::LoginSuccessDelegate onLoginSuccess, OrviaSDK::ErrorDelegate onLoginError)
{
    // No callbacks means no group; Request accepts the null pointer.
    if (!onLoginSuccess && !onLoginError)
        return nullptr;
    auto group = std::make_shared<CallbackGroup>();
    CallbackGroup::Add(group, OrviaSDK::onLoginSuccess, std::move(onLoginSuccess));
    CallbackGroup::Add(group, OrviaSDK::onLoginError, std::move(onLoginError));
    return group;
}

// A group of only the callbacks given.
Group PurchaseGroup(OrviaSDK::PurchaseCompleteDelegate onPurchaseComplete,
                    OrviaSDK::PurchaseErrorDelegate onPurchaseError,
                    OrviaSDK::PurchaseSuccessDelegate onPurchaseSuccess)
{
    if (!onPurchaseComplete && !onPurchaseError && !onPurchaseSuccess)
        return nullptr;
    auto group = std::make_shared<CallbackGroup>();
    // Unlike in LoginGroup, an event without a callback gets no wrapper here, so an answer on that
    // event does not retire the others.
    if (onPurchaseComplete)
        CallbackGroup::Add(group, OrviaSDK::onPurchaseComplete, std::move(onPurchaseComplete));
    if (onPurchaseError)
        CallbackGroup::Add(group, OrviaSDK::onPurchaseError, std::move(onPurchaseError));
    if (onPurchaseSuccess)
        CallbackGroup::Add(group, OrviaSDK::onPurchaseSuccess, std::move(onPurchaseSuccess));
    return group;
}

// A is deduced from both parameters, so the callback's delegate type must match the event's
// arguments exactly.
template <class... A> Group SingleGroup(Engine::Event<A...>& event, Engine::Delegate<void(A...)> callback)
{
    if (!callback)
        return nullptr;
    auto group = std::make_shared<CallbackGroup>();
    CallbackGroup::Add(group, event, std::move(callback));
    return group;
}

// A request that the Java side refused has no answer coming: its callbacks must not wait for
// (and take) the answer of a later request.
template <class F> void Request(const Group& group, F&& call)
{
    try
    {
        call();
    }
    catch (...)
    {
        // The group is null when the caller passed no callbacks.
        if (group)
            group->Retire();
        // Rethrows the same exception, so the caller still learns that the request failed.
        throw;
    }
}

void LoginRequest(const char* method, OrviaSDK::LoginSuccessDelegate s, OrviaSDK::ErrorDelegate e)
{
    // The class is fetched before the callbacks are attached. If Sdk() throws, no listener is left
    // behind, since Request only cleans up after the call it wraps. The other requests that use
    // groups keep the same order.
    const Java::JClass& sdk = Sdk();
    Group group = LoginGroup(std::move(s), std::move(e));
    Request(group, [&] { sdk.CallStatic(method); });
}

template <class... A>
void ActivityLogin(const char* method, OrviaSDK::LoginSuccessDelegate s, OrviaSDK::ErrorDelegate e, A&&... args)
{
    Sdk();
    Group group = LoginGroup(std::move(s), std::move(e));
    // The arguments are forwarded, and so possibly moved from, inside the lambda. That is sound
    // only because Request runs it exactly once.
    Request(group, [&] { OrviaSDKUtil::Call(method, std::forward<A>(args)...); });
}

Java::JObject NewHashMap() { return Java::JavaVM::New("java.util.HashMap"); }

// Turns a script's event value into one that can go into a map of Java objects: strings pass
// through, other objects go as their text, and primitives such as an int 5 are boxed.
Java::JValue EventObject(const Java::JValue& value)
{
    switch (value.Kind())
    {
    case Java::JKind::Null:
        // A null becomes a plain java.lang.Object, so the key stays in the map with a non-null
        // value.
        return Java::JavaVM::New("java.lang.Object");
    case Java::JKind::String:
        return value;
    case Java::JKind::Object:
        return value.ToString();
    default:
        return Java::JavaLang::Box(value);
    }
}

// The review calls send (first, uname, uid as text, iconurl); the page's other keys stay here.
template <class First>
void ReviewCall(const char* method, First first, int64_t uid, const std::string& uname, const std::string& iconurl)
{
    // The type of first is left open because HideMyReviews sends a bool there, while the other
    // review calls send the item id as text. A uid of 42 goes out as "42".
    Activity(method, first, uname, std::to_string(uid), iconurl);
}

// The once-only variants: the flag is stored only after the event went out, so an event whose
// send failed is tried again next time.
template <class F> void Once(const std::string& key, F&& send)
{
    // Any nonzero stored value counts as already sent.
    if (Engine::SettingsStore::GetInt(key, 0) != 0)
        return;
    send();
    Engine::SettingsStore::SetInt(key, 1);
    // A failed save is logged and not thrown, because the event itself has already gone out.
    if (std::string error; !Engine::SettingsStore::Save(&error))
        Engine::Log::Error(error);
}

} // namespace

const Java::JClass& OrviaSDK::OrviaSDKPlugin() { return Sdk(); }

void OrviaSDK::Login(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError)
{
    Login(false, std::move(onLoginSuccess), std::move(onLoginError));
}

void OrviaSDK::Login(bool guest, LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError)
{
    // The guest choice wins over the logout flag. Otherwise a login after Logout is sent as
    // SwitchAccount and not as Login; Logout sets the flag and ResetForTests clears it.
    const char* method = guest ? "LoginWithUUID" : m_LoggedOut ? "SwitchAccount" : "Login";
    LoginRequest(method, std::move(onLoginSuccess), std::move(onLoginError));
}

void OrviaSDK::Login(const std::string& userName, const std::string& password, LoginSuccessDelegate onLoginSuccess,
                     ErrorDelegate onLoginError)
{
    const Java::JClass& sdk = Sdk();
    Group group = LoginGroup(std::move(onLoginSuccess), std::move(onLoginError));
    // A login with a name and password does not look at m_LoggedOut: it is sent as LoginWithPWD
    // after a logout too.
    Request(group, [&] { sdk.CallStatic("LoginWithPWD", userName, password); });
}

void OrviaSDK::Register(const std::string& userName, const std::string& password, LoginSuccessDelegate onLoginSuccess,
                        ErrorDelegate onLoginError)
{
    const Java::JClass& sdk = Sdk();
    // Registering has no events of its own. Its outcome arrives on the login events, so permanent
    // listeners there see it as a login; BindAccount works the same way.
    Group group = LoginGroup(std::move(onLoginSuccess), std::move(onLoginError));
    Request(group, [&] { sdk.CallStatic("Register", userName, password); });
}

void OrviaSDK::BindAccount(const std::string& userName, const std::string& newUserName, const std::string& newPassword,
                           LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError)
{
    const Java::JClass& sdk = Sdk();
    Group group = LoginGroup(std::move(onLoginSuccess), std::move(onLoginError));
    Request(group, [&] { sdk.CallStatic("BindAccount", userName, newUserName, newPassword); });
}

void OrviaSDK::SwitchAccount(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError)
{
    LoginRequest("SwitchAccount", std::move(onLoginSuccess), std::move(onLoginError));
}

void OrviaSDK::Logout(VoidDelegate onLogout)
{
    const Java::JClass& sdk = Sdk();
    // Set before the Java call, so the next plain login is sent as SwitchAccount even if this call
    // throws.
    m_LoggedOut = true;
    // The event is named with its class because the parameter onLogout hides it inside this
    // function. The same holds for the other requests whose callbacks share an event's name.
    Group group = SingleGroup(OrviaSDK::onLogout, std::move(onLogout));
    Request(group, [&] { sdk.CallStatic("Logout"); });
}

void OrviaSDK::GetServerList(GetServerListDelegate onGetServerList)
{
    const Java::JClass& sdk = Sdk();
    Group group = SingleGroup(OrviaSDK::onGetServerList, std::move(onGetServerList));
    Request(group, [&] { sdk.CallStatic("GetServerList"); });
}

void OrviaSDK::InitServer(const std::string& serverId, InitServerDelegate onInitServer)
{
    const Java::JClass& sdk = Sdk();
    Group group = SingleGroup(OrviaSDK::onInitServer, std::move(onInitServer));
    Request(group, [&] { sdk.CallStatic("InitServer", serverId); });
}

void OrviaSDK::Purchase(const std::string& productId, const std::string& itemName, const std::string& partnersOrderId,
                        int32_t price, PurchaseCompleteDelegate onPurchaseComplete,
                        PurchaseErrorDelegate onPurchaseError, PurchaseSuccessDelegate onPurchaseSuccess)
{
    // Uses a fixed appRate of 10. Mind the changed order: price and rate come before
    // partnersOrderId here.
    Android::Purchase(productId, itemName, price, 10, partnersOrderId, std::move(onPurchaseComplete),
                      std::move(onPurchaseError), std::move(onPurchaseSuccess));
}

void OrviaSDK::Purchase(const std::string& productId, const std::string& itemName, const std::string& partnersOrderId,
                        int32_t price, int32_t, PurchaseCompleteDelegate onPurchaseComplete,
                        PurchaseErrorDelegate onPurchaseError, PurchaseSuccessDelegate onPurchaseSuccess)
{
    // The unnamed int32_t is ignored, so this overload ends in the same call, with appRate 10, as
    // the shorter one.
    Purchase(productId, itemName, partnersOrderId, price, std::move(onPurchaseComplete), std::move(onPurchaseError),
             std::move(onPurchaseSuccess));
}

void OrviaSDK::Android::Purchase(const std::string& productId, const std::string& itemName, int32_t price,
                                 int32_t appRate, const std::string& partnersOrderId,
                                 PurchaseCompleteDelegate onPurchaseComplete, PurchaseErrorDelegate onPurchaseError,
                                 PurchaseSuccessDelegate onPurchaseSuccess)
{
    const Java::JClass& sdk = Sdk();
    Group group =
        PurchaseGroup(std::move(onPurchaseComplete), std::move(onPurchaseError), std::move(onPurchaseSuccess));
    Request(group, [&] { sdk.CallStatic("Purchase", productId, itemName, price, appRate, partnersOrderId); });
}

void OrviaSDK::IOS::Purchase(const std::string&, const std::string& partnersOrderId, int32_t,
                             PurchaseCompleteDelegate onPurchaseComplete, PurchaseErrorDelegate onPurchaseError,
                             PurchaseSuccessDelegate onPurchaseSuccess)
{
    Sdk();
    // The returned group can be dropped, because the wrappers now in the events own it.
    PurchaseGroup(std::move(onPurchaseComplete), std::move(onPurchaseError), std::move(onPurchaseSuccess));
    // No Java request is made here. The error is raised directly, so both the given callback and
    // permanent listeners hear of it before this function returns.
    OrviaSDK::onPurchaseError.Invoke(kNoStoreError, std::string(), partnersOrderId);
}

void OrviaSDK::PrepareSingleChannelPurchase(const std::string& productId, const std::string& partnersOrderId)
{
    Sdk().CallStatic("PrepareSingleChannelPurchase", productId, partnersOrderId);
}

void OrviaSDK::UpdateSubsPurchases(const std::string& curProductId, const std::string& productId,
                                   const std::string& partnersOrderId)
{
    Sdk().CallStatic("UpdateSubsPurchases", curProductId, productId, partnersOrderId);
}

void OrviaSDK::GetSubsPurchases(const std::optional<StringPairs>& table)
{
    const Java::JClass& sdk = Sdk();
    // Without a table nothing is sent, though the receiver has been ensured by then. An empty
    // table still goes out, as an empty map.
    if (!table)
        return;
    Java::JObject map = NewHashMap();
    for (const auto& [key, value] : *table)
        map.CallSig<Java::JValue>("put", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, value);
    sdk.CallStatic("GetSubsPurchases", map);
}

void OrviaSDK::GetInfoWithProductids(ProductDelegate product, const std::vector<std::string>& ids)
{
    const Java::JClass& sdk = Sdk();
    // The listener and the handler are in place before the call, so an answer that comes during it
    // is not lost. It arrives as the op "Product".
    onProduct.Assign(std::move(product));
    InstallUnhandledMessageHandler();
    std::string joined;
    // Joins the ids with commas and none in front: "a" and "b" give "a,b". An empty list gives an
    // empty string, and the call is still made.
    for (size_t i = 0; i < ids.size(); ++i)
        joined += (i ? "," : "") + ids[i];
    sdk.CallStatic("GetInfoWithProductids", joined);
}

// These texts go to the Java side and do not follow the enum's names: EnterGame is "enterServer"
// and UpdateRole is "upgrade". Renaming an enumerator must not change them.
const char* OrviaSDK::PhaseName(GamePhase phase)
{
    switch (phase)
    {
    case GamePhase::EnterGame:
        return "enterServer";
    case GamePhase::CreateRole:
        return "createRole";
    case GamePhase::UpdateRole:
        return "upgrade";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number.
    return "unknown";
}

void OrviaSDK::SubmitRoleInfo(GamePhase phase, const std::string& roleId, const std::string& roleName,
                              const std::string& roleLevel, int64_t roleCTime, const StringPairs& data)
{
    const Java::JClass& sdk = Sdk();
    Java::JObject map = NewHashMap();
    for (const auto& [key, value] : data)
        map.CallSig<Java::JValue>("put", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, value);
    sdk.CallStatic("SubmitRoleInfo", PhaseName(phase), roleId, roleName, roleLevel, roleCTime, map);
}

void OrviaSDK::OpenURL(const std::string& url) { Sdk().CallStatic("OpenURL", url); }
std::string OrviaSDK::GetOpenUUID() { return Sdk().CallStatic<std::string>("GetOpenUUID"); }

void OrviaSDK::SetRemoteMessageEnabled(bool enabled)
{
    Sdk();
    Handles& h = H();
    // Three states: 0 is not looked up yet, 1 is found and -1 is absent. The lookup is thus made
    // once, and where the class is absent the request does nothing.
    if (s_HasMessagingService == 0)
    {
        h.messagingService = Java::JavaVM::FindClass(Java::JavaConfig::SdkClass("MessagingService"));
        s_HasMessagingService = h.messagingService ? 1 : -1;
    }
    if (s_HasMessagingService == 1)
        h.messagingService.CallStatic("SetRemoteMessageEnabled", enabled);
}

std::string OrviaSDK::GetSystemLocation() { return Sdk().CallStatic<std::string>("GetSystemLocation"); }
std::string OrviaSDK::GetSDKLocation() { return Sdk().CallStatic<std::string>("GetSDKLocation"); }
std::string OrviaSDK::GetSystemLang() { return Sdk().CallStatic<std::string>("GetSystemLang"); }
std::string OrviaSDK::GetSDKLang() { return Sdk().CallStatic<std::string>("GetSDKLang"); }
void OrviaSDK::SetSDKLocation(const std::string& location) { Sdk().CallStatic("SetSDKLocation", location); }
void OrviaSDK::SetSDKLang(const std::string& lang) { Sdk().CallStatic("SetSDKLang", lang); }
int32_t OrviaSDK::GetIndulgeTime() { return Sdk().CallStatic<int32_t>("GetIndulgeTime"); }

void OrviaSDK::Share(const std::string& text, const std::string& code, const std::string& url, ShareDelegate share)
{
    const Java::JClass& sdk = Sdk();
    // This is an assigned listener and not a group, so the answer does not remove it; it stays
    // until it is replaced or the events are cleared.
    onShare.Assign(std::move(share));
    InstallUnhandledMessageHandler();
    sdk.CallStatic("Share", text, code, url);
}

void OrviaSDK::OpenSetting() { Sdk().CallStatic("OpenSetting"); }
void OrviaSDK::OpenStore(const std::string&) { Sdk().CallStatic("OpenStore"); }

void OrviaSDK::OpenHelp(const std::string& appid, const std::string& lang, const std::string& roleid,
                        const std::string& roleName, const std::string& level, HelpDelegate help)
{
    const Java::JClass& sdk = Sdk();
    onHelp.Assign(std::move(help));
    InstallUnhandledMessageHandler();
    sdk.CallStatic("OpenHelp", appid, lang, roleid, roleName, level);
}

void OrviaSDK::OpenApp(const std::string&, const std::string& android, const std::string& app, const std::string& url)
{
    Sdk().CallStatic("OpenApp", android, app, url);
}

bool OrviaSDK::Android::HasSimCard() { return Sdk().CallStatic<bool>("HasSimCard"); }
SimCardType OrviaSDK::Android::GetSimCardType()
{
    // The number is cast unchanged, so SimCardType's values have to agree with those the Java
    // method returns.
    return static_cast<SimCardType>(Sdk().CallStatic<int32_t>("GetSimCardType"));
}

void OrviaSDK::Android::SMSPay(const std::string& itemName, const std::string& itemCode, int32_t price,
                               SMSPaySuccessDelegate onSMSPaySuccess, ErrorDelegate onSMSPayError,
                               VoidDelegate onSMSPayCancel)
{
    const Java::JClass& sdk = Sdk();
    Group group;
    // One callback is enough to put wrappers on all three events. A cancelled payment therefore
    // also retires the success and error callbacks, even if no cancel callback was given.
    if (onSMSPaySuccess || onSMSPayError || onSMSPayCancel)
    {
        group = std::make_shared<CallbackGroup>();
        CallbackGroup::Add(group, OrviaSDK::onSMSPaySuccess, std::move(onSMSPaySuccess));
        CallbackGroup::Add(group, OrviaSDK::onSMSPayError, std::move(onSMSPayError));
        CallbackGroup::Add(group, OrviaSDK::onSMSPayCancel, std::move(onSMSPayCancel));
    }
    Request(group, [&] { sdk.CallStatic("SMSPay", itemName, itemCode, price); });
}

void OrviaSDK::Android::Exit(const std::string& title, const std::string& message, const std::string& txtOk,
                             const std::string& txtCancel, bool useCustomExitUI)
{
    Sdk().CallStatic("Exit", title, message, txtOk, txtCancel, useCustomExitUI);
}

void OrviaSDK::Android::ShowAchievements() { Activity("ShowAchievements"); }
void OrviaSDK::Android::UnlockAchievements(const std::string& achievementId)
{
    Activity("UnlockAchievements", achievementId);
}
void OrviaSDK::Android::IncrementAchievements(const std::string& achievementId, int32_t count)
{
    Activity("IncrementAchievements", achievementId, count);
}
void OrviaSDK::Android::ShowLeaderboards(const std::string& leaderboardId)
{
    Activity("ShowLeaderboards", leaderboardId);
}
void OrviaSDK::Android::SubmitScore(const std::string& leaderboardId, int32_t score)
{
    Activity("SubmitScore", leaderboardId, score);
}

void OrviaSDK::SetUserIdentifier(const std::string& identifier) { Activity("SetUserIdentifier", identifier); }

void OrviaSDK::GooglePlayAppLogin(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError)
{
    ActivityLogin("GooglePlayAppLogin", std::move(onLoginSuccess), std::move(onLoginError));
}

void OrviaSDK::FacebookAppLogin(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError)
{
    ActivityLogin("FacebookAppLogin", std::move(onLoginSuccess), std::move(onLoginError));
}

void OrviaSDK::GoogleWebLogin(const std::string& url, LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError)
{
    ActivityLogin("GoogleWebLogin", std::move(onLoginSuccess), std::move(onLoginError), url);
}

std::string OrviaSDK::GetGooglePlayUserName() { return Activity<std::string>("GetGooglePlayUserName"); }

void OrviaSDK::GetFacebookUserName(FBInfoDelegate callback)
{
    // The callback stays assigned after the direct Invoke below, so a later "FBInfoCallback"
    // message reaches it as well.
    onFBInfo.Assign(std::move(callback));
    InstallUnhandledMessageHandler();
    std::string name = Activity<std::string>("GetFacebookUserName");
    // Both values are read before the event is raised, so if either call throws, no listener sees
    // half an answer. On success the callback runs before this function returns.
    std::string photo = Activity<std::string>("GetFacebookUserPhoto");
    onFBInfo.Invoke(std::move(name), std::move(photo));
}

std::string OrviaSDK::GetDeepLinkingData() { return Activity<std::string>("GetDeepLinkingData"); }
std::string OrviaSDK::GetNotificationInfo() { return Activity<std::string>("GetNotificationInfo"); }
bool OrviaSDK::IsNotificationEnabled() { return Activity<bool>("IsNotificationEnabled"); }
bool OrviaSDK::IsAppInstalled(const std::string& packageName) { return Activity<bool>("IsAppInstalled", packageName); }
void OrviaSDK::ShareText(const std::string& title, const std::string& text) { Activity("ShareText", title, text); }

void OrviaSDK::SetReviewUserInfo(int32_t vip, int32_t level, const std::string& editorName, int32_t editorColor)
{
    Activity("SetReviewUserInfo", vip, level, editorName, editorColor);
}

void OrviaSDK::GetReviewsAmount(int32_t itemid, int64_t uid, const std::string& uname, const std::string&,
                                const std::string&, const std::string& iconurl, const std::string&,
                                ReviewAmountDelegate review)
{
    // The answer to this request comes as the op "Review2", while GetNewMessageAmount is answered
    // by "ReviewNewAmount". Each has its own event, so the two can be pending together.
    onReview2.Assign(std::move(review));
    InstallUnhandledMessageHandler();
    ReviewCall("GetReviewsAmount", std::to_string(itemid), uid, uname, iconurl);
}

void OrviaSDK::GetNewMessageAmount(int32_t itemid, int64_t uid, const std::string& uname, const std::string&,
                                   const std::string&, const std::string& iconurl, const std::string&,
                                   ReviewAmountDelegate review)
{
    onReviewNewAmount.Assign(std::move(review));
    InstallUnhandledMessageHandler();
    ReviewCall("GetNewMessageAmount", std::to_string(itemid), uid, uname, iconurl);
}

void OrviaSDK::OpenReviewsPage(int32_t itemid, int64_t uid, const std::string& uname, const std::string&,
                               const std::string&, const std::string& iconurl, const std::string&)
{
    ReviewCall("OpenReviewsPage", std::to_string(itemid), uid, uname, iconurl);
}

void OrviaSDK::ShowMyReviewsPage(int32_t itemid, int64_t uid, const std::string& uname, const std::string&,
                                 const std::string&, const std::string& iconurl, const std::string&)
{
    ReviewCall("ShowMyReviewsPage", std::to_string(itemid), uid, uname, iconurl);
}

void OrviaSDK::ReadMessages(int32_t itemid, int64_t uid, const std::string& uname, const std::string&,
                            const std::string&, const std::string& iconurl, const std::string&)
{
    ReviewCall("ReadMessages", std::to_string(itemid), uid, uname, iconurl);
}

void OrviaSDK::HideMyReviews(bool isHide, int64_t uid, const std::string& uname, const std::string&, const std::string&,
                             const std::string& iconurl, const std::string&)
{
    ReviewCall("HideMyReviews", isHide, uid, uname, iconurl);
}

void OrviaSDK::CloseReviewsPage() { Activity("CloseReviewsPage"); }
// The flag travels as a 32-bit int, 1 or 0, and not as a Java boolean.
void OrviaSDK::SetCommentAdVisible(bool visible) { Activity("SetCommentAdVisible", int32_t(visible ? 1 : 0)); }
void OrviaSDK::SetCommentTopImageUrl(const std::string& imageUrl) { Activity("SetCommentTopImageUrl", imageUrl); }

void OrviaSDK::TrackEvent(const std::string& eventName, const std::optional<EventValues>& eventValues)
{
    Sdk();
    // Absent values mean that no event is sent at all, whereas an empty set of values sends the
    // event with an empty map.
    if (!eventValues)
        return;
    Java::JObject map = NewHashMap();
    for (const auto& [key, value] : *eventValues)
        map.CallSig<Java::JValue>("put", "(Ljava/lang/String;Ljava/lang/Object;)Ljava/lang/Object;", key,
                                  EventObject(value));
    OrviaSDKUtil::Call("TrackEvent", eventName, map);
}

void OrviaSDK::TrackEventOnce(const std::string& eventName, const std::optional<EventValues>& eventValues)
{
    // The key prefix keeps this record apart from TrackEventFBOnce: an event "level" is stored as
    // "AppsFlyer_level" here and "FB_level" there, so each is sent once on its own. IsTrackedOnce
    // builds the same key and must change together with this one.
    Once("AppsFlyer_" + eventName, [&] { TrackEvent(eventName, eventValues); });
}

bool OrviaSDK::IsTrackedOnce(const std::string& eventName)
{
    return Engine::SettingsStore::GetInt("AppsFlyer_" + eventName, 0) != 0;
}

void OrviaSDK::TrackPurchaseEvent(float revenue, const std::string& contentType, const std::string& contentId,
                                  const std::string& currency)
{
    Activity("TrackPurchaseEvent", revenue, contentType, contentId, currency);
}

void OrviaSDK::TrackEventFB(const std::string& eventName) { Activity("TrackEventFB", eventName); }

void OrviaSDK::TrackEventFBOnce(const std::string& eventName)
{
    Once("FB_" + eventName, [&] { TrackEventFB(eventName); });
}

// Dispatches a message by its op name to the matching event. Fields are read from the data only
// when that event has listeners, and an op not listed here is ignored.
void OrviaSDK::ReceiveUnhandledMessage(std::string op, JsonObject data)
{
    if (op == "Share")
    {
        if (onShare.HasListeners())
            onShare.Invoke(SdkMessage::Flag(data, "completed"));
    }
    else if (op == "Product")
    {
        if (onProduct.HasListeners())
            onProduct.Invoke(SdkMessage::TextOrEmpty(data, "info"));
    }
    else if (op == "OpenHelpSuccess")
    {
        if (onHelp.HasListeners())
            onHelp.Invoke(SdkMessage::TextOrEmpty(data, "retcode"));
    }
    else if (op == "FBInfoCallback")
    {
        if (onFBInfo.HasListeners())
        {
            // Read into locals because C++ does not fix the order in which function arguments are
            // evaluated; this way name is always read before photo.
            std::string name = SdkMessage::TextOrEmpty(data, "name");
            std::string photo = SdkMessage::TextOrEmpty(data, "photo");
            onFBInfo.Invoke(std::move(name), std::move(photo));
        }
    }
    else if (op == "Review")
    {
        if (onReview.HasListeners())
            onReview.Invoke(SdkMessage::Int(data, "amount"));
    }
    else if (op == "Review2" || op == "ReviewNewAmount")
    {
        // Both ops carry the same two fields, so only the choice of event differs.
        auto& event = op == "Review2" ? onReview2 : onReviewNewAmount;
        if (event.HasListeners())
        {
            int32_t amount = SdkMessage::Int(data, "amount");
            int32_t itemId = SdkMessage::Int(data, "itemId");
            event.Invoke(amount, itemId);
        }
    }
    else if (op == "ReviewClick")
    {
        if (onReviewClick.HasListeners())
        {
            std::string tag = SdkMessage::TextOrEmpty(data, "tag");
            std::string userName = SdkMessage::TextOrEmpty(data, "userName");
            int64_t userId = SdkMessage::Long(data, "userId");
            onReviewClick.Invoke(std::move(tag), std::move(userName), userId);
        }
    }
}

const OrviaSDK::ReceiveUnhandledMessageDelegate& OrviaSDK::UnhandledMessageHandler()
{
    static const ReceiveUnhandledMessageDelegate s_Handler(&OrviaSDK::ReceiveUnhandledMessage);
    return s_Handler;
}

void OrviaSDK::InstallUnhandledMessageHandler()
{
    // The handler is added only while the event has no listener at all, so repeated requests do
    // not stack it up and dispatch one message several times.
    if (!onReceiveUnhandledMessage.HasListeners())
        onReceiveUnhandledMessage.Add(UnhandledMessageHandler());
}

void OrviaSDK::ReleaseScriptListeners()
{
    // Must be read before ClearEvents, which empties this event too. If anything was listening,
    // the built-in handler is put back, so that answers still reach listeners attached later.
    bool unhandled = onReceiveUnhandledMessage.HasListeners();
    ClearEvents();
    if (unhandled)
        InstallUnhandledMessageHandler();
}

void OrviaSDK::ResetForTests()
{
    ClearEvents();
    m_LoggedOut = false;
    // Goes together with the handle reset below: a 1 left here would make SetRemoteMessageEnabled
    // call through an emptied class handle.
    s_HasMessagingService = 0;
    H() = Handles();
}

// Waiting requests are forgotten too, since their groups live only through the wrappers held by
// these events. An event added to the class needs a line here, or its listeners would survive a
// reset.
void OrviaSDK::ClearEvents()
{
    onLoginSuccess.Clear();
    onLoginError.Clear();
    onLogout.Clear();
    onWebClose.Clear();
    onGetServerList.Clear();
    onInitServer.Clear();
    onPurchaseComplete.Clear();
    onPurchaseSuccess.Clear();
    onPurchaseError.Clear();
    onSMSPaySuccess.Clear();
    onSMSPayError.Clear();
    onSMSPayCancel.Clear();
    onReceiveUnhandledMessage.Clear();
    onShare.Clear();
    onProduct.Clear();
    onHelp.Clear();
    onFBInfo.Clear();
    onReview.Clear();
    onReview2.Clear();
    onReviewNewAmount.Clear();
    onReviewClick.Clear();
}

namespace
{

// The bridge and the helpers beside it: their events, waiting callbacks and handles.
void ResetSdk()
{
    // Also clears the class handles, so the next request looks the plugin class up again.
    OrviaSDK::ResetForTests();
    OrviaSDKUtil::ResetHandles();
    SocialTools::ResetHandles();
    // These callbacks are single slots and not events, so they are emptied by assignment.
    SocialTools::onFacebookLoginComplete = nullptr;
    SocialTools::onFacebookLogout = nullptr;
    SocialTools::onGoogleLoginComplete = nullptr;
    SocialTools::onGoogleLogout = nullptr;
}

} // namespace

ORVIA_RESET_STEP(Sdk, &ResetSdk)

} // namespace Orvia::External
