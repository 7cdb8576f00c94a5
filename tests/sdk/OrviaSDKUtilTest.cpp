// Device utilities, local notifications, notch, storage sizes, generic calls and what happens
// when the Java side is missing or fails.

#include "orvia/sdk/OrviaSDKUtil.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaVM.h"
#include "platform/java/SimulatedDevice.h"
#include "platform/lua/LuaException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

using Orvia::External::OrviaSDKUtil;
using namespace Java;

namespace
{

// Each test drives the static OrviaSDKUtil calls against a simulated Java side, then checks either
// the recorded call (class, method, signature, arguments) or the device state it left behind. The
// simulated VM, the device, the SDK handles and the log hook are shared by the whole process, so
// the fixture resets them around each test. A test that changes which classes exist, or what they
// contain, has to drop the cached handles afterwards before it calls the SDK again.
class OrviaSDKUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
        // The VM is reset before the handles, so that no handle into the old VM state survives.
        // The call list is cleared last, because several tests expect it to start empty.
        JavaVM::Reset();
        OrviaSDKUtil::ResetHandles();
        JavaVM::ClearCalls();
    }
    void TearDown() override
    {
        JavaVM::Reset();
        OrviaSDKUtil::ResetHandles();
        Engine::Log::SetHook(nullptr);
    }

    static DeviceState& Device() { return SimulatedDevice::State(); }
    static std::string Tools() { return JavaConfig::SdkClass("OrviaTools"); }
    static std::string PushClass() { return JavaConfig::SdkClass("OrviaPush"); }
    // Calls() is held in a local list, so the record is copied into a static before its reference
    // is returned. The next Last() overwrites that same record: use the result at once and don't
    // keep the reference across another SDK call. With no calls recorded it gives a default
    // record.
    static const CallRecord& Last()
    {
        static CallRecord s_Last;
        auto calls = JavaVM::Calls();
        s_Last = calls.empty() ? CallRecord{} : calls.back();
        return s_Last;
    }
};

TEST_F(OrviaSDKUtilTest, DeviceQueriesAskTheToolsClass)
{
    // These values must be in place before the loop below, where the queries run. The expected
    // strings are copied earlier, while the table is built.
    Device().packageVersion = "2.1.0";
    Device().metaData["channel"] = "store-7";
    Device().persistentDataPath = "/sdcard/game";
    Device().obbPath = "/sdcard/obb/game";
    struct Case
    {
        const char* method;
        std::function<std::string()> call;
        std::string expected;
        const char* signature;
    };
    // The two metadata rows cover a key that exists and one that does not; the missing key reads
    // as an empty string, not as an error.
    const Case cases[] = {
        {"GetPackageName", OrviaSDKUtil::GetPackageName, JavaConfig::AppPackage(), "()Ljava/lang/String;"},
        {"GetPackageVersion", OrviaSDKUtil::GetPackageVersion, "2.1.0", "()Ljava/lang/String;"},
        {"GetPackageSignature", OrviaSDKUtil::GetPackageSignature, Device().packageSignature, "()Ljava/lang/String;"},
        {"GetPackageMetaData", [] { return OrviaSDKUtil::GetPackageMetaData("channel"); }, "store-7",
         "(Ljava/lang/String;)Ljava/lang/String;"},
        {"GetPackageMetaData", [] { return OrviaSDKUtil::GetPackageMetaData("none"); }, "",
         "(Ljava/lang/String;)Ljava/lang/String;"},
        {"GetPersistentDataPath", OrviaSDKUtil::GetPersistentDataPath, "/sdcard/game", "()Ljava/lang/String;"},
        {"GetObbPath", OrviaSDKUtil::GetObbPath, "/sdcard/obb/game", "()Ljava/lang/String;"},
    };
    for (const Case& c : cases)
    {
        // The query has to run first, since the Last() checks after it look at the call it just
        // made.
        EXPECT_EQ(c.call(), c.expected) << c.method;
        EXPECT_EQ(Last().className, Tools()) << c.method;
        EXPECT_EQ(Last().method, c.method);
        EXPECT_EQ(Last().signature, c.signature) << c.method;
        EXPECT_TRUE(Last().isStatic) << c.method;
    }
}

