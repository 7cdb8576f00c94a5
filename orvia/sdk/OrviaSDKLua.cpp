// Script names "Orvia.External.OrviaSDK" (with the nested "Orvia.External.OrviaSDK.Android" and
// "Orvia.External.OrviaSDK.IOS"), "Orvia.External.Server", "Orvia.External.GamePhase" and
// "Orvia.External.SimCardType".
//
// Callbacks are Lua functions (or nil); the events take listeners as every static event does
// (OrviaSDK.onLogout = f, OrviaSDK.onLogout:Add(f)). Tables given for maps are read by their
// pairs: SubmitRoleInfo and GetSubsPurchases send keys and values by their text form, TrackEvent
// sends numbers and booleans as Java number and Boolean objects.
//     OrviaSDK.Login(function(sso, person, name, id, isNew) ... end, function(code, msg) ... end)
//     OrviaSDK.SubmitRoleInfo(Orvia.External.GamePhase.CreateRole, "r1", "Ann", "1", os.time(), {vip = 2})
//     OrviaSDK.TrackEvent("level_up", {level = 3})

#include "orvia/sdk/JavaArgs.h"
#include "orvia/sdk/JsonLua.h"
#include "orvia/sdk/OrviaSDK.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaRegistry.h"

#include <limits>

namespace Orvia::External
{
namespace
{

using T = OrviaSDK;
using S = const std::string&;

// Works on any Lua value: luaL_tolstring honours a __tostring metamethod and otherwise uses Lua's
// own form, so integer 2 gives "2", float 2.0 gives "2.0" and true gives "true". It pushes a new
// string and leaves the value itself alone. That matters for keys during a traversal:
// lua_tolstring would turn a numeric key into a string in place, and lua_next would then lose its
// position. The stack is level again on return.
std::string TextAt(lua_State* L, int index)
{
    size_t n = 0;
    const char* s = luaL_tolstring(L, index, &n);
    // Copied before the pop, since the characters belong to a Lua string that may be collected
    // once it is off the stack. The explicit length keeps embedded zero bytes.
    std::string text(s, n);
    lua_pop(L, 1);
    return text;
}

// Every pair of the table at `index`, visited with the key and value on top of the stack
// (key at -2, value at -1); the visitor leaves the stack as it found it.
template <class F> void ForEachPair(lua_State* L, int index, F&& visit)
{
    // A relative index such as -1 would point elsewhere once the key and value are pushed, so it
    // is fixed first.
    index = lua_absindex(L, index);
    // Room for the key and the value plus what the visitor pushes for a moment, such as the string
    // made by TextAt.
    luaL_checkstack(L, 4, "table pairs");
    // A nil key starts the traversal. lua_next reads the table raw, so a __pairs metamethod is not
    // consulted, and the order of the pairs is unspecified.
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        visit();
        // Removes the value only: lua_next needs the key to find the next pair, and pops it
        // itself. At the end it pushes nothing, so the stack is back at its starting height.
        lua_pop(L, 1);
    }
}

// {vip = 2} gives the one pair ("vip", "2") and an empty table gives an empty list. Different keys
// can share a text: {[1] = "a", ["1"] = "b"} gives two pairs with the key "1", in whichever order
// the traversal meets them.
T::StringPairs TextPairs(lua_State* L, int index)
{
    T::StringPairs pairs;
    // TextAt leaves the stack level, so -2 and -1 stay right for both calls, whichever the
    // compiler evaluates first.
    ForEachPair(L, index, [&] { pairs.emplace_back(TextAt(L, -2), TextAt(L, -1)); });
    return pairs;
}

// A table argument, or nothing for nil; any other value is an error.
bool TableOrNil(lua_State* L, int index, const char* what)
{
    if (lua_istable(L, index))
        return true;
    // An omitted argument counts as nil. Anything else is refused with the argument's name in the
    // message, for example "data: table expected, got string".
    if (!lua_isnoneornil(L, index))
        throw LuaBind::LuaArgumentError(index, std::string(what) + ": table expected, got " + luaL_typename(L, index));
    return false;
}

// Type name for the log, with the two number subtypes told apart: 3 is "integer" and 3.0 is
// "float". It tests lua_type and not lua_isnumber, which would also accept a string like "3".
const char* TypeOf(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TNUMBER)
        return lua_isinteger(L, index) ? "integer" : "float";
    return luaL_typename(L, index);
}

