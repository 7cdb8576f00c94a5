#pragma once
// The bridge to the publisher's platform SDK: accounts, the game-server list, purchases and SMS
// payment, role reports, analytics events, language and location, reviews and comments,
// sharing, help, store pages, achievements and leaderboards, the exit dialog.
//
// Calls go out at once to the Java SDK class (static methods) or to the application's activity
// (through OrviaSDKUtil). Answers come back later as SDK messages that OrviaSDKReceiver turns
// into the static events below, on the main thread. A request that takes callbacks registers
// them as one one-shot group: the first event of the group that is raised (success or error)
// retires every callback of the group before calling its own, so each request's callbacks fire
// at most once. Several groups may wait at the same time; an answer then reaches them all.
// Listeners that scripts add to the events themselves stay until removed or replaced.
//
// Where the Java class or the activity is missing (another platform) calls do nothing and
// value-returning calls return "", false or 0. Java errors propagate to the caller; a request
// that fails that way registers nothing. Passwords and tokens are never logged.
//
// First use obtains the Java class and makes sure the receiver object the SDK answers to exists
// (OrviaSDKReceiver::Ensure). Main thread only.

#include "orvia/net/JsonObject.h"
#include "orvia/sdk/Server.h"
#include "platform/engine/Delegate.h"
#include "platform/java/JClass.h"
#include "platform/java/JValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orvia::External
{

enum class GamePhase : int32_t
{
    EnterGame = 1,
    CreateRole = 2,
    UpdateRole = 3,
};

enum class SimCardType : int32_t
{
    NONE = 0,
    CHINAMOBILE = 1,
    CHINAUNICOM = 2,
    CHINATELECOM = 3,
};

class OrviaSDK
{
public:
    using VoidDelegate = Engine::Action;
    // (retCode, retMsg)
    using ErrorDelegate = Engine::Delegate<void(int32_t, std::string)>;
    // (tarvosso, tarvoperson, userName, userId, isNew): the first two are the session tokens.
    using LoginSuccessDelegate = Engine::Delegate<void(std::string, std::string, std::string, std::string, bool)>;
    using GetServerListDelegate = Engine::Delegate<void(std::vector<Server>)>;
    using InitServerDelegate = Engine::Delegate<void(std::string)>;
    using PurchaseCompleteDelegate = Engine::Delegate<void(std::string)>;
    // (money, partnersOrderId, historyId, coins)
    using PurchaseSuccessDelegate = Engine::Delegate<void(float, std::string, std::string, float)>;
    // (retCode, retMsg, partnersOrderId)
    using PurchaseErrorDelegate = Engine::Delegate<void(int32_t, std::string, std::string)>;
    // (itemCode, channel)
    using SMSPaySuccessDelegate = Engine::Delegate<void(std::string, std::string)>;
    // (op, the whole message)
    using ReceiveUnhandledMessageDelegate = Engine::Delegate<void(std::string, JsonObject)>;
    using ShareDelegate = Engine::Delegate<void(bool)>;
    using ProductDelegate = Engine::Delegate<void(std::string)>;
    using HelpDelegate = Engine::Delegate<void(std::string)>;
    // (name, photo)
    using FBInfoDelegate = Engine::Delegate<void(std::string, std::string)>;
    using ReviewDelegate = Engine::Delegate<void(int32_t)>;
    // (amount, itemId)
    using ReviewAmountDelegate = Engine::Delegate<void(int32_t, int32_t)>;
    // (tag, userName, userId)
    using ReviewClickDelegate = Engine::Delegate<void(std::string, std::string, int64_t)>;

    // Key/value pairs as they go into a java.util.HashMap, in order.
    using StringPairs = std::vector<std::pair<std::string, std::string>>;
    using EventValues = std::vector<std::pair<std::string, Java::JValue>>;

    static inline Engine::Event<std::string, std::string, std::string, std::string, bool> onLoginSuccess;
    static inline Engine::Event<int32_t, std::string> onLoginError;
    static inline Engine::Event<> onLogout;
    static inline Engine::Event<> onWebClose;
    static inline Engine::Event<std::vector<Server>> onGetServerList;
    static inline Engine::Event<std::string> onInitServer;
    static inline Engine::Event<std::string> onPurchaseComplete;
    static inline Engine::Event<float, std::string, std::string, float> onPurchaseSuccess;
    static inline Engine::Event<int32_t, std::string, std::string> onPurchaseError;
    static inline Engine::Event<std::string, std::string> onSMSPaySuccess;
    static inline Engine::Event<int32_t, std::string> onSMSPayError;
    static inline Engine::Event<> onSMSPayCancel;
    static inline Engine::Event<std::string, JsonObject> onReceiveUnhandledMessage;
    static inline Engine::Event<bool> onShare;
    static inline Engine::Event<std::string> onProduct;
    static inline Engine::Event<std::string> onHelp;
    static inline Engine::Event<std::string, std::string> onFBInfo;
    static inline Engine::Event<int32_t> onReview;
    static inline Engine::Event<int32_t, int32_t> onReview2;
    static inline Engine::Event<int32_t, int32_t> onReviewNewAmount;
    static inline Engine::Event<std::string, std::string, int64_t> onReviewClick;

    // Set by Logout, cleared by every "LoginSuccess" answer: chooses "SwitchAccount" over
    // "Login" for the next non-guest login.
    static inline bool m_LoggedOut = false;
    // Whether the Java class MessagingService exists: 0 not probed yet, 1 yes, -1 no.
    static inline int32_t s_HasMessagingService = 0;

    // The Java SDK class (empty where it could not be obtained).
    static const Java::JClass& OrviaSDKPlugin();

    // Accounts.
    static void Login(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError);
    static void Login(bool guest, LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError);
    static void Login(const std::string& userName, const std::string& password, LoginSuccessDelegate onLoginSuccess,
                      ErrorDelegate onLoginError);
    static void Register(const std::string& userName, const std::string& password, LoginSuccessDelegate onLoginSuccess,
                         ErrorDelegate onLoginError);
    static void BindAccount(const std::string& userName, const std::string& newUserName, const std::string& newPassword,
                            LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError);
    static void SwitchAccount(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError);
    static void Logout(VoidDelegate onLogout);

    // Servers.
    static void GetServerList(GetServerListDelegate onGetServerList);
    static void InitServer(const std::string& serverId, InitServerDelegate onInitServer);

    // Purchases (through Android::Purchase with an app rate of 10; the count is not sent).
    static void Purchase(const std::string& productId, const std::string& itemName, const std::string& partnersOrderId,
                         int32_t price, PurchaseCompleteDelegate onPurchaseComplete,
                         PurchaseErrorDelegate onPurchaseError, PurchaseSuccessDelegate onPurchaseSuccess);
    static void Purchase(const std::string& productId, const std::string& itemName, const std::string& partnersOrderId,
                         int32_t price, int32_t count, PurchaseCompleteDelegate onPurchaseComplete,
                         PurchaseErrorDelegate onPurchaseError, PurchaseSuccessDelegate onPurchaseSuccess);
    static void PrepareSingleChannelPurchase(const std::string& productId, const std::string& partnersOrderId);
    static void UpdateSubsPurchases(const std::string& curProductId, const std::string& productId,
                                    const std::string& partnersOrderId);
    // Nothing happens without a table.
    static void GetSubsPurchases(const std::optional<StringPairs>& table);
    // Sets onProduct (replacing its listeners) and sends the ids joined with ",".
    static void GetInfoWithProductids(ProductDelegate product, const std::vector<std::string>& ids);

    // Role reports: the phase by name ("enterServer", "createRole", "upgrade", else "unknown")
    // and a String -> String map of `data` (always sent, possibly empty).
    static void SubmitRoleInfo(GamePhase phase, const std::string& roleId, const std::string& roleName,
                               const std::string& roleLevel, int64_t roleCTime, const StringPairs& data = {});
    static const char* PhaseName(GamePhase phase);

    static void OpenURL(const std::string& url);
    static std::string GetOpenUUID();
    // Only where the Java class MessagingService exists (probed on the first call).
    static void SetRemoteMessageEnabled(bool enabled);
    static std::string GetSystemLocation();
    static std::string GetSDKLocation();
    static std::string GetSystemLang();
    static std::string GetSDKLang();
    static void SetSDKLocation(const std::string& location);
    static void SetSDKLang(const std::string& lang);
    static int32_t GetIndulgeTime();
    // Sets onShare (replacing its listeners).
    static void Share(const std::string& text, const std::string& code, const std::string& url, ShareDelegate share);
    static void OpenSetting();
    static void OpenStore(const std::string& appid);
    // Sets onHelp (replacing its listeners).
    static void OpenHelp(const std::string& appid, const std::string& lang, const std::string& roleid,
                         const std::string& roleName, const std::string& level, HelpDelegate help);
    static void OpenApp(const std::string& ios, const std::string& android, const std::string& app,
                        const std::string& url);

    // On the activity.
    static void SetUserIdentifier(const std::string& identifier);
    static void GooglePlayAppLogin(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError);
    static void FacebookAppLogin(LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError);
    static void GoogleWebLogin(const std::string& url, LoginSuccessDelegate onLoginSuccess, ErrorDelegate onLoginError);
    static std::string GetGooglePlayUserName();
    // Sets onFBInfo (replacing its listeners) and raises it at once with the name and photo.
    static void GetFacebookUserName(FBInfoDelegate callback);
    static std::string GetDeepLinkingData();
    static std::string GetNotificationInfo();
    static bool IsNotificationEnabled();
    static bool IsAppInstalled(const std::string& packageName);
    static void ShareText(const std::string& title, const std::string& text);
    static void SetReviewUserInfo(int32_t vip, int32_t level, const std::string& editorName, int32_t editorColor);
    // The review calls send (itemid as text, uname, uid as text, iconurl); appID, appkey and pid
    // are not sent. The two amount queries set onReview2 / onReviewNewAmount.
    static void GetReviewsAmount(int32_t itemid, int64_t uid, const std::string& uname, const std::string& appID,
                                 const std::string& appkey, const std::string& iconurl, const std::string& pid,
                                 ReviewAmountDelegate review);
    static void GetNewMessageAmount(int32_t itemid, int64_t uid, const std::string& uname, const std::string& appID,
                                    const std::string& appkey, const std::string& iconurl, const std::string& pid,
                                    ReviewAmountDelegate review);
    static void OpenReviewsPage(int32_t itemid, int64_t uid, const std::string& uname, const std::string& appID,
                                const std::string& appkey, const std::string& iconurl, const std::string& pid);
    static void ShowMyReviewsPage(int32_t itemid, int64_t uid, const std::string& uname, const std::string& appID,
                                  const std::string& appkey, const std::string& iconurl, const std::string& pid);
    static void ReadMessages(int32_t itemid, int64_t uid, const std::string& uname, const std::string& appID,
                             const std::string& appkey, const std::string& iconurl, const std::string& pid);
    static void HideMyReviews(bool isHide, int64_t uid, const std::string& uname, const std::string& appID,
                              const std::string& appkey, const std::string& iconurl, const std::string& pid);
    static void CloseReviewsPage();
    static void SetCommentAdVisible(bool visible);
    static void SetCommentTopImageUrl(const std::string& imageUrl);

    // Analytics. Values go into a java.util.HashMap as boxed numbers (Short, Integer, Long,
    // Float, Double), Boolean, a plain Object for null, and the text of anything else. Without
    // values nothing is sent.
    static void TrackEvent(const std::string& eventName, const std::optional<EventValues>& eventValues);
    // At most once per installation (the stored setting "AppsFlyer_" + eventName, set to 1 once
    // the event went out).
    static void TrackEventOnce(const std::string& eventName, const std::optional<EventValues>& eventValues);
    // Whether TrackEventOnce already sent that event on this installation.
    static bool IsTrackedOnce(const std::string& eventName);
    static void TrackPurchaseEvent(float revenue, const std::string& contentType, const std::string& contentId,
                                   const std::string& currency);
    static void TrackEventFB(const std::string& eventName);
    // At most once per installation (the stored setting "FB_" + eventName).
    static void TrackEventFBOnce(const std::string& eventName);

    // The standard handler of messages the receiver does not handle itself: "Share", "Product",
    // "OpenHelpSuccess", "FBInfoCallback", "Review", "Review2", "ReviewNewAmount" and
    // "ReviewClick" raise their events (each only when set); other ops are ignored. A value that
    // cannot be read throws SdkMessage::Abandoned.
    static void ReceiveUnhandledMessage(std::string op, JsonObject data);
    // ReceiveUnhandledMessage as a listener (always the same one, so it can be removed).
    static const ReceiveUnhandledMessageDelegate& UnhandledMessageHandler();
    // Puts the standard handler into onReceiveUnhandledMessage when that has no listener.
    static void InstallUnhandledMessageHandler();

    struct Android
    {
        static void Purchase(const std::string& productId, const std::string& itemName, int32_t price, int32_t appRate,
                             const std::string& partnersOrderId, PurchaseCompleteDelegate onPurchaseComplete,
                             PurchaseErrorDelegate onPurchaseError, PurchaseSuccessDelegate onPurchaseSuccess);
        static bool HasSimCard();
        static SimCardType GetSimCardType();
        static void SMSPay(const std::string& itemName, const std::string& itemCode, int32_t price,
                           SMSPaySuccessDelegate onSMSPaySuccess, ErrorDelegate onSMSPayError,
                           VoidDelegate onSMSPayCancel);
        static void Exit(const std::string& title, const std::string& message, const std::string& txtOk = {},
                         const std::string& txtCancel = {}, bool useCustomExitUI = false);
        static void ShowAchievements();
        static void UnlockAchievements(const std::string& achievementId);
        static void IncrementAchievements(const std::string& achievementId, int32_t count);
        static void ShowLeaderboards(const std::string& leaderboardId);
        static void SubmitScore(const std::string& leaderboardId, int32_t score);
    };

    struct IOS
    {
        // Nothing to call on this platform: registers the callbacks and raises onPurchaseError
        // at once with kNoStoreError, an empty message and the order id.
        static constexpr int32_t kNoStoreError = INT32_MIN;
        static void Purchase(const std::string& productId, const std::string& partnersOrderId, int32_t count,
                             PurchaseCompleteDelegate onPurchaseComplete, PurchaseErrorDelegate onPurchaseError,
                             PurchaseSuccessDelegate onPurchaseSuccess);
    };

    // A framework reload starts the scripts over: the old scripts' listeners and the callbacks of
    // their requests still waiting for an answer go (the new scripts add their own again, which
    // would otherwise run twice, on the old scripts' state). The standard handler of unhandled
    // messages stays when it was there.
    static void ReleaseScriptListeners();

    // Tests: every event emptied, the state as at start, the Java class obtained again on next
    // use.
    static void ResetForTests();

private:
    static void ClearEvents();
};

} // namespace Orvia::External
