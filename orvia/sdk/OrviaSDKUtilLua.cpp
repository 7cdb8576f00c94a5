// Script name "Orvia.External.OrviaSDKUtil": the handles as read-only properties
// (m_OrviaToolsPlugin, m_AndroidJavaClass, m_AndroidJavaObject), the generic Java calls, the
// device utilities and local notifications.
//
// The generic calls take an optional result type first (Java.String, Java.Int, ... as in
// JavaArgs.h), then an optional target (a Java.Object or Java.Class; nil stands for a target
// that could not be obtained), then the method or field name and the arguments:
//     OrviaSDKUtil.Call("OpenNotificationSetting")
//     local link = OrviaSDKUtil.Call(Java.String, "GetDeepLinkingData")
//     local kib = OrviaSDKUtil.CallStatic(Java.Long, "GetInternalTotalSize") // 1024
//     OrviaSDKUtil.CallStatic(Java.Class("com.x.Tools"), "Ping", Java.Long(5))

#include "orvia/sdk/JavaArgs.h"
#include "orvia/sdk/OrviaSDKUtil.h"
#include "platform/java/JClass.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <variant>

namespace Orvia::External
{
namespace
{

// Chooses the instantiation of Generic, one for each of the six script functions, so the
// differences between calling, reading and writing are settled at compile time with if constexpr.
enum class Member
{
    Call,
    CallStatic,
    Get,
    GetStatic,
    Set,
    SetStatic,
};

// What a script call acts on, in three states. Without a target argument `given` stays false and
// the current activity is used. With nil `given` is true but `plugin` holds nothing, so the call
// has no effect. Otherwise `plugin` holds the Java object or class.
struct Target
{
    std::variant<std::monostate, Java::JObject, Java::JClass> plugin;
    // Needed because an omitted target and a nil one both leave `plugin` at std::monostate. This
    // flag alone keeps a call on a nil target from landing on the activity.
    bool given = false;
};

// A target argument at `index`: a Java object, a Java class, or nil followed by the name.
bool ReadTarget(lua_State* L, int index, Target& target)
{
    // Only a score of 2 takes the argument as a target. Nil needs a string after it: in Call(nil,
    // "Ping") the nil is the target and "Ping" the method. When false is returned, `target` is
    // untouched and the caller reads the same index as the name.
    if (LuaBind::Stack<Java::JObject>::Score(L, index) == 2)
        target.plugin = LuaBind::Stack<Java::JObject>::Get(L, index);
    else if (LuaBind::Stack<Java::JClass>::Score(L, index) == 2)
        target.plugin = LuaBind::Stack<Java::JClass>::Get(L, index);
    else if (!(lua_isnil(L, index) && lua_type(L, index + 1) == LUA_TSTRING))
        return false;
    // A nil target also arrives here, with `plugin` still empty.
    target.given = true;
    return true;
}

Java::JValue Invoke(const Target& t, bool isStatic, const std::string& name, const char* descriptor,
                    std::vector<Java::JValue> args)
{
    if (!t.given)
    {
        if (isStatic)
            return OrviaSDKUtil::AndroidJavaObject().GetClass().Invoke(name, std::nullopt, descriptor, std::move(args));
        return OrviaSDKUtil::AndroidJavaObject().Invoke(name, std::nullopt, descriptor, std::move(args));
    }
    if (auto* object = std::get_if<Java::JObject>(&t.plugin))
        return isStatic ? object->GetClass().Invoke(name, std::nullopt, descriptor, std::move(args))
                        : object->Invoke(name, std::nullopt, descriptor, std::move(args));
    if (auto* cls = std::get_if<Java::JClass>(&t.plugin))
        return cls->Invoke(name, std::nullopt, descriptor, std::move(args));
    return {};
}

// Reads a field with the same choice of target as Invoke: the activity when none was given, the
// object or its class, or the Java class itself whatever `isStatic` says.
Java::JValue GetField(const Target& t, bool isStatic, const std::string& name)
{
    if (!t.given)
        return isStatic ? OrviaSDKUtil::AndroidJavaObject().GetClass().GetStaticField(name)
                        : OrviaSDKUtil::AndroidJavaObject().GetField(name);
    if (auto* object = std::get_if<Java::JObject>(&t.plugin))
        return isStatic ? object->GetClass().GetStaticField(name) : object->GetField(name);
    if (auto* cls = std::get_if<Java::JClass>(&t.plugin))
        return cls->GetStaticField(name);
    // Reading from a nil target gives the empty value instead of an error.
    return {};
}

// Writes a field with the same choice of target as GetField. With a nil target neither branch
// below matches, and the value is dropped without an error.
void SetField(const Target& t, bool isStatic, const std::string& name, Java::JValue value)
{
    if (!t.given)
    {
        if (isStatic)
            OrviaSDKUtil::AndroidJavaObject().GetClass().SetStaticField(name, std::move(value));
        else
            OrviaSDKUtil::AndroidJavaObject().SetField(name, std::move(value));
        return;
    }
    if (auto* object = std::get_if<Java::JObject>(&t.plugin))
    {
        if (isStatic)
            object->GetClass().SetStaticField(name, std::move(value));
        else
            object->SetField(name, std::move(value));
    }
    else if (auto* cls = std::get_if<Java::JClass>(&t.plugin))
    {
        cls->SetStaticField(name, std::move(value));
    }
}

// Body of the six generic script functions. `i` walks over the optional leading arguments and
// moves on only when one was recognised. For CallStatic(Java.Class("com.x.Tools"), "Ping",
// Java.Long(5)) there is no result type, the target is at 1, the name at 2 and the single argument
// at 3.
template <Member M> int Generic(lua_State* L)
{
    constexpr bool isStatic = M == Member::CallStatic || M == Member::GetStatic || M == Member::SetStatic;
    int i = 1;
    std::optional<Java::JKind> kind;
    // Set and SetStatic return nothing, so their first argument is never tested as a result type.
    if constexpr (M != Member::Set && M != Member::SetStatic)
    {
        kind = JavaArgs::ResultKind(L, i);
        if (kind)
            ++i;
    }
    // Must come after the result type and before the name, because each optional part shifts the
    // index of what follows.
    Target target;
    if (ReadTarget(L, i, target))
        ++i;
    std::string name = LuaBind::Stack<std::string>::Get(L, i);

    if constexpr (M == Member::Set || M == Member::SetStatic)
    {
        // The value is the argument right after the name; further arguments are ignored. In
        // Set("x", 5) the name is at 1 and the value at 2.
        SetField(target, isStatic, name, JavaArgs::FromLua(L, i + 1));
        return 0;
    }
    Java::JValue result;
    if constexpr (M == Member::Get || M == Member::GetStatic)
    {
        result = GetField(target, isStatic, name);
    }
    else
    {
        std::vector<Java::JValue> args;
        // Everything after the name up to the top of the stack is passed on, so a nil written as
        // the last argument still counts as one.
        for (int a = i + 1; a <= lua_gettop(L); ++a)
            args.push_back(JavaArgs::FromLua(L, a));
        // Without a result type the method is called as void ("V" in JNI), and the script gets no
        // value back. A script that wants the result has to name its type first.
        result = Invoke(target, isStatic, name, kind ? JavaArgs::Descriptor(*kind) : "V", std::move(args));
        if (!kind)
            return 0;
    }
    // With a named type the result is pushed as that type. The other branch serves only Get and
    // GetStatic without a type, since untyped calls have already returned.
    if (kind)
        JavaArgs::PushAs(L, *kind, result);
    else
        JavaArgs::Push(L, result);
    return 1;
}

// Raw functions run inside the binding's guard: exceptions become script errors.
int ConvertToJavaObject(lua_State* L)
{
    // The script value is first turned into a Java value, then boxed, and the outcome is handed
    // back as the single result.
    JavaArgs::Push(L, OrviaSDKUtil::ConvertToJavaObject(JavaArgs::FromLua(L, 1)));
    return 1;
}

// Binds the script names to OrviaSDKUtil. ResetHandles, OnUnhandledException and the
// std::exception form of LogHandledException are not bound. A script may leave out the stack of
// LogHandledException, which then becomes "".
LUABIND_REGISTER(RegisterOrviaSDKUtil)
{
    using U = OrviaSDKUtil;
    using S = const std::string&;
    // The lambdas return by value, so a script that reads one of the handle properties gets its
    // own copy. The functions that take an optional type or target use RawStatic because they read
    // the Lua stack themselves.
    r.Class<OrviaSDKUtil>("Orvia.External.OrviaSDKUtil")
        .StaticProperty("m_OrviaToolsPlugin", [] { return U::OrviaToolsPlugin(); })
        .StaticProperty("m_AndroidJavaClass", [] { return U::AndroidJavaClass(); })
        .StaticProperty("m_AndroidJavaObject", [] { return U::AndroidJavaObject(); })
        .RawStatic("Call", &Generic<Member::Call>)
        .RawStatic("CallStatic", &Generic<Member::CallStatic>)
        .RawStatic("Get", &Generic<Member::Get>)
        .RawStatic("GetStatic", &Generic<Member::GetStatic>)
        .RawStatic("Set", &Generic<Member::Set>)
        .RawStatic("SetStatic", &Generic<Member::SetStatic>)
        .RawStatic("ConvertToJavaObject", &ConvertToJavaObject)
        .Static("GetPackageName", [] { return U::GetPackageName(); })
        .Static("GetPackageVersion", [] { return U::GetPackageVersion(); })
        .Static("GetPackagePath", [] { return U::GetPackagePath(); })
        .Static("GetPackageSignature", [] { return U::GetPackageSignature(); })
        .Static("GetPackageMetaData", [](S name) { return U::GetPackageMetaData(name); })
        .Static("GetPersistentDataPath", [] { return U::GetPersistentDataPath(); })
        .Static("GetInternalDataPath", [] { return U::GetInternalDataPath(); })
        .Static("GetObbPath", [] { return U::GetObbPath(); })
        .Static("SetClipboardData", [](S data) { U::SetClipboardData(data); })
        .Static("OpenNotificationListenSettings", [] { U::OpenNotificationListenSettings(); })
        .Static("OpenNotificationSetting", [] { U::OpenNotificationSetting(); })
        .Static("SetBadgerNumber", [](int32_t n) { U::SetBadgerNumber(n); })
        .Static("CleanBadgerNumber", [] { U::CleanBadgerNumber(); })
        .Static("LogHandledException",
                [](S reason, std::optional<std::string> stack) { U::LogHandledException(reason, stack.value_or("")); })
        .Static("IsNotch", [] { return U::IsNotch(); })
        .Static("IsNotchSwitchOpen", [] { return U::IsNotchSwitchOpen(); })
        .Static("GetNotchHeight", [] { return U::GetNotchHeight(); })
        .Static("IsExternal", [] { return U::IsExternal(); })
        .Static("GetExternalAvailableSize", [] { return U::GetExternalAvailableSize(); })
        .Static("GetExternalTotalSize", [] { return U::GetExternalTotalSize(); })
        .Static("GetInternalAvailableSize", [] { return U::GetInternalAvailableSize(); })
        .Static("GetInternalTotalSize", [] { return U::GetInternalTotalSize(); })
        .Static("AddLocalNotification",
                [](int32_t type, S content, int64_t delta, int64_t interval, S ext, S notifyArg, S arrival) {
                    // Nothing is checked at this point: the called function refuses values out of
                    // bounds with std::invalid_argument before anything reaches Java.
                    U::AddLocalNotification(type, content, delta, interval, ext, notifyArg, arrival);
                })
        .Static("AddLocalNotification",
                [](int32_t type, S content, int64_t delta, int64_t interval) {
                    // Short form under the same script name, with four arguments instead of seven.
                    // A delta of 3600 and an interval of 86400 mean first after one hour, then
                    // every 24 hours; an interval of 0 means once.
                    U::AddLocalNotification(type, content, delta, interval);
                })
        .Static("AddLocalNotificationLoopDay",
                [](int32_t type, S content, int64_t delta, S ext, S notifyArg) {
                    // Takes no interval, unlike the two forms above, and has no arrival text.
                    U::AddLocalNotificationLoopDay(type, content, delta, ext, notifyArg);
                })
        .Static("CleanLocalNotification", [](int32_t id) { U::CleanLocalNotification(id); })
        .Static("CleanAllLocalNotification", [] { U::CleanAllLocalNotification(); })
        .Static("RemoveLocalNotification", [](int32_t type) { U::RemoveLocalNotification(type); });
}

} // namespace
} // namespace Orvia::External