TEST_F(OrviaSDKUtilTest, DeviceActionsReachTheDevice)
{
    OrviaSDKUtil::SetClipboardData("invite code 42");
    EXPECT_EQ(Device().clipboard, "invite code 42");
    // A nonzero badge is set first so that the 0 expected after cleaning can only come from the
    // clean call.
    OrviaSDKUtil::SetBadgerNumber(7);
    EXPECT_EQ(Last().signature, "(I)V");
    EXPECT_EQ(Device().badge, 7);
    OrviaSDKUtil::CleanBadgerNumber();
    EXPECT_EQ(Device().badge, 0);
    OrviaSDKUtil::OpenNotificationListenSettings();
    EXPECT_EQ(Device().notificationListenSettingsOpened, 1);

    // The notification settings page is the activity's own instance method.
    OrviaSDKUtil::OpenNotificationSetting();
    EXPECT_EQ(Device().notificationSettingOpened, 1);
    EXPECT_FALSE(Last().isStatic);
    EXPECT_EQ(Last().className, JavaConfig::ActivityClass());
}

TEST_F(OrviaSDKUtilTest, StorageSizesAreKibibytesRoundedTowardZero)
{
    struct Case
    {
        int64_t bytes;
        int64_t kib;
    };
    // Division by 1024 drops the fraction: 1048575 / 1024 is 1023.99, so 1023. The negative rows
    // tell division from a bit shift, since -1 must give 0 where a shift would give -1. The last
    // row, 2^42 bytes, gives 2^32 KiB, which is lost if any step narrows to 32 bits.
    const Case cases[] = {{1048575, 1023}, {1024, 1}, {1023, 0}, {0, 0}, {-1, 0}, {-2048, -2}, {1LL << 42, 1LL << 32}};
    for (const Case& c : cases)
    {
        // All four sizes get the same bytes, so one expected column serves the four getters.
        Device().externalAvailableBytes = Device().externalTotalBytes = c.bytes;
        Device().internalAvailableBytes = Device().internalTotalBytes = c.bytes;
        EXPECT_EQ(OrviaSDKUtil::GetInternalAvailableSize(), c.kib) << c.bytes;
        EXPECT_EQ(OrviaSDKUtil::GetInternalTotalSize(), c.kib) << c.bytes;
        EXPECT_EQ(OrviaSDKUtil::GetExternalAvailableSize(), c.kib) << c.bytes;
        EXPECT_EQ(OrviaSDKUtil::GetExternalTotalSize(), c.kib) << c.bytes;
    }
    EXPECT_EQ(Last().signature, "()J") << "the Java value is a long";
    EXPECT_EQ(Last().className, JavaConfig::ActivityClass()) << "a static method of the activity's class";
    Device().external = false;
    EXPECT_FALSE(OrviaSDKUtil::IsExternal());
}

TEST_F(OrviaSDKUtilTest, NotificationsSendTheJavaArgumentTypes)
{
    const std::string sig = "(ILjava/lang/String;JJLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::vector<JValue> args;
    };
    const Case cases[] = {
        {"all arguments",
         [] { OrviaSDKUtil::AddLocalNotification(3, "Come back!", 3600, 7200, "{\"x\":1}", "arg", "10:00"); },
         {int32_t(3), "Come back!", int64_t(3600), int64_t(7200), "{\"x\":1}", "arg", "10:00"}},
        {"four arguments",
         [] { OrviaSDKUtil::AddLocalNotification(4, "Hi", 60, 0); },
         {int32_t(4), "Hi", int64_t(60), int64_t(0), "", "", ""}},
        {"every day",
         [] { OrviaSDKUtil::AddLocalNotificationLoopDay(5, "Daily", 30, "e", "n"); },
         {int32_t(5), "Daily", int64_t(30), int64_t(86400), "e", "n", ""}},
    };
    for (const Case& c : cases)
    {
        c.call();
        EXPECT_EQ(Last().className, PushClass()) << c.what;
        EXPECT_EQ(Last().method, "AddLocalNotification") << c.what;
        EXPECT_EQ(Last().signature, sig) << c.what;
        EXPECT_TRUE(Last().found) << c.what;
        EXPECT_EQ(Last().args, c.args) << c.what;
    }
    ASSERT_EQ(Device().scheduled.size(), 3u);
    EXPECT_EQ(Device().scheduled[2].intervalSeconds, 86400);

    OrviaSDKUtil::CleanLocalNotification(9);
    EXPECT_EQ(Last().method + Last().signature, "CleanLocalNotification(I)V");
    OrviaSDKUtil::CleanAllLocalNotification();
    EXPECT_EQ(Last().method + Last().signature, "CleanLocalNotification()V");
    OrviaSDKUtil::RemoveLocalNotification(4);
    EXPECT_EQ(Last().method + Last().signature, "RemoveLocalNotification(I)V");
    EXPECT_EQ(Device().scheduled.size(), 2u);
}

