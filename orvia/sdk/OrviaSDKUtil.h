#pragma once
// The Android side outside the SDK proper: the handles of the tools class, the engine's player
// class and the current activity; generic Java calls on the activity or on any Java object or
// class; the device utilities of the publisher's tools; local notifications; notch detection;
// storage sizes; and error reports to the SDK's crash reporting.
//
// First use obtains the handles and installs two hooks: engine log messages of error level go to
// the crash reporting (without a stack), and an unhandled error of the process whose type is
// std::exception itself is reported from the failing thread. Where a Java target is missing
// (another platform, a class the application does not ship) calls do nothing and return the
// empty value of their type ("", false, 0).

#include "platform/java/JClass.h"
#include "platform/java/JObject.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace Orvia::External
{

class OrviaSDKUtil
{
public:
    // The handles, obtained on first use: the tools class, the engine's player class and its
    // "currentActivity". Each is empty when it could not be obtained.
    static const Java::JClass& OrviaToolsPlugin();
    static const Java::JClass& AndroidJavaClass();
    static const Java::JObject& AndroidJavaObject();

    // Generic calls on the current activity (instance) and on its class (static).
    template <class R = void, class... A> static R Call(std::string_view methodName, A&&... args)
    {
        return AndroidJavaObject().Call<R>(methodName, std::forward<A>(args)...);
    }
    template <class R = void, class... A> static R CallStatic(std::string_view methodName, A&&... args)
    {
        return ActivityClass().CallStatic<R>(methodName, std::forward<A>(args)...);
    }
    template <class T> static T Get(std::string_view fieldName) { return AndroidJavaObject().Get<T>(fieldName); }
    template <class T> static T GetStatic(std::string_view fieldName)
    {
        return ActivityClass().GetStatic<T>(fieldName);
    }
    template <class T> static void Set(std::string_view fieldName, T&& val)
    {
        AndroidJavaObject().Set(fieldName, std::forward<T>(val));
    }
    template <class T> static void SetStatic(std::string_view fieldName, T&& val)
    {
        ActivityClass().SetStatic(fieldName, std::forward<T>(val));
    }

    // The same on a given Java object: instance members of the object, static ones of its class.
    template <class R = void, class... A>
    static R Call(const Java::JObject& plugin, std::string_view methodName, A&&... args)
    {
        return plugin.Call<R>(methodName, std::forward<A>(args)...);
    }
    template <class R = void, class... A>
    static R CallStatic(const Java::JObject& plugin, std::string_view methodName, A&&... args)
    {
        return plugin.GetClass().CallStatic<R>(methodName, std::forward<A>(args)...);
    }
    template <class T> static T Get(const Java::JObject& plugin, std::string_view fieldName)
    {
        return plugin.Get<T>(fieldName);
    }
    template <class T> static T GetStatic(const Java::JObject& plugin, std::string_view fieldName)
    {
        return plugin.GetClass().GetStatic<T>(fieldName);
    }
    template <class T> static void Set(const Java::JObject& plugin, std::string_view fieldName, T&& val)
    {
        plugin.Set(fieldName, std::forward<T>(val));
    }
    template <class T> static void SetStatic(const Java::JObject& plugin, std::string_view fieldName, T&& val)
    {
        plugin.GetClass().SetStatic(fieldName, std::forward<T>(val));
    }

    // ... and on a given Java class, whose members are all static.
    template <class R = void, class... A>
    static R Call(const Java::JClass& plugin, std::string_view methodName, A&&... args)
    {
        return plugin.CallStatic<R>(methodName, std::forward<A>(args)...);
    }
    template <class R = void, class... A>
    static R CallStatic(const Java::JClass& plugin, std::string_view methodName, A&&... args)
    {
        return plugin.CallStatic<R>(methodName, std::forward<A>(args)...);
    }
    template <class T> static T Get(const Java::JClass& plugin, std::string_view fieldName)
    {
        return plugin.GetStatic<T>(fieldName);
    }
    template <class T> static T GetStatic(const Java::JClass& plugin, std::string_view fieldName)
    {
        return plugin.GetStatic<T>(fieldName);
    }
    template <class T> static void Set(const Java::JClass& plugin, std::string_view fieldName, T&& val)
    {
        plugin.SetStatic(fieldName, std::forward<T>(val));
    }
    template <class T> static void SetStatic(const Java::JClass& plugin, std::string_view fieldName, T&& val)
    {
        plugin.SetStatic(fieldName, std::forward<T>(val));
    }

    // A value as a Java object: primitives boxed (Short, Integer, Long, Float, Double, Boolean),
    // null as a plain java.lang.Object, a string as a Java string, an object as itself. Off
    // Java the result is null (a string stays a string).
    static Java::JValue ConvertToJavaObject(const Java::JValue& value);

    // Package and storage information.
    static std::string GetPackageName();
    static std::string GetPackageVersion();
    static std::string GetPackagePath();
    static std::string GetPackageSignature();
    static std::string GetPackageMetaData(const std::string& name);
    static std::string GetPersistentDataPath();
    static std::string GetInternalDataPath();
    // The folder of the application's expansion files; "" where there are none.
    static std::string GetObbPath();

    static void SetClipboardData(const std::string& data);
    static void OpenNotificationListenSettings();
    static void OpenNotificationSetting();
    static void SetBadgerNumber(int32_t badgerNum);
    static void CleanBadgerNumber();

    // Error reports to the SDK's crash reporting. The second form reports "Type: message" with
    // the type's full name, and a script error's traceback as its stack.
    static void LogHandledException(const std::string& reason, const std::string& stack);
    static void LogHandledException(const std::exception& e);

    // Screen notch, through the screen detector (looked up on each call).
    static bool IsNotch();
    static bool IsNotchSwitchOpen();
    static int32_t GetNotchHeight();

    // Storage: whether external storage is present, and sizes in KiB (bytes / 1024, toward 0).
    static bool IsExternal();
    static int64_t GetExternalAvailableSize();
    static int64_t GetExternalTotalSize();
    static int64_t GetInternalAvailableSize();
    static int64_t GetInternalTotalSize();

    // Local notifications (through the push class, looked up on each call). `type` is the kind
    // the scripts choose, `deltaSeconds` the delay before the first one, `intervalSeconds` the
    // repeat interval (0: once). Arguments out of bounds are refused with std::invalid_argument
    // before anything reaches Java: type and id from 0, seconds from 0 to kMaxNotificationSeconds,
    // texts valid UTF-8 without NUL, up to kMaxNotificationText bytes.
    static constexpr size_t kMaxNotificationText = 4096;
    static constexpr int64_t kMaxNotificationSeconds = 10LL * 366 * 24 * 3600;
    static void AddLocalNotification(int32_t type, const std::string& content, int64_t deltaSeconds,
                                     int64_t intervalSeconds, const std::string& ext, const std::string& notifyArg,
                                     const std::string& arrival);
    static void AddLocalNotification(int32_t type, const std::string& content, int64_t deltaSeconds,
                                     int64_t intervalSeconds);
    static void AddLocalNotificationLoopDay(int32_t type, const std::string& content, int64_t deltaSeconds,
                                            const std::string& ext, const std::string& notifyArg);
    static void CleanLocalNotification(int32_t id);
    static void CleanAllLocalNotification();
    static void RemoveLocalNotification(int32_t type);

    // The unhandled-error hook's body: runs on the failing thread, so it reaches only the Java
    // side (which any thread may call), never the engine or the scripts.
    static void OnUnhandledException(std::exception_ptr error);

    // Obtains the handles again (tests, after the Java side was reset). The hooks stay.
    static void ResetHandles();

private:
    static const Java::JClass& ActivityClass();
};

} // namespace Orvia::External
