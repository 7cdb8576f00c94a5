#pragma once
// The mobile ads SDK as the game sees it: events for the SDK's start, banners, interstitials,
// rewarded videos and tracked impressions. Simulated in memory; tests raise the events through
// AdsSdk::Simulate the way the SDK would.
//
// Threads: every event is raised on the main thread except OnImpressionTrackedEventBg, which the
// SDK raises on a thread of its own. Listeners may be added and removed on the main thread while
// that thread raises it, so every event guards its listener list with its own lock and invokes
// a snapshot taken under it (never holding the lock during the call).

#include "platform/engine/Delegate.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Ads
{

// What the SDK reports of one shown ad.
struct ImpressionData
{
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string placement;
    std::string countryCode;
    std::string creativeIdentifier;
    // Revenue in US dollars; -1 when the network did not report it.
    double revenue = -1.0;
    // "publisher_defined", "exact", "estimated" or "undefined".
    std::string revenuePrecision;

    friend bool operator==(const ImpressionData&, const ImpressionData&) = default;
};

// A multicast event that may be raised from any thread. Removing takes away the last listener
// equal to the one given (Engine::Delegate identity).
template <class... A> class SdkEvent
{
public:
    using Listener = Engine::Delegate<void(A...)>;

    void Add(Listener listener)
    {
        if (!listener)
            return;
        std::lock_guard lock(m_Mutex);
        m_Listeners.push_back(std::move(listener));
    }
    void Remove(const Listener& listener)
    {
        if (!listener)
            return;
        std::lock_guard lock(m_Mutex);
        for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
        {
            if (*it == listener)
            {
                m_Listeners.erase(std::next(it).base());
                return;
            }
        }
    }
    void Clear()
    {
        std::lock_guard lock(m_Mutex);
        m_Listeners.clear();
    }
    size_t Count() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Listeners.size();
    }
    void Invoke(A... args) const
    {
        std::vector<Listener> snapshot;
        {
            std::lock_guard lock(m_Mutex);
            snapshot = m_Listeners;
        }
        for (const auto& l : snapshot)
            l(args...);
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<Listener> m_Listeners;
};

class AdsSdk
{
public:
    static inline SdkEvent<std::string> OnSdkInitializedEvent;
    // (ad unit, banner height in pixels)
    static inline SdkEvent<std::string, float> OnBannerLoadedEvent;
    // (ad unit, error) for each of the failure events
    static inline SdkEvent<std::string, std::string> OnBannerFailedEvent;
    static inline SdkEvent<std::string> OnInterstitialLoadedEvent;
    static inline SdkEvent<std::string, std::string> OnInterstitialFailedEvent;
    static inline SdkEvent<std::string> OnInterstitialDismissedEvent;
    static inline SdkEvent<std::string> OnRewardedVideoLoadedEvent;
    static inline SdkEvent<std::string, std::string> OnRewardedVideoFailedEvent;
    static inline SdkEvent<std::string, std::string> OnRewardedVideoFailedToPlayEvent;
    static inline SdkEvent<std::string> OnRewardedVideoClosedEvent;
    static inline SdkEvent<std::string, ImpressionData> OnImpressionTrackedEvent;
    // Raised on the SDK's own thread.
    static inline SdkEvent<std::string, ImpressionData> OnImpressionTrackedEventBg;

    // Tests: the SDK's side. Each raises its event on the calling thread, except
    // TrackImpression.
    class Simulate
    {
    public:
        static void SdkInitialized(const std::string& sdkKey);
        static void BannerLoaded(const std::string& adUnit, float height);
        static void BannerFailed(const std::string& adUnit, const std::string& error);
        static void InterstitialLoaded(const std::string& adUnit);
        static void InterstitialFailed(const std::string& adUnit, const std::string& error);
        static void InterstitialDismissed(const std::string& adUnit);
        static void RewardedVideoLoaded(const std::string& adUnit);
        static void RewardedVideoFailed(const std::string& adUnit, const std::string& error);
        static void RewardedVideoFailedToPlay(const std::string& adUnit, const std::string& error);
        static void RewardedVideoClosed(const std::string& adUnit);
        // An impression as the SDK tracks it: the background variant on a thread of the SDK's
        // (joined before this returns, so its listeners have run), then the main-thread
        // variant on the calling thread. Returns the id of the thread the background variant
        // ran on.
        static std::thread::id TrackImpression(const std::string& adUnit, const ImpressionData& data);
    };

    // Listeners attached to every event together (tests check that nothing is left behind).
    static size_t ListenerCount();
    // Tests: every listener removed.
    static void Reset();
};

} // namespace Ads