TEST_F(OrviaSDKUtilTest, NotificationArgumentsOutOfBoundsNeverReachJava)
{
    // One character over the limit is the shortest text that must be refused; the exact limit is
    // accepted further down.
    const std::string longText(OrviaSDKUtil::kMaxNotificationText + 1, 'a');
    const int64_t maxSeconds = OrviaSDKUtil::kMaxNotificationSeconds;
    struct Case
    {
        const char* what;
        std::function<void()> call;
        // A fragment of the error text that names the offending argument, so a row can't pass
        // because some other argument was refused.
        const char* message;
    };
    // The three encoding rows fail for different reasons: C3 opens a two-byte sequence that never
    // continues, C0 AF spells "/" in two bytes where one is required, and the NUL row passes an
    // explicit length of 3 because a plain literal would end at "a".
    const Case cases[] = {
        {"negative type", [] { OrviaSDKUtil::AddLocalNotification(-1, "x", 1, 0); }, "type must be between 0"},
        {"negative delay", [] { OrviaSDKUtil::AddLocalNotification(1, "x", -5, 0); }, "deltaSeconds must be"},
        {"delay beyond the bound", [=] { OrviaSDKUtil::AddLocalNotification(1, "x", maxSeconds + 1, 0); },
         "deltaSeconds must be"},
        {"negative interval", [] { OrviaSDKUtil::AddLocalNotification(1, "x", 1, -1); }, "intervalSeconds must be"},
        {"text too long", [&] { OrviaSDKUtil::AddLocalNotification(1, longText, 1, 0); }, "content is longer"},
        {"extra too long", [&] { OrviaSDKUtil::AddLocalNotificationLoopDay(1, "x", 1, longText, ""); },
         "ext is longer"},
        {"broken UTF-8", [] { OrviaSDKUtil::AddLocalNotification(1, "caf\xC3", 1, 0); }, "content is not valid"},
        {"an overlong form", [] { OrviaSDKUtil::AddLocalNotification(1, "\xC0\xAF", 1, 0); }, "content is not valid"},
        {"an embedded NUL", [] { OrviaSDKUtil::AddLocalNotification(1, std::string("a\0b", 3), 1, 0); },
         "content is not valid"},
        {"negative id", [] { OrviaSDKUtil::CleanLocalNotification(-3); }, "id must be between 0"},
        {"negative type to remove", [] { OrviaSDKUtil::RemoveLocalNotification(-3); }, "type must be between 0"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            // Reached only if the call did not throw. The failure is recorded and the loop goes
            // on, so one run shows every row that was wrongly accepted.
            ADD_FAILURE() << c.what << ": accepted";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Must stay ahead of the valid calls below. An empty list shows that the arguments are checked
    // before Java is contacted.
    EXPECT_TRUE(JavaVM::Calls().empty());

    // The bounds themselves are fine, and so is text in any script.
    OrviaSDKUtil::AddLocalNotification(0, std::string(OrviaSDKUtil::kMaxNotificationText, 'a'), maxSeconds, 0);
    // Covers three-byte sequences and a four-byte one, which Java holds as a surrogate pair. It
    // also takes the opposite ends of the time ranges: delay 0 with the longest interval.
    OrviaSDKUtil::AddLocalNotification(1, "\xE5\x9B\x9E\xE6\x9D\xA5\xE5\x90\xA7 \xF0\x9F\x8E\x89", 0, maxSeconds);
    EXPECT_EQ(JavaVM::CallsTo("AddLocalNotification").size(), 2u);
}

TEST_F(OrviaSDKUtilTest, NotchComesFromTheScreenDetectorAskedWithTheActivity)
{
    // Checked before the device is given a notch, so the later true is known to come from the
    // device state.
    EXPECT_FALSE(OrviaSDKUtil::IsNotch());
    Device().hasNotch = true;
    Device().notchSwitchOpen = true;
    Device().notchHeight = 88;
    EXPECT_TRUE(OrviaSDKUtil::IsNotch());
    EXPECT_EQ(Last().method, "HasNotch");
    ASSERT_EQ(Last().args.size(), 1u);
    EXPECT_EQ(Last().args[0].AsObject(), OrviaSDKUtil::AndroidJavaObject());
    EXPECT_TRUE(OrviaSDKUtil::IsNotchSwitchOpen());
    EXPECT_EQ(OrviaSDKUtil::GetNotchHeight(), 88);
    // The parameter type is derived from the activity handle itself, so the expected signature
    // follows whatever class the activity has.
    EXPECT_EQ(Last().signature, "(" + JValue(OrviaSDKUtil::AndroidJavaObject()).Descriptor() + ")I");
}

TEST_F(OrviaSDKUtilTest, MissingJavaTargetsMakeEveryCallEmpty)
{
    JavaVM::SetAvailable(false);
    // Handles obtained while Java was available would otherwise still be in use.
    OrviaSDKUtil::ResetHandles();
    EXPECT_FALSE(OrviaSDKUtil::OrviaToolsPlugin());
    EXPECT_FALSE(OrviaSDKUtil::AndroidJavaObject());
    EXPECT_EQ(OrviaSDKUtil::GetObbPath(), "");
    EXPECT_EQ(OrviaSDKUtil::GetPackageName(), "");
    EXPECT_FALSE(OrviaSDKUtil::IsNotch());
    EXPECT_EQ(OrviaSDKUtil::GetNotchHeight(), 0);
    EXPECT_FALSE(OrviaSDKUtil::IsExternal());
    EXPECT_EQ(OrviaSDKUtil::GetInternalAvailableSize(), 0);
    // A generic call without a target returns the empty value of the requested type: "" here, 0
    // for numbers.
    EXPECT_EQ(OrviaSDKUtil::Call<std::string>("GetDeepLinkingData"), "");
    EXPECT_FALSE(OrviaSDKUtil::ConvertToJavaObject(int32_t(1)).AsObject());
    OrviaSDKUtil::AddLocalNotification(1, "x", 1, 0);
    OrviaSDKUtil::SetBadgerNumber(3);
    OrviaSDKUtil::OpenNotificationSetting();
    OrviaSDKUtil::LogHandledException("reason", "stack");
    // An error line normally leads to a crash report, so this takes the logging path with no Java
    // side to receive it.
    Engine::Log::Error("an error with nowhere to go");
    EXPECT_TRUE(JavaVM::Calls().empty());

    // One class missing: only its calls go empty.
    JavaVM::SetAvailable(true);
    JavaVM::RemoveClass(JavaConfig::SdkClass("ScreenDetector"));
    OrviaSDKUtil::ResetHandles();
    // The device does have a notch, so the false below can only come from the missing class.
    Device().hasNotch = true;
    EXPECT_FALSE(OrviaSDKUtil::IsNotch());
    EXPECT_EQ(OrviaSDKUtil::GetPackageName(), JavaConfig::AppPackage());
}

TEST_F(OrviaSDKUtilTest, JavaErrorsPropagateAfterTheClassIsReleased)
{
    // The baseline for the leak check: each failing call must bring the count of local references
    // back to this number.
    const int before = JavaVM::LocalRefCount();
    JavaVM::Throw(PushClass(), "AddLocalNotification", "java.lang.SecurityException", "no alarms");
    JavaVM::Throw(JavaConfig::SdkClass("ScreenDetector"), "GetNotchHeight", "java.lang.NullPointerException", "window");
    // One call returns nothing and the other returns a value, and each goes to a different Java
    // class.
    const std::function<void()> calls[] = {
        [] { OrviaSDKUtil::AddLocalNotification(1, "x", 1, 0); },
        [] { OrviaSDKUtil::GetNotchHeight(); },
    };
    for (const auto& call : calls)
    {
        try
        {
            call();
            ADD_FAILURE() << "the Java error was swallowed";
        }
        catch (const JavaException&)
        {
            // Checked inside the handler, so a reference released only after the exception was
            // dealt with would still be counted here.
            EXPECT_EQ(JavaVM::LocalRefCount(), before) << "the class reference is gone before the error arrives";
        }
    }
}

// Lives in the unnamed namespace, which is why the expected report spells its type as "(anonymous
// namespace)::GameError". Moving or renaming it changes that text.
struct GameError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

TEST_F(OrviaSDKUtilTest, HandledExceptionsAreReportedWithTypeMessageAndStack)
{
    OrviaSDKUtil::LogHandledException(std::runtime_error("boom"));
    OrviaSDKUtil::LogHandledException(GameError("level 3 missing"));
    // The second argument repeats the message on its first line. The report keeps the message in
    // the reason and only what follows that line in the stack.
    OrviaSDKUtil::LogHandledException(
        LuaBind::LuaException("Main.lua:4: bad", "Main.lua:4: bad\nstack traceback:\n\t[C]: in ?"));
    OrviaSDKUtil::LogHandledException("a reason", "a stack");
    ASSERT_EQ(Device().crashReports.size(), 4u);
    EXPECT_EQ(Device().crashReports[0].reason, "std::runtime_error: boom");
    // A plain C++ exception carries no stack, so the field is empty.
    EXPECT_EQ(Device().crashReports[0].stack, "");
    EXPECT_EQ(Device().crashReports[1].reason, "(anonymous namespace)::GameError: level 3 missing");
    EXPECT_EQ(Device().crashReports[2].reason, "LuaBind::LuaException: Main.lua:4: bad");
    EXPECT_EQ(Device().crashReports[2].stack, "stack traceback:\n\t[C]: in ?");
    EXPECT_EQ(Device().crashReports[3].stack, "a stack");
    EXPECT_EQ(Last().signature, "(Ljava/lang/String;Ljava/lang/String;)V");
}

TEST_F(OrviaSDKUtilTest, ErrorLogLinesAreReportedOnceWithoutAStack)
{
    Engine::Log::Error("disk full");
    Engine::Log::Warning("low memory");
    Engine::Log::Info("started");
    // Only the error line counts; the warning and the info line leave no report.
    ASSERT_EQ(Device().crashReports.size(), 1u);
    EXPECT_EQ(Device().crashReports[0].reason, "disk full");
    EXPECT_EQ(Device().crashReports[0].stack, "");

    // A crash reporting that logs an error itself, or fails, does not report again or crash.
    JavaVM::Answer(Tools(), "LogHandledException", [](JCall& c) -> JValue {
        Engine::Log::Error("reporting failed for " + c.String(0));
        throw JavaException("java.io.IOException", "offline");
    });
    Engine::Log::Error("second");
    // The two calls are for "disk full" and "second". The error logged from inside the reporting
    // adds no third one, which would otherwise recurse without end, and the Java exception does
    // not escape from the log call.
    EXPECT_EQ(JavaVM::CallsTo("LogHandledException").size(), 2u);
}

TEST_F(OrviaSDKUtilTest, UnhandledErrorsOfTheGeneralTypeAreReportedFromTheFailingThread)
{
    int logLines = 0;
    int listener = Engine::Log::AddListener([&](Engine::LogLevel, std::string_view) { ++logLines; });
    std::thread::id failing;
    // The join comes before any check, so the values written on the other thread can be read
    // without a lock.
    std::thread([&] {
        failing = std::this_thread::get_id();
        // Only an exception whose exact type is std::exception is reported. The derived
        // runtime_error and the thrown int, which is no std::exception at all, are passed over,
        // hence a single report.
        OrviaSDKUtil::OnUnhandledException(std::make_exception_ptr(std::exception()));
        OrviaSDKUtil::OnUnhandledException(std::make_exception_ptr(std::runtime_error("more specific")));
        OrviaSDKUtil::OnUnhandledException(std::make_exception_ptr(42));
    }).join();
    // The listener holds a reference to a local counter, so it is removed before the ASSERT below
    // can leave the test early.
    Engine::Log::RemoveListener(listener);
    ASSERT_EQ(Device().crashReports.size(), 1u);
    EXPECT_EQ(Device().crashReports[0].reason, "std::exception: std::exception");
    // The report is made directly on the thread that failed, not handed to another one.
    EXPECT_EQ(Device().crashReports[0].thread, failing);
    EXPECT_EQ(logLines, 0) << "the failing thread writes nothing to the engine";
}

TEST_F(OrviaSDKUtilTest, AnErrorThatEndsTheProcessIsReportedFirst)
{
    // In this style the child process runs the test afresh instead of continuing from a fork,
    // which suits a body that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            JavaVM::Answer(Tools(), "LogHandledException", [](JCall& c) -> JValue {
                // The process that dies is a child whose memory the test can't inspect, so the
                // report is passed on through stderr, the stream EXPECT_DEATH matches. The
                // exception leaving the thread function then ends the child through
                // std::terminate.
                std::fprintf(stderr, "reported: %s\n", c.String(0).c_str());
                return {};
            });
            OrviaSDKUtil::ResetHandles();
            std::thread([] { throw std::exception(); }).join();
        },
        "reported: std::exception: std::exception");
}

