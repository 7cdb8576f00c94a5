#include "orvia/sdk/SocialTools.h"

#include "orvia/net/JSON.h"
#include "orvia/sdk/OrviaSDKReceiver.h"
#include "orvia/sdk/SdkMessage.h"
#include "platform/engine/Log.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaVM.h"

namespace Orvia::External
{
namespace
{

struct Helpers
{
    bool obtained = false;
    Java::JClass facebook;
    Java::JClass google;
};

Helpers& H()
{
    // Both classes are looked up together on the first call. The flag is set even when a lookup
    // yields an empty class, so a failed lookup is not repeated until ResetHandles.
    static Helpers s_Helpers;
    if (!s_Helpers.obtained)
    {
        s_Helpers.facebook = Java::JavaVM::FindClass(Java::JavaConfig::AppClass("FacebookHelper"));
        s_Helpers.google = Java::JavaVM::FindClass(Java::JavaConfig::AppClass("GoogleHelper"));
        s_Helpers.obtained = true;
    }
    return s_Helpers;
}

void RaiseLogin(std::string_view op, const JsonObject& message, const SocialTools::OnLoginComplete& callback)
{
    using M = SdkMessage;
    int32_t code = 0;
    try
    {
        // The status code is read before the callback is touched, so a bad code ends here without
        // raising anything.
        code = M::ParsedInt(message, "loginStatusCode");
    }
    catch (const M::Abandoned& e)
    {
        Engine::Log::Error("SocialTools: abandoned the SDK message " + M::Quoted(op) + ": " + e.what());
        return;
    }
    // The delegate is copied first: the callback may start another sign-in, replacing itself.
    SocialTools::OnLoginComplete stored = callback;
    if (stored)
        stored(code, M::TextOrEmpty(message, "token"), M::TextOrEmpty(message, "id"), M::TextOrEmpty(message, "uName"),
               M::TextOrEmpty(message, "email"), M::TextOrEmpty(message, "avatar"));
}

void RaiseVoid(const SocialTools::VoidDelegate& callback)
{
    SocialTools::VoidDelegate stored = callback;
    if (stored)
        stored();
}

} // namespace

const Java::JClass& SocialTools::FacebookHelper() { return H().facebook; }
const Java::JClass& SocialTools::GoogleHelper() { return H().google; }
// Assigning a fresh Helpers clears the flag, so the next accessor call looks up both classes
// again. References handed out earlier still point at the same static object.
void SocialTools::ResetHandles() { H() = Helpers(); }

void SocialTools::FacebookLogin(OnLoginComplete loginCallback)
{
    OrviaSDKReceiver::Ensure();
    // Stored before the Java call, so an answer that arrives during that call already finds the
    // new callback.
    onFacebookLoginComplete = std::move(loginCallback);
    FacebookHelper().CallStatic("NativeLogin");
}

void SocialTools::FacebookLogout(VoidDelegate logout)
{
    OrviaSDKReceiver::Ensure();
    onFacebookLogout = std::move(logout);
    FacebookHelper().CallStatic("NativeLogout");
}

void SocialTools::GoogleLogin(OnLoginComplete loginCallback)
{
    OrviaSDKReceiver::Ensure();
    onGoogleLoginComplete = std::move(loginCallback);
    GoogleHelper().CallStatic("NativeLogin");
}

void SocialTools::GoogleLogout(VoidDelegate logout)
{
    OrviaSDKReceiver::Ensure();
    onGoogleLogout = std::move(logout);
    GoogleHelper().CallStatic("NativeLogout");
}

bool SocialTools::HandleMessage(std::string_view op, const JsonObject& message)
{
    if (op == "OnFacebookLoginComplete")
        RaiseLogin(op, message, onFacebookLoginComplete);
    else if (op == "OnFacebookLogout")
        RaiseVoid(onFacebookLogout);
    else if (op == "OnGoogleLoginComplete")
        RaiseLogin(op, message, onGoogleLoginComplete);
    else if (op == "OnGoogleLogout")
        RaiseVoid(onGoogleLogout);
    else
        return false;
    // True means only that the op was recognised: it is also returned when the login result was
    // abandoned or no callback is stored.
    return true;
}

bool SocialTools::ReceiveMessage(std::string_view json)
{
    JsonValue parsed;
    try
    {
        parsed = JSON::Parse(json);
    }
    catch (const Base::DataError&)
    {
        Engine::Log::Error("SocialTools: an SDK message is not valid JSON (bad escape or number)");
        return false;
    }
    if (!parsed.IsObject())
    {
        Engine::Log::Error("SocialTools: an SDK message is not a JSON object");
        return false;
    }
    const JsonValue* op = parsed.GetObject().Find("op");
    if (!op || !op->IsString())
    {
        Engine::Log::Error("SocialTools: an SDK message has no \"op\"");
        return false;
    }
    return HandleMessage(op->GetString(), parsed.GetObject());
}

} // namespace Orvia::External
