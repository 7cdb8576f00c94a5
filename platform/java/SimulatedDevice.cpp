/*
 * Simulates the phone behind the activity, tools, push and screen-detector classes. Their handlers
 * read and write one shared DeviceState at the time of the call, so a value set by a test shows in
 * the next call. Install resets that state and defines the classes again. Push calls fill the list
 * of scheduled notifications, and AdvanceClock moves the device time and puts the due ones in the
 * tray.
 */
#include "platform/java/SimulatedDevice.h"

#include "platform/engine/Application.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaVM.h"

#include <algorithm>

namespace Java
{
namespace
{

DeviceState& D()
{
    static DeviceState* s_State = new DeviceState; // outlives exit-time hooks
    return *s_State;
}

constexpr size_t kMaxCrashReports = 1000;

// Registered for methods without a simulated effect. With a handler present, Invoke still logs the
// call as found, so tests can check that it was made and with which arguments.
JValue Nothing(JCall&) { return {}; }

// An empty text counts as not set, so a test cannot use it to make the device report an empty
// value where a fallback exists.
std::string OrDefault(const std::string& value, const std::string& fallback)
{
    return value.empty() ? fallback : value;
}

// Each run creates a new activity object and publishes it in the player class's static field, from
// which callers obtain it. The activity class has to be complete before that object is made.
void DefinePlayerAndActivity()
{
    JavaVM::DefineClass("android.content.res.AssetManager");
    JavaVM::DefineClass("android.app.Activity");
    JClass activityClass =
        JavaVM::DefineClass(JavaConfig::ActivityClass(), "android.app.Activity")
            .Static("IsExternal", [](JCall&) -> JValue { return D().external; })
            .Static("GetExternalAvailableSize", [](JCall&) -> JValue { return D().externalAvailableBytes; })
            .Static("GetExternalTotalSize", [](JCall&) -> JValue { return D().externalTotalBytes; })
            .Static("GetInternalAvailableSize", [](JCall&) -> JValue { return D().internalAvailableBytes; })
            .Static("GetInternalTotalSize", [](JCall&) -> JValue { return D().internalTotalBytes; })
            .Method("OpenNotificationSetting",
                    [](JCall&) -> JValue {
                        ++D().notificationSettingOpened;
                        return {};
                    })
            .Method("getAssets", [](JCall&) -> JValue { return JavaVM::New("android.content.res.AssetManager"); })
            .Method("SetUserIdentifier",
                    [](JCall& c) -> JValue {
                        D().userIdentifier = c.String(0);
                        return {};
                    })
            .Method("GetDeepLinkingData", [](JCall&) -> JValue { return D().deepLinkingData; })
            .Method("GetNotificationInfo", [](JCall&) -> JValue { return D().notificationInfo; })
            .Method("IsNotificationEnabled", [](JCall&) -> JValue { return D().notificationEnabled; })
            .Method("IsAppInstalled", [](JCall& c) -> JValue { return D().installedApps.count(c.String(0)) > 0; })
            .Method("GetGooglePlayUserName", [](JCall&) -> JValue { return D().googlePlayUserName; })
            .Method("GetFacebookUserName", [](JCall&) -> JValue { return D().facebookUserName; })
            .Method("GetFacebookUserPhoto", [](JCall&) -> JValue { return D().facebookUserPhoto; })
            .Method("TrackEvent",
                    [](JCall& c) -> JValue {
                        D().trackedEvents.emplace_back(c.String(0), c.Object(1));
                        return {};
                    })
            .Method("ShareText", Nothing)
            .Method("TrackPurchaseEvent", Nothing)
            .Method("TrackEventFB", Nothing)
            .Method("ShowAchievements", Nothing)
            .Method("UnlockAchievements", Nothing)
            .Method("IncrementAchievements", Nothing)
            .Method("ShowLeaderboards", Nothing)
            .Method("SubmitScore", Nothing)
            .Method("SetReviewUserInfo", Nothing)
            .Method("OpenReviewsPage", Nothing)
            .Method("ShowMyReviewsPage", Nothing)
            .Method("ReadMessages", Nothing)
            .Method("HideMyReviews", Nothing)
            .Method("CloseReviewsPage", Nothing)
            .Method("SetCommentAdVisible", Nothing)
            .Method("SetCommentTopImageUrl", Nothing)
            .Class();
    JObject activity = activityClass.New();
    JavaVM::DefineClass(JavaConfig::kPlayerClass).StaticField(JavaConfig::kCurrentActivityField, activity);
}

// The fallbacks are worked out inside the handlers, so they follow the application's version and
// folders as they are at the time of each call.
void DefineTools()
{
    JavaVM::DefineClass(JavaConfig::SdkClass("OrviaTools"))
        .Static("GetPackageName", [](JCall&) -> JValue { return OrDefault(D().packageName, JavaConfig::AppPackage()); })
        .Static("GetPackageVersion",
                [](JCall&) -> JValue { return OrDefault(D().packageVersion, Engine::Application::GetVersion()); })
        .Static("GetPackagePath",
                [](JCall&) -> JValue {
                    return OrDefault(D().packagePath, Engine::Application::GetGamePath() + "/base.apk");
                })
        .Static("GetPackageSignature", [](JCall&) -> JValue { return D().packageSignature; })
        .Static("GetPackageMetaData",
                [](JCall& c) -> JValue {
                    auto it = D().metaData.find(c.String(0));
                    // A missing key gives an empty value, which differs from a key that is present
                    // with an empty text.
                    return it == D().metaData.end() ? JValue() : JValue(it->second);
                })
        .Static("GetPersistentDataPath",
                [](JCall&) -> JValue {
                    return OrDefault(D().persistentDataPath, Engine::Application::GetPersistentDataPath());
                })
        .Static("GetInternalDataPath",
                [](JCall&) -> JValue {
                    return OrDefault(D().internalDataPath, Engine::Application::GetPersistentDataPath() + "/internal");
                })
        .Static("GetObbPath", [](JCall&) -> JValue { return D().obbPath; })
        .Static("SetClipboardData",
                [](JCall& c) -> JValue {
                    D().clipboard = c.String(0);
                    return {};
                })
        .Static("OpenNotificationListenSettings",
                [](JCall&) -> JValue {
                    ++D().notificationListenSettingsOpened;
                    return {};
                })
        .Static("SetBadgerNumber",
                [](JCall& c) -> JValue {
                    D().badge = c.Int(0);
                    return {};
                })
        .Static("CleanBadgerNumber",
                [](JCall&) -> JValue {
                    D().badge = 0;
                    return {};
                })
        .Static("LogHandledException", [](JCall& c) -> JValue {
            // Every error line of a long session lands here: keep the recent ones.
            auto& reports = D().crashReports;
            // Making room before the insertion keeps the list at 1000 entries at most; the oldest
            // report goes first.
            if (reports.size() >= kMaxCrashReports)
                reports.erase(reports.begin());
            // Handlers run on the caller's thread, so this id tells which thread reported the
            // error.
            reports.push_back({c.String(0), c.String(1), std::this_thread::get_id()});
            return {};
        });
}

void DefinePush()
{
    // The handlers keep this reference across later installs. It stays valid because Install
    // assigns a fresh value into the same DeviceState and does not replace the object.
    auto& scheduled = D().scheduled;
    JavaVM::DefineClass(JavaConfig::SdkClass("OrviaPush"))
        .Static(
            "AddLocalNotification", "(ILjava/lang/String;JJLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            [&scheduled](JCall& c) -> JValue {
                // The seven arguments fill the fields in declaration order, matching the signature
                // above; dueAt is left at 0 here and set next. With the clock at 100 and a delta
                // of 60 it becomes 160.
                LocalNotification n{c.Int(0), c.String(1), c.Long(2), c.Long(3), c.String(4), c.String(5), c.String(6)};
                n.dueAt = D().clockSeconds + n.deltaSeconds;
                // Scheduling a type again replaces its pending entry, which keeps the list at one
                // entry per type.
                std::erase_if(scheduled, [&](const LocalNotification& s) { return s.type == n.type; });
                scheduled.push_back(std::move(n));
                return {};
            })
        .Static("CleanLocalNotification", "(I)V",
                [](JCall& c) -> JValue {
                    // Cleaning touches the tray alone: a repeating notification of this type stays
                    // scheduled and shows again when due.
                    std::erase_if(D().shown, [&](const LocalNotification& s) { return s.type == c.Int(0); });
                    return {};
                })
        .Static("CleanLocalNotification", "()V",
                [](JCall&) -> JValue {
                    D().shown.clear();
                    return {};
                })
        .Static("RemoveLocalNotification", "(I)V", [&scheduled](JCall& c) -> JValue {
            // The counterpart of cleaning: the pending entry goes, while one already shown stays
            // in the tray.
            std::erase_if(scheduled, [&](const LocalNotification& s) { return s.type == c.Int(0); });
            return {};
        });
}

// The height is reported as 0 while hasNotch is false, whatever notchHeight holds, whereas the
// switch is reported independently of hasNotch.
void DefineScreenDetector()
{
    // Each takes the activity; without one there is no window to look at.
    JavaVM::DefineClass(JavaConfig::SdkClass("ScreenDetector"))
        .Static("HasNotch", [](JCall& c) -> JValue { return c.Object(0) && D().hasNotch; })
        .Static("IsNotchSwitchOpen", [](JCall& c) -> JValue { return c.Object(0) && D().notchSwitchOpen; })
        .Static("GetNotchHeight",
                [](JCall& c) -> JValue { return c.Object(0) && D().hasNotch ? D().notchHeight : int32_t(0); });
}

} // namespace

