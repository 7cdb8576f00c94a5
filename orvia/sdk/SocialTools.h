#pragma once
// Facebook and Google sign-in and sign-out through the application's two Java helper classes.
// Each request stores its callback (replacing the earlier one of its kind) and asks the helper;
// the answer comes back later as an SDK message ("OnFacebookLoginComplete", "OnFacebookLogout",
// "OnGoogleLoginComplete", "OnGoogleLogout") that raises whatever callback is stored then. The
// callback stays stored afterwards. A helper class that cannot be obtained makes the request do
// nothing (the callback is still stored).
//
// Main thread only. Tokens, account ids and e-mail addresses never reach the log.

#include "orvia/net/JsonObject.h"
#include "platform/engine/Delegate.h"
#include "platform/java/JClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvia::External
{

class SocialTools
{
public:
    // (loginStatusCode, token, id, uName, email, avatar)
    using OnLoginComplete =
        Engine::Delegate<void(int32_t, std::string, std::string, std::string, std::string, std::string)>;
    using VoidDelegate = Engine::Action;

    static inline OnLoginComplete onFacebookLoginComplete;
    static inline VoidDelegate onFacebookLogout;
    static inline OnLoginComplete onGoogleLoginComplete;
    static inline VoidDelegate onGoogleLogout;

    static void FacebookLogin(OnLoginComplete loginCallback);
    static void FacebookLogout(VoidDelegate logout);
    static void GoogleLogin(OnLoginComplete loginCallback);
    static void GoogleLogout(VoidDelegate logout);

    // The helper classes, obtained on first use (empty when the application has none).
    static const Java::JClass& FacebookHelper();
    static const Java::JClass& GoogleHelper();
    // Obtains them again (tests, after the Java side was reset).
    static void ResetHandles();

    // The receiver's part: a parsed SDK message whose "op" is `op`. Returns false for an op
    // that is not one of the four above (the message is left to others). A login result whose
    // "loginStatusCode" is missing or not a decimal 32-bit number is abandoned with an error
    // line naming the op and the key, and raises nothing; the other keys read as their text
    // (a missing key or null as "").
    static bool HandleMessage(std::string_view op, const JsonObject& message);
    // The same from the JSON text of one message. Text that is not a JSON object, or an object
    // without a text "op", is logged (without its content) and raises nothing.
    static bool ReceiveMessage(std::string_view json);
};

} // namespace Orvia::External