// A script value for an analytics map: numbers, booleans, strings and typed Java values as
// themselves, anything else by its text form.
Java::JValue EventValue(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    // Nil cannot come from EventValues, because a Lua table never holds a nil value.
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
    case LUA_TSTRING:
        return JavaArgs::FromLua(L, index);
    case LUA_TUSERDATA:
        // Only some userdata can be turned into a Java value. FromLua reports the others with
        // LuaArgumentError, which here means "use the text" and not a script error; any other
        // exception goes on to the caller.
        try
        {
            return JavaArgs::FromLua(L, index);
        }
        catch (const LuaBind::LuaArgumentError&)
        {
            return TextAt(L, index);
        }
    // Tables, functions, threads and light userdata end here. A nested table is not expanded:
    // without a __tostring metamethod it is sent as its type name and address.
    default:
        return TextAt(L, index);
    }
}

// Nil becomes nullopt, while an empty table becomes a list with no entries, so the callee can tell
// the two apart.
std::optional<T::EventValues> EventValues(lua_State* L, int index)
{
    if (!TableOrNil(L, index, "eventValues"))
        return std::nullopt;
    T::EventValues values;
    ForEachPair(L, index, [&] {
        // Taken as text first because it serves both the log line and the entry; a numeric key 1
        // becomes "1" here while the key on the stack stays a number for lua_next.
        std::string key = TextAt(L, -2);
        // Logged before the conversion, so a value that EventValue fails on already shows in the
        // log. {level = 3} writes "EventArgs:level = 3(integer)".
        Engine::Log::Info("EventArgs:" + key + " = " + TextAt(L, -1) + "(" + TypeOf(L, -1) + ")");
        values.emplace_back(std::move(key), EventValue(L, -1));
    });
    return values;
}

// One body for both script names, bound raw because the table of values has to be read straight
// from the stack.
template <bool kOnce> int TrackEvent(lua_State* L)
{
    std::string name = LuaBind::Stack<std::string>::Get(L, 1);
    // The test comes before argument 2 is looked at, so a wrong type there raises an error only
    // while the event is still unsent. For plain TrackEvent the condition stops at kOnce and the
    // stored setting is not read.
    if (kOnce && T::IsTrackedOnce(name))
        return 0; // sent before: not even its values are logged again
    std::optional<T::EventValues> values = EventValues(L, 2);
    if constexpr (kOnce)
        T::TrackEventOnce(name, values);
    else
        T::TrackEvent(name, values);
    return 0;
}

// SubmitRoleInfo(phase, roleId, roleName, roleLevel, roleCTime [, data])
int SubmitRoleInfo(lua_State* L)
{
    // Read as a plain integer and not checked against the enum: a number outside 1 to 3 is passed
    // on and reported under the phase name "unknown".
    auto phase = static_cast<GamePhase>(LuaBind::Stack<int32_t>::Get(L, 1));
    std::string roleId = LuaBind::Stack<std::string>::Get(L, 2);
    std::string roleName = LuaBind::Stack<std::string>::Get(L, 3);
    std::string roleLevel = LuaBind::Stack<std::string>::Get(L, 4);
    // Read as 64 bits, so that a time in seconds, as os.time() gives, still fits after January
    // 2038.
    int64_t roleCTime = LuaBind::Stack<int64_t>::Get(L, 5);
    // Stays empty when argument 6 is nil or left out, so here, unlike in GetSubsPurchases, nil and
    // {} have the same effect.
    T::StringPairs data;
    if (TableOrNil(L, 6, "data"))
        data = TextPairs(L, 6);
    T::SubmitRoleInfo(phase, roleId, roleName, roleLevel, roleCTime, data);
    return 0;
}

