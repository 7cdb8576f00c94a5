// Script name "Orvia.External.SocialTools": the four sign-in and sign-out requests and the
// stored callbacks as static fields.
//     SocialTools.FacebookLogin(function(code, token, id, name, email, avatar) ... end)
//     SocialTools.GoogleLogout(function() ... end)

#include "orvia/sdk/SocialTools.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::External
{

LUABIND_REGISTER(RegisterSocialTools)
{
    using T = SocialTools;
    r.Class<SocialTools>("Orvia.External.SocialTools")
        .Static("FacebookLogin", [](T::OnLoginComplete callback) { T::FacebookLogin(std::move(callback)); })
        .Static("FacebookLogout", [](T::VoidDelegate callback) { T::FacebookLogout(std::move(callback)); })
        .Static("GoogleLogin", [](T::OnLoginComplete callback) { T::GoogleLogin(std::move(callback)); })
        .Static("GoogleLogout", [](T::VoidDelegate callback) { T::GoogleLogout(std::move(callback)); })
        .StaticField("onFacebookLoginComplete", &T::onFacebookLoginComplete)
        .StaticField("onFacebookLogout", &T::onFacebookLogout)
        .StaticField("onGoogleLoginComplete", &T::onGoogleLoginComplete)
        .StaticField("onGoogleLogout", &T::onGoogleLogout);
}

} // namespace Orvia::External