TEST_F(OrviaSDKUtilTest, GenericCallsReachTheActivityOrTheGivenTarget)
{
    Device().deepLinkingData = "orvia://chapter/3";
    EXPECT_EQ(OrviaSDKUtil::Call<std::string>("GetDeepLinkingData"), "orvia://chapter/3");
    // The generic call hands back the raw Java value in bytes, without the division to KiB that
    // GetInternalTotalSize() applies.
    EXPECT_EQ(OrviaSDKUtil::CallStatic<int64_t>("GetInternalTotalSize"), Device().internalTotalBytes);

    JavaVM::ExtendClass(JavaConfig::ActivityClass()).Field("mode", 1).StaticField("build", "debug");
    OrviaSDKUtil::ResetHandles(); // the new field is in instances made from now on
    EXPECT_EQ(OrviaSDKUtil::GetStatic<std::string>("build"), "debug");
    OrviaSDKUtil::SetStatic("build", "release");
    EXPECT_EQ(OrviaSDKUtil::GetStatic<std::string>("build"), "release");

    JClass helper = JavaVM::DefineClass("com.test.Helper")
                        .Static("Twice", [](JCall& c) -> JValue { return c.Long(0) * 2; })
                        .StaticField("count", 3)
                        .Class();
    // With a class as first argument the call goes there instead of to the activity: Twice(21)
    // gives 42. The argument is an explicit int64_t because the handler reads it as a long.
    EXPECT_EQ(OrviaSDKUtil::CallStatic<int64_t>(helper, "Twice", int64_t(21)), 42);
    EXPECT_EQ(OrviaSDKUtil::Get<int32_t>(helper, "count"), 3);
    JObject map = JavaVM::New("java.util.HashMap");
    EXPECT_EQ(OrviaSDKUtil::Call<int32_t>(map, "size"), 0);
    // A null object yields the default 0 and does not throw.
    EXPECT_EQ(OrviaSDKUtil::Call<int32_t>(JObject(), "size"), 0) << "a null target";
}

TEST_F(OrviaSDKUtilTest, ValuesConvertToJavaObjects)
{
    struct Case
    {
        JValue value;
        const char* className;
    };
    const Case cases[] = {
        {int16_t(1), "java.lang.Short"}, {int32_t(2), "java.lang.Integer"}, {int64_t(3), "java.lang.Long"},
        {4.5f, "java.lang.Float"},       {5.5, "java.lang.Double"},         {false, "java.lang.Boolean"},
        {JValue(), "java.lang.Object"},
    };
    for (const Case& c : cases)
    {
        JObject object = OrviaSDKUtil::ConvertToJavaObject(c.value).AsObject();
        EXPECT_EQ(object.GetClassName(), c.className);
        if (!c.value.IsNull())
        {
            EXPECT_EQ(object.BoxedValue(), c.value) << c.className;
        }
    }
    EXPECT_EQ(OrviaSDKUtil::ConvertToJavaObject("text"), JValue("text"));
    JObject map = JavaVM::New("java.util.HashMap");
    EXPECT_EQ(OrviaSDKUtil::ConvertToJavaObject(map).AsObject(), map) << "an object stays itself";
}

} // namespace
