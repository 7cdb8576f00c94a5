#pragma once
// Connects callbacks chosen by the scripts to the ads SDK's events. Scripts set the static
// fields, then call OnEnable(), which attaches each field's value at that moment to its event;
// OnDisable() detaches the fields' values at its moment (so scripts leave the fields unchanged
// in between). An empty field attaches nothing.
//
// Events reach the callbacks on the main thread only: an event raised on another thread (the
// SDK raises OnImpressionTrackedEventBg on its own) is queued with its arguments and delivered
// in the next frame's input stage, so a script callback never runs off the main thread.

#include "platform/ads/AdsSdk.h"
#include "platform/engine/Delegate.h"

#include <cstddef>
#include <string>

namespace Orvia::External
{

class AdEventListener_Lua
{
public:
    using Text = Engine::Delegate<void(std::string)>;
    using TextFloat = Engine::Delegate<void(std::string, float)>;
    using TextText = Engine::Delegate<void(std::string, std::string)>;
    using Impression = Engine::Delegate<void(std::string, Ads::ImpressionData)>;

    static inline Text OnSdkInitializedEvent;
    static inline TextFloat OnBannerLoadedEvent;
    static inline TextText OnBannerFailedEvent;
    static inline Text OnInterstitialLoadedEvent;
    static inline TextText OnInterstitialFailedEvent;
    static inline Text OnInterstitialDismissedEvent;
    static inline Text OnRewardedVideoLoadedEvent;
    static inline TextText OnRewardedVideoFailedEvent;
    static inline TextText OnRewardedVideoFailedToPlayEvent;
    static inline Text OnRewardedVideoClosedEvent;
    static inline Impression OnImpressionTrackedEvent;
    static inline Impression OnImpressionTrackedEventBg;

    static void OnEnable();
    static void OnDisable();

    // Delivers the events queued from other threads (the frame hook calls it; tests may too).
    // Main thread only.
    static void DeliverPending();
    static size_t PendingCount();
    // Tests: queued events dropped, every field emptied. Listeners attached to the SDK stay
    // (Ads::AdsSdk::Reset removes them).
    static void Reset();
};

} // namespace Orvia::External