// The optional stays empty for nil, which makes the SDK call do nothing. An empty table does count
// as a table and is passed on.
int GetSubsPurchases(lua_State* L)
{
    std::optional<T::StringPairs> table;
    if (TableOrNil(L, 1, "table"))
        table = TextPairs(L, 1);
    T::GetSubsPurchases(table);
    return 0;
}

// Most functions are bound through typed lambdas, which pick one C++ overload each (a bare pointer
// to Login would be ambiguous) and take callbacks by value so they can be moved on. Functions that
// read a table of free pairs are bound raw and do their own argument checks. The quoted names are
// what scripts use, so changing one breaks the scripts that call it.
LUABIND_REGISTER(RegisterOrviaSDK)
{
    using L = T::LoginSuccessDelegate;
    using E = T::ErrorDelegate;
    using PC = T::PurchaseCompleteDelegate;
    using PE = T::PurchaseErrorDelegate;
    using PS = T::PurchaseSuccessDelegate;
    using Review = T::ReviewAmountDelegate;

    // The names are listed by hand: a phase added to the C++ enum needs an entry here before
    // scripts can name it.
    r.Enum<GamePhase>("Orvia.External.GamePhase", {{"EnterGame", GamePhase::EnterGame},
                                                   {"CreateRole", GamePhase::CreateRole},
                                                   {"UpdateRole", GamePhase::UpdateRole}});
    // Lets scripts compare the result of Android.GetSimCardType by name.
    r.Enum<SimCardType>("Orvia.External.SimCardType", {{"NONE", SimCardType::NONE},
                                                       {"CHINAMOBILE", SimCardType::CHINAMOBILE},
                                                       {"CHINAUNICOM", SimCardType::CHINAUNICOM},
                                                       {"CHINATELECOM", SimCardType::CHINATELECOM}});
    // Exposed with a constructor, so scripts can build entries of their own as well as read those
    // that onGetServerList delivers.
    r.ValueType<Server>("Orvia.External.Server")
        .Constructor<>()
        .Field("id", &Server::id)
        .Field("productId", &Server::productId)
        .Field("regionId", &Server::regionId)
        .Field("runningStatus", &Server::runningStatus)
        .Field("onlineStatus", &Server::onlineStatus)
        .Field("activitiesStatus", &Server::activitiesStatus)
        .Field("serverName", &Server::serverName)
        .Field("serverHost", &Server::serverHost)
        .Field("serverPort", &Server::serverPort)
        .Field("serverDate", &Server::serverDate)
        .Field("serverStatus", &Server::serverStatus)
        .Field("serverUrl", &Server::serverUrl)
        .Field("mjCheckServer", &Server::mjCheckServer)
        .Field("inited", &Server::inited)
        .Field("initedtime", &Server::initedtime);

    // Properties read the C++ static on each access. Only m_LoggedOut has a setter: a script that
    // sets it to true makes the next non-guest login use "SwitchAccount". Reading m_OrviaSDKPlugin
    // counts as a use of the SDK, so it can be what first obtains the Java class.
    r.Class<OrviaSDK>("Orvia.External.OrviaSDK")
        .StaticProperty("m_OrviaSDKPlugin", [] { return T::OrviaSDKPlugin(); })
        .StaticProperty(
            "m_LoggedOut", [] { return T::m_LoggedOut; }, [](bool v) { T::m_LoggedOut = v; })
        .StaticProperty("s_HasMessagingService", [] { return T::s_HasMessagingService; })
        .Event("onLoginSuccess", T::onLoginSuccess)
        .Event("onLoginError", T::onLoginError)
        .Event("onLogout", T::onLogout)
        .Event("onWebClose", T::onWebClose)
        .Event("onGetServerList", T::onGetServerList)
        .Event("onInitServer", T::onInitServer)
        .Event("onPurchaseComplete", T::onPurchaseComplete)
        .Event("onPurchaseSuccess", T::onPurchaseSuccess)
        .Event("onPurchaseError", T::onPurchaseError)
        .Event("onSMSPaySuccess", T::onSMSPaySuccess)
        .Event("onSMSPayError", T::onSMSPayError)
        .Event("onSMSPayCancel", T::onSMSPayCancel)
        .Event("onReceiveUnhandledMessage", T::onReceiveUnhandledMessage)
        .Event("onShare", T::onShare)
        .Event("onProduct", T::onProduct)
        .Event("onHelp", T::onHelp)
        .Event("onFBInfo", T::onFBInfo)
        .Event("onReview", T::onReview)
        .Event("onReview2", T::onReview2)
        .Event("onReviewNewAmount", T::onReviewNewAmount)
        .Event("onReviewClick", T::onReviewClick)
        .Static("Login", [](L s, E e) { T::Login(std::move(s), std::move(e)); })
        .Static("Login", [](bool guest, L s, E e) { T::Login(guest, std::move(s), std::move(e)); })
        .Static("Login", [](S user, S password, L s, E e) { T::Login(user, password, std::move(s), std::move(e)); })
        .Static("Register",
                [](S user, S password, L s, E e) { T::Register(user, password, std::move(s), std::move(e)); })
        .Static("BindAccount", [](S user, S newUser, S newPassword, L s,
                                  E e) { T::BindAccount(user, newUser, newPassword, std::move(s), std::move(e)); })
        .Static("SwitchAccount", [](L s, E e) { T::SwitchAccount(std::move(s), std::move(e)); })
        .Static("Logout", [](T::VoidDelegate f) { T::Logout(std::move(f)); })
        .Static("GetServerList", [](T::GetServerListDelegate f) { T::GetServerList(std::move(f)); })
        .Static("InitServer", [](S serverId, T::InitServerDelegate f) { T::InitServer(serverId, std::move(f)); })
        .Static("Purchase",
                [](S productId, S itemName, S order, int32_t price, PC c, PE e, PS s) {
                    // The callbacks come as complete, error, success, whereas the login functions
                    // take success before error.
                    T::Purchase(productId, itemName, order, price, std::move(c), std::move(e), std::move(s));
                })
        .Static("Purchase",
                [](S productId, S itemName, S order, int32_t price, int32_t count, PC c, PE e, PS s) {
                    // The extra number before the callbacks selects this form. It does not reach
                    // the store: a count of 5 and a count of 1 make the same request.
                    T::Purchase(productId, itemName, order, price, count, std::move(c), std::move(e), std::move(s));
                })
        .Static("PrepareSingleChannelPurchase",
                [](S productId, S order) { T::PrepareSingleChannelPurchase(productId, order); })
        .Static("UpdateSubsPurchases",
                [](S current, S productId, S order) { T::UpdateSubsPurchases(current, productId, order); })
        .RawStatic("GetSubsPurchases", &GetSubsPurchases)
        .Static("GetInfoWithProductids",
                [](T::ProductDelegate f, std::vector<std::string> ids) { T::GetInfoWithProductids(std::move(f), ids); })
        .RawStatic("SubmitRoleInfo", &SubmitRoleInfo)
        .Static("OpenURL", [](S url) { T::OpenURL(url); })
        .Static("GetOpenUUID", [] { return T::GetOpenUUID(); })
        .Static("SetRemoteMessageEnabled", [](bool enabled) { T::SetRemoteMessageEnabled(enabled); })
        .Static("GetSystemLocation", [] { return T::GetSystemLocation(); })
        .Static("GetSDKLocation", [] { return T::GetSDKLocation(); })
        .Static("GetSystemLang", [] { return T::GetSystemLang(); })
        .Static("GetSDKLang", [] { return T::GetSDKLang(); })
        .Static("SetSDKLocation", [](S location) { T::SetSDKLocation(location); })
        .Static("SetSDKLang", [](S lang) { T::SetSDKLang(lang); })
        .Static("GetIndulgeTime", [] { return T::GetIndulgeTime(); })
        .Static("Share", [](S text, S code, S url, T::ShareDelegate f) { T::Share(text, code, url, std::move(f)); })
        .Static("OpenSetting", [] { T::OpenSetting(); })
        .Static("OpenStore", [](S appid) { T::OpenStore(appid); })
        .Static("OpenHelp", [](S appid, S lang, S roleid, S roleName, S level,
                               T::HelpDelegate f) { T::OpenHelp(appid, lang, roleid, roleName, level, std::move(f)); })
        .Static("OpenApp", [](S ios, S android, S app, S url) { T::OpenApp(ios, android, app, url); })
        .Static("SetUserIdentifier", [](S identifier) { T::SetUserIdentifier(identifier); })
        .Static("GooglePlayAppLogin", [](L s, E e) { T::GooglePlayAppLogin(std::move(s), std::move(e)); })
        .Static("FacebookAppLogin", [](L s, E e) { T::FacebookAppLogin(std::move(s), std::move(e)); })
        .Static("GoogleWebLogin", [](S url, L s, E e) { T::GoogleWebLogin(url, std::move(s), std::move(e)); })
        .Static("GetGooglePlayUserName", [] { return T::GetGooglePlayUserName(); })
        .Static("GetFacebookUserName", [](T::FBInfoDelegate f) { T::GetFacebookUserName(std::move(f)); })
        .Static("GetDeepLinkingData", [] { return T::GetDeepLinkingData(); })
        .Static("GetNotificationInfo", [] { return T::GetNotificationInfo(); })
        .Static("IsNotificationEnabled", [] { return T::IsNotificationEnabled(); })
        .Static("IsAppInstalled", [](S packageName) { return T::IsAppInstalled(packageName); })
        .Static("ShareText", [](S title, S text) { T::ShareText(title, text); })
        .Static("SetReviewUserInfo",
                [](int32_t vip, int32_t level, S editorName, int32_t editorColor) {
                    T::SetReviewUserInfo(vip, level, editorName, editorColor);
                })
        .Static("GetReviewsAmount",
                [](int32_t itemid, int64_t uid, S uname, S appID, S appkey, S iconurl, S pid, Review f) {
                    // appID, appkey and pid are not sent, but scripts must still pass them to keep
                    // the later arguments in place. The function goes to onReview2 and receives
                    // (amount, itemId).
                    T::GetReviewsAmount(itemid, uid, uname, appID, appkey, iconurl, pid, std::move(f));
                })
        .Static("GetNewMessageAmount",
                [](int32_t itemid, int64_t uid, S uname, S appID, S appkey, S iconurl, S pid, Review f) {
                    // Same arguments as GetReviewsAmount, but the function goes to
                    // onReviewNewAmount, so both queries can wait at once with different
                    // functions.
                    T::GetNewMessageAmount(itemid, uid, uname, appID, appkey, iconurl, pid, std::move(f));
                })
        .Static("OpenReviewsPage", [](int32_t itemid, int64_t uid, S uname, S appID, S appkey, S iconurl,
                                      S pid) { T::OpenReviewsPage(itemid, uid, uname, appID, appkey, iconurl, pid); })
        .Static("ShowMyReviewsPage",
                [](int32_t itemid, int64_t uid, S uname, S appID, S appkey, S iconurl, S pid) {
                    // Takes no callback. The page calls share this argument order, except that
                    // HideMyReviews has a boolean in place of itemid.
                    T::ShowMyReviewsPage(itemid, uid, uname, appID, appkey, iconurl, pid);
                })
        .Static("ReadMessages", [](int32_t itemid, int64_t uid, S uname, S appID, S appkey, S iconurl,
                                   S pid) { T::ReadMessages(itemid, uid, uname, appID, appkey, iconurl, pid); })
        .Static("HideMyReviews", [](bool isHide, int64_t uid, S uname, S appID, S appkey, S iconurl,
                                    S pid) { T::HideMyReviews(isHide, uid, uname, appID, appkey, iconurl, pid); })
        .Static("CloseReviewsPage", [] { T::CloseReviewsPage(); })
        .Static("SetCommentAdVisible", [](bool visible) { T::SetCommentAdVisible(visible); })
        .Static("SetCommentTopImageUrl", [](S imageUrl) { T::SetCommentTopImageUrl(imageUrl); })
        .RawStatic("TrackEvent", &TrackEvent<false>)
        .RawStatic("TrackEventOnce", &TrackEvent<true>)
        .Static("TrackPurchaseEvent",
                [](float revenue, S contentType, S contentId, S currency) {
                    // Revenue is narrowed from Lua's double to a float, which holds about seven
                    // significant digits: 16777217 arrives as 16777216.
                    T::TrackPurchaseEvent(revenue, contentType, contentId, currency);
                })
        .Static("TrackEventFB", [](S eventName) { T::TrackEventFB(eventName); })
        .Static("TrackEventFBOnce", [](S eventName) { T::TrackEventFBOnce(eventName); })
        .Static("ReceiveUnhandledMessage",
                [](std::string op, JsonObject data) { T::ReceiveUnhandledMessage(std::move(op), std::move(data)); });

    using A = OrviaSDK::Android;
    // A class of its own under a dotted name. Exit is registered once per argument count because
    // C++ default arguments do not carry over to a binding; the two-argument form passes empty
    // button texts and no custom exit UI.
    r.Class<OrviaSDK::Android>("Orvia.External.OrviaSDK.Android")
        .Static("Purchase",
                [](S productId, S itemName, int32_t price, int32_t appRate, S order, PC c, PE e, PS s) {
                    // Price and app rate come before the order id here, while OrviaSDK.Purchase
                    // takes the order id before the price and fixes the rate at 10.
                    A::Purchase(productId, itemName, price, appRate, order, std::move(c), std::move(e), std::move(s));
                })
        .Static("HasSimCard", [] { return A::HasSimCard(); })
        .Static("GetSimCardType", [] { return A::GetSimCardType(); })
        .Static("SMSPay",
                [](S itemName, S itemCode, int32_t price, T::SMSPaySuccessDelegate s, E e, T::VoidDelegate c) {
                    // The three callbacks form one group: the first of success, error or cancel to
                    // arrive retires the other two.
                    A::SMSPay(itemName, itemCode, price, std::move(s), std::move(e), std::move(c));
                })
        .Static("Exit", [](S title, S message) { A::Exit(title, message); })
        .Static("Exit", [](S title, S message, S ok, S cancel) { A::Exit(title, message, ok, cancel); })
        .Static("Exit",
                [](S title, S message, S ok, S cancel, bool custom) { A::Exit(title, message, ok, cancel, custom); })
        .Static("ShowAchievements", [] { A::ShowAchievements(); })
        .Static("UnlockAchievements", [](S id) { A::UnlockAchievements(id); })
        .Static("IncrementAchievements", [](S id, int32_t count) { A::IncrementAchievements(id, count); })
        .Static("ShowLeaderboards", [](S id) { A::ShowLeaderboards(id); })
        .Static("SubmitScore", [](S id, int32_t score) { A::SubmitScore(id, score); });

    // kNoStoreError is exposed so that an error callback can tell this case from a code sent by
    // the SDK.
    r.Class<OrviaSDK::IOS>("Orvia.External.OrviaSDK.IOS")
        .Constant("kNoStoreError", OrviaSDK::IOS::kNoStoreError)
        .Static("Purchase", [](S productId, S order, int32_t count, PC c, PE e, PS s) {
            // The error callback runs before this call returns, with (kNoStoreError, "", order),
            // so a script must have its state ready beforehand. That also retires the complete and
            // success callbacks of the same request.
            OrviaSDK::IOS::Purchase(productId, order, count, std::move(c), std::move(e), std::move(s));
        });
}

} // namespace
} // namespace Orvia::External