void SimulatedDevice::Install()
{
    std::lock_guard lock(JavaVM::Lock());
    // Reset in place before the classes are defined, so settings, counters and lists from an
    // earlier test do not carry over.
    D() = DeviceState();
    DefinePlayerAndActivity();
    DefineTools();
    DefinePush();
    DefineScreenDetector();
}

DeviceState& SimulatedDevice::State() { return D(); }

// Moves the clock in one jump and then visits each scheduled entry once. Entries due in the same
// jump reach the tray in list order, not in order of their due times.
void SimulatedDevice::AdvanceClock(int64_t seconds)
{
    std::lock_guard lock(JavaVM::Lock());
    DeviceState& d = D();
    d.clockSeconds += seconds;
    for (auto it = d.scheduled.begin(); it != d.scheduled.end();)
    {
        // An entry due exactly at the new time counts as due and is shown.
        if (it->dueAt > d.clockSeconds)
        {
            ++it;
            continue;
        }
        // The tray holds one notification per type, so a newer one takes the place of the old and
        // moves to the end.
        std::erase_if(d.shown, [&](const LocalNotification& s) { return s.type == it->type; });
        // The copy is taken before dueAt moves on, so the tray entry keeps the time at which it
        // fell due.
        d.shown.push_back(*it);
        // The next time is the first step of the interval after the clock. Due at 160, interval
        // 60, clock 300: 140 / 60 is 2, plus 1 is 3 steps, giving 340. At clock 160 exactly it
        // gives 220. An interval of 0 or less means a single showing, and testing for it also
        // keeps the division away from zero.
        if (it->intervalSeconds > 0)
        {
            // A repeating one shows once per call even when several intervals passed.
            it->dueAt += ((d.clockSeconds - it->dueAt) / it->intervalSeconds + 1) * it->intervalSeconds;
            ++it;
        }
        else
        {
            // erase returns the entry after the removed one, so the loop must not advance again
            // here or it would skip an entry.
            it = d.scheduled.erase(it);
        }
    }
}

} // namespace Java
