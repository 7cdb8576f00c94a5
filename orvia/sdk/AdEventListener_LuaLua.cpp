// Script names "Orvia.External.AdEventListener_Lua" (the twelve callback fields, OnEnable and
// OnDisable) and "Ads.ImpressionData" (the impression record, read-only).
//     AdEventListener_Lua.OnRewardedVideoClosedEvent = function(adUnit) ... end
//     AdEventListener_Lua.OnEnable()

#include "orvia/sdk/AdEventListener_Lua.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::External
{

// Both script names are set up here. The callback fields are bound by their addresses, so a
// script's assignment writes straight into the static delegates that OnEnable() and OnDisable()
// work from.
LUABIND_REGISTER(RegisterAdEventListener)
{
    using L = AdEventListener_Lua;
    using D = Ads::ImpressionData;
    // The false on each field goes with the read-only record described above; a field added here
    // needs it too.
    r.ValueType<D>("Ads.ImpressionData")
        .Field("adUnitIdentifier", &D::adUnitIdentifier, false)
        .Field("adFormat", &D::adFormat, false)
        .Field("networkName", &D::networkName, false)
        .Field("placement", &D::placement, false)
        .Field("countryCode", &D::countryCode, false)
        .Field("creativeIdentifier", &D::creativeIdentifier, false)
        .Field("revenue", &D::revenue, false)
        .Field("revenuePrecision", &D::revenuePrecision, false);
    // DeliverPending(), PendingCount() and Reset() get no script name and stay callable from C++
    // only. The strings are the names scripts assign to, so changing one breaks scripts even if
    // the C++ member keeps its name. A new event needs a line here as well as its field in the
    // class, or scripts cannot set it.
    r.Class<AdEventListener_Lua>("Orvia.External.AdEventListener_Lua")
        .Static("OnEnable", [] { L::OnEnable(); })
        .Static("OnDisable", [] { L::OnDisable(); })
        .StaticField("OnSdkInitializedEvent", &L::OnSdkInitializedEvent)
        .StaticField("OnBannerLoadedEvent", &L::OnBannerLoadedEvent)
        .StaticField("OnBannerFailedEvent", &L::OnBannerFailedEvent)
        .StaticField("OnInterstitialLoadedEvent", &L::OnInterstitialLoadedEvent)
        .StaticField("OnInterstitialFailedEvent", &L::OnInterstitialFailedEvent)
        .StaticField("OnInterstitialDismissedEvent", &L::OnInterstitialDismissedEvent)
        .StaticField("OnRewardedVideoLoadedEvent", &L::OnRewardedVideoLoadedEvent)
        .StaticField("OnRewardedVideoFailedEvent", &L::OnRewardedVideoFailedEvent)
        .StaticField("OnRewardedVideoFailedToPlayEvent", &L::OnRewardedVideoFailedToPlayEvent)
        .StaticField("OnRewardedVideoClosedEvent", &L::OnRewardedVideoClosedEvent)
        .StaticField("OnImpressionTrackedEvent", &L::OnImpressionTrackedEvent)
        .StaticField("OnImpressionTrackedEventBg", &L::OnImpressionTrackedEventBg);
}

} // namespace Orvia::External
