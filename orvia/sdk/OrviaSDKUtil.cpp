/*
 * Reaches Java through one process-wide set of handles and reports errors to the SDK's crash
 * reporting. The handle accessors run SetUp, which on first use fills the handles and then
 * installs the log listener and the terminate handler; both hooks end in Report. Package and badge
 * calls go to the tools class, storage calls to the activity's class, and notch and notification
 * calls to classes looked up each time. Notification arguments are checked before Java is touched.
 */
#include "orvia/sdk/OrviaSDKUtil.h"

#include "platform/base/Utf8.h"
#include "platform/engine/Log.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaLang.h"
#include "platform/java/JavaVM.h"
#include "platform/lua/LuaException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

namespace Orvia::External
{
namespace
{

struct Handles
{
    Java::JClass m_OrviaToolsPlugin;
    Java::JClass m_AndroidJavaClass;
    Java::JObject m_AndroidJavaObject;
    // The class of the activity object itself, which may differ from the player class above. The
    // static calls without an explicit target go here.
    Java::JClass activityClass;
};

// Never destroyed: an unhandled error at exit still reports through them.
Handles& H()
{
    static Handles* s_Handles = new Handles;
    return *s_Handles;
}

std::once_flag s_SetUpOnce;
// Stays null until SetUp replaces the handler; OnTerminate passes control on to it.
std::terminate_handler s_PreviousTerminate = nullptr;
// One report at a time per thread: a report that fails and logs an error must not report again.
thread_local bool s_Reporting = false;

// The order matters: the activity is a static field of the player class, and activityClass is
// taken from the activity. Running it again overwrites the same Handles object.
void Obtain()
{
    Handles& h = H();
    h.m_OrviaToolsPlugin = Java::JavaVM::FindClass(Java::JavaConfig::SdkClass("OrviaTools"));
    h.m_AndroidJavaClass = Java::JavaVM::FindClass(Java::JavaConfig::kPlayerClass);
    h.m_AndroidJavaObject = h.m_AndroidJavaClass.GetStatic<Java::JObject>(Java::JavaConfig::kCurrentActivityField);
    h.activityClass = h.m_AndroidJavaObject.GetClass();
}

// Reads H() directly and not through OrviaToolsPlugin(), which would enter SetUp. Report can be
// called by the listener while SetUp is still inside call_once, and entering that again on the
// same thread would deadlock.
void Report(const std::string& reason, const std::string& stack)
{
    if (s_Reporting)
        return;
    s_Reporting = true;
    try
    {
        H().m_OrviaToolsPlugin.CallStatic("LogHandledException", reason, stack);
    }
    catch (...)
    {
        // The crash reporting failing is not worth a second report, nor a crash.
    }
    // Reached after a failure too, because the catch above swallows everything; otherwise this
    // thread would never report again.
    s_Reporting = false;
}

[[noreturn]] void OnTerminate()
{
    // Null when terminate was called without an exception being handled, in which case there is
    // nothing to report.
    if (std::exception_ptr error = std::current_exception())
        OrviaSDKUtil::OnUnhandledException(error);
    if (s_PreviousTerminate)
        s_PreviousTerminate();
    // A terminate handler must not return, so this ends the process if there was no previous
    // handler or it came back.
    std::abort();
}

void SetUp()
{
    // If Obtain throws, call_once does not count the run as done and the next caller tries again.
    // As Obtain comes first, such a failure leaves no hook behind, and errors logged during the
    // lookup are not forwarded.
    std::call_once(s_SetUpOnce, [] {
        Obtain();
        Engine::Log::AddListener([](Engine::LogLevel level, std::string_view message) {
            if (level == Engine::LogLevel::Error)
                Report(std::string(message), std::string());
        });
        s_PreviousTerminate = std::set_terminate(&OnTerminate);
    });
}

const Handles& Ready()
{
    SetUp();
    return H();
}

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. For example
    // "St9exception" becomes "std::exception"; if demangling fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string StackOf(const std::exception& e)
{
    // Only script errors carry a stack; for other types the cast gives null and the stack is
    // empty.
    auto* script = dynamic_cast<const LuaBind::LuaException*>(&e);
    if (!script)
        return {};
    // The traceback repeats the message in front of the stack.
    std::string stack = script->Traceback();
    std::string message = e.what();
    // With the message "a:1: bad" (8 bytes) and the traceback "a:1: bad\nstack", the search starts
    // at 8, finds 's' at 9 and erases 9 bytes, leaving "stack". If only newlines follow the
    // message, the search gives npos and the result is empty. A traceback that starts differently
    // is kept whole.
    if (!message.empty() && stack.compare(0, message.size(), message) == 0)
        stack.erase(0, stack.find_first_not_of('\n', message.size()));
    return stack;
}

// Script texts go to a Java string: well-formed UTF-8 and no NUL (JNI's strings end there).
bool IsJavaText(const std::string& text)
{
    // ValidPrefix gives the length of the well-formed beginning, so the text passes only if that
    // covers all of it.
    return text.find('\0') == std::string::npos && Base::Utf8::ValidPrefix(text) == text.size();
}

void CheckText(const char* function, const char* name, const std::string& text)
{
    // The limit counts bytes, not characters: 1365 three-byte characters (4095 bytes) pass, 1366
    // (4098 bytes) are refused. The error names the argument but does not repeat its text.
    if (text.size() > OrviaSDKUtil::kMaxNotificationText)
        throw std::invalid_argument(std::string(function) + ": " + name + " is longer than " +
                                    std::to_string(OrviaSDKUtil::kMaxNotificationText) + " bytes");
    if (!IsJavaText(text))
        throw std::invalid_argument(std::string(function) + ": " + name + " is not valid UTF-8 text");
}

// Both bounds are allowed values. The value is taken as 64 bits so that one check serves the
// int32_t ids and the int64_t seconds.
void CheckNumber(const char* function, const char* name, int64_t value, int64_t max)
{
    if (value < 0 || value > max)
        throw std::invalid_argument(std::string(function) + ": " + name + " must be between 0 and " +
                                    std::to_string(max) + ", not " + std::to_string(value));
}

// These lookups do not run SetUp by themselves. The notification methods therefore call it
// explicitly, while the notch methods reach it through AndroidJavaObject().
Java::JClass Push() { return Java::JavaVM::FindClass(Java::JavaConfig::SdkClass("OrviaPush")); }
Java::JClass ScreenDetector() { return Java::JavaVM::FindClass(Java::JavaConfig::SdkClass("ScreenDetector")); }

// The name must be that of a static method on the activity's class that returns bytes. 2047 bytes
// give 1, and a result of -1 gives 0.
int64_t Kibibytes(const char* method)
{
    // Integer division truncates toward zero, as the sizes are specified.
    return OrviaSDKUtil::CallStatic<int64_t>(method) / 1024;
}

} // namespace

// The references returned by these accessors point into the Handles object that is never
// destroyed. They stay valid after ResetHandles but then show the new handles.
const Java::JClass& OrviaSDKUtil::OrviaToolsPlugin() { return Ready().m_OrviaToolsPlugin; }
const Java::JClass& OrviaSDKUtil::AndroidJavaClass() { return Ready().m_AndroidJavaClass; }
const Java::JObject& OrviaSDKUtil::AndroidJavaObject() { return Ready().m_AndroidJavaObject; }
const Java::JClass& OrviaSDKUtil::ActivityClass() { return Ready().activityClass; }

void OrviaSDKUtil::ResetHandles()
{
    // Makes sure the hooks exist before the handles are refreshed. If this is the first use,
    // Obtain simply runs twice.
    SetUp();
    Obtain();
}

Java::JValue OrviaSDKUtil::ConvertToJavaObject(const Java::JValue& value)
{
    SetUp();
    switch (value.Kind())
    {
    case Java::JKind::Null:
        return Java::JavaVM::New("java.lang.Object");
    case Java::JKind::String:
    case Java::JKind::Object:
        return value;
    // Every kind not listed above goes to Box, so a kind that is already an object needs its own
    // case.
    default:
        return Java::JavaLang::Box(value);
    }
}

std::string OrviaSDKUtil::GetPackageName() { return OrviaToolsPlugin().CallStatic<std::string>("GetPackageName"); }
std::string OrviaSDKUtil::GetPackageVersion()
{
    return OrviaToolsPlugin().CallStatic<std::string>("GetPackageVersion");
}
std::string OrviaSDKUtil::GetPackagePath() { return OrviaToolsPlugin().CallStatic<std::string>("GetPackagePath"); }
std::string OrviaSDKUtil::GetPackageSignature()
{
    return OrviaToolsPlugin().CallStatic<std::string>("GetPackageSignature");
}
std::string OrviaSDKUtil::GetPackageMetaData(const std::string& name)
{
    return OrviaToolsPlugin().CallStatic<std::string>("GetPackageMetaData", name);
}
std::string OrviaSDKUtil::GetPersistentDataPath()
{
    return OrviaToolsPlugin().CallStatic<std::string>("GetPersistentDataPath");
}
std::string OrviaSDKUtil::GetInternalDataPath()
{
    return OrviaToolsPlugin().CallStatic<std::string>("GetInternalDataPath");
}
std::string OrviaSDKUtil::GetObbPath() { return OrviaToolsPlugin().CallStatic<std::string>("GetObbPath"); }

void OrviaSDKUtil::SetClipboardData(const std::string& data)
{
    OrviaToolsPlugin().CallStatic("SetClipboardData", data);
}
void OrviaSDKUtil::OpenNotificationListenSettings() { OrviaToolsPlugin().CallStatic("OpenNotificationListenSettings"); }
// Goes to the activity instance, unlike its neighbours, which call the tools class.
void OrviaSDKUtil::OpenNotificationSetting() { Call("OpenNotificationSetting"); }
void OrviaSDKUtil::SetBadgerNumber(int32_t badgerNum) { OrviaToolsPlugin().CallStatic("SetBadgerNumber", badgerNum); }
void OrviaSDKUtil::CleanBadgerNumber() { OrviaToolsPlugin().CallStatic("CleanBadgerNumber"); }

// Unlike Report, this catches nothing and does not set s_Reporting, so a C++ exception from the
// call reaches the caller.
void OrviaSDKUtil::LogHandledException(const std::string& reason, const std::string& stack)
{
    OrviaToolsPlugin().CallStatic("LogHandledException", reason, stack);
}

void OrviaSDKUtil::LogHandledException(const std::exception& e)
{
    // typeid on the reference gives the thrown type, not the declared one: a std::runtime_error
    // with the text "x" is reported as "std::runtime_error: x".
    LogHandledException(TypeName(typeid(e)) + ": " + e.what(), StackOf(e));
}

bool OrviaSDKUtil::IsNotch() { return ScreenDetector().CallStatic<bool>("HasNotch", AndroidJavaObject()); }
bool OrviaSDKUtil::IsNotchSwitchOpen()
{
    return ScreenDetector().CallStatic<bool>("IsNotchSwitchOpen", AndroidJavaObject());
}
int32_t OrviaSDKUtil::GetNotchHeight()
{
    return ScreenDetector().CallStatic<int32_t>("GetNotchHeight", AndroidJavaObject());
}

bool OrviaSDKUtil::IsExternal() { return CallStatic<bool>("IsExternal"); }
int64_t OrviaSDKUtil::GetExternalAvailableSize() { return Kibibytes("GetExternalAvailableSize"); }
int64_t OrviaSDKUtil::GetExternalTotalSize() { return Kibibytes("GetExternalTotalSize"); }
int64_t OrviaSDKUtil::GetInternalAvailableSize() { return Kibibytes("GetInternalAvailableSize"); }
int64_t OrviaSDKUtil::GetInternalTotalSize() { return Kibibytes("GetInternalTotalSize"); }

void OrviaSDKUtil::AddLocalNotification(int32_t type, const std::string& content, int64_t deltaSeconds,
                                        int64_t intervalSeconds, const std::string& ext, const std::string& notifyArg,
                                        const std::string& arrival)
{
    const char* f = "AddLocalNotification";
    // The checks run in argument order and the first failure throws. Since type is an int32_t,
    // only negative values can fail here.
    CheckNumber(f, "type", type, INT32_MAX);
    // The limit works out to 316224000 seconds, ten years of 366 days.
    CheckNumber(f, "deltaSeconds", deltaSeconds, kMaxNotificationSeconds);
    CheckNumber(f, "intervalSeconds", intervalSeconds, kMaxNotificationSeconds);
    CheckText(f, "content", content);
    CheckText(f, "ext", ext);
    CheckText(f, "notifyArg", notifyArg);
    CheckText(f, "arrival", arrival);
    SetUp();
    Push().CallStatic("AddLocalNotification", type, content, deltaSeconds, intervalSeconds, ext, notifyArg, arrival);
}

void OrviaSDKUtil::AddLocalNotification(int32_t type, const std::string& content, int64_t deltaSeconds,
                                        int64_t intervalSeconds)
{
    // Seven arguments select the full overload, with the last three texts empty.
    AddLocalNotification(type, content, deltaSeconds, intervalSeconds, {}, {}, {});
}

void OrviaSDKUtil::AddLocalNotificationLoopDay(int32_t type, const std::string& content, int64_t deltaSeconds,
                                               const std::string& ext, const std::string& notifyArg)
{
    // 86400 seconds is one day. The checks happen in the called method, so their errors name
    // AddLocalNotification.
    AddLocalNotification(type, content, deltaSeconds, 86400, ext, notifyArg, {});
}

void OrviaSDKUtil::CleanLocalNotification(int32_t id)
{
    CheckNumber("CleanLocalNotification", "id", id, INT32_MAX);
    SetUp();
    Push().CallStatic("CleanLocalNotification", id);
}

void OrviaSDKUtil::CleanAllLocalNotification()
{
    SetUp();
    // The same Java method name as in CleanLocalNotification, but without an id; the empty
    // argument list is what asks for all of them.
    Push().CallStatic("CleanLocalNotification");
}

// Selects by the type given to AddLocalNotification, whereas CleanLocalNotification takes an id.
void OrviaSDKUtil::RemoveLocalNotification(int32_t type)
{
    CheckNumber("RemoveLocalNotification", "type", type, INT32_MAX);
    SetUp();
    Push().CallStatic("RemoveLocalNotification", type);
}

void OrviaSDKUtil::OnUnhandledException(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined, so it has to be ruled out first.
    if (!error)
        return;
    try
    {
        // Rethrowing is how the error behind the pointer can be examined. Nothing may escape from
        // here, so that OnTerminate can go on to the previous handler.
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        // Only errors of the general type itself; more specific ones have their own handling.
        if (typeid(e) == typeid(std::exception))
            Report(TypeName(typeid(e)) + ": " + e.what(), StackOf(e));
    }
    catch (...)
    {
    }
}

} // namespace Orvia::External
