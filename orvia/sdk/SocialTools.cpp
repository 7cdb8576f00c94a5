#include "orvia/sdk/SocialTools.h"

#include "orvia/net/JSON.h"
#include "platform/engine/Log.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaVM.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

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
    static Helpers s_Helpers;
    if (!s_Helpers.obtained)
    {
        s_Helpers.facebook = Java::JavaVM::FindClass(Java::JavaConfig::AppClass("FacebookHelper"));
        s_Helpers.google = Java::JavaVM::FindClass(Java::JavaConfig::AppClass("GoogleHelper"));
        s_Helpers.obtained = true;
    }
    return s_Helpers;
}

// A value's text form; a missing value or null reads as "".
std::string TextOf(const JsonValue* value)
{
    if (!value || value->IsNone() || value->IsUndefined())
        return {};
    if (value->IsString())
        return value->GetString();
    return JSON::Stringify(*value);
}

// A decimal 32-bit integer: a JSON number (rounded to the nearest) or its decimal text.
std::optional<int32_t> DecimalInt(const JsonValue* value)
{
    if (!value)
        return std::nullopt;
    if (value->IsNumber())
    {
        double d = std::round(value->ToDouble());
        if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(d);
    }
    if (!value->IsString())
        return std::nullopt;
    std::string_view text = value->GetString();
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t out = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return out;
}

void RaiseLogin(std::string_view op, const JsonObject& message, const SocialTools::OnLoginComplete& callback)
{
    auto code = DecimalInt(message.Find("loginStatusCode"));
    if (!code)
    {
        Engine::Log::Error("SocialTools: abandoned the SDK message \"" + std::string(op) +
                           "\": \"loginStatusCode\" is not a decimal number");
        return;
    }
    // The delegate is copied first: the callback may start another sign-in, replacing itself.
    SocialTools::OnLoginComplete stored = callback;
    if (stored)
        stored(*code, TextOf(message.Find("token")), TextOf(message.Find("id")), TextOf(message.Find("uName")),
               TextOf(message.Find("email")), TextOf(message.Find("avatar")));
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
void SocialTools::ResetHandles() { H() = Helpers(); }

void SocialTools::FacebookLogin(OnLoginComplete loginCallback)
{
    onFacebookLoginComplete = std::move(loginCallback);
    FacebookHelper().CallStatic("NativeLogin");
}

void SocialTools::FacebookLogout(VoidDelegate logout)
{
    onFacebookLogout = std::move(logout);
    FacebookHelper().CallStatic("NativeLogout");
}

void SocialTools::GoogleLogin(OnLoginComplete loginCallback)
{
    onGoogleLoginComplete = std::move(loginCallback);
    GoogleHelper().CallStatic("NativeLogin");
}

void SocialTools::GoogleLogout(VoidDelegate logout)
{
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
    return true;
}

bool SocialTools::ReceiveMessage(std::string_view json)
{
    JsonValue parsed;
    try
    {
        parsed = JSON::Parse(json);
    }
    catch (const JSON::ParseError&)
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
