/*
 * Raises the ad events by hand, so the game's listeners run as they would for real SDK reports.
 * Each Simulate call hands its arguments to one static event, whose listeners run before the call
 * returns; TrackImpression raises two events, the first on a thread of its own. The events are
 * shared by the whole program, so listeners stay attached from one test to the next until Reset
 * clears them.
 */
#include "platform/ads/AdsSdk.h"

#include <thread>

namespace Ads
{

void AdsSdk::Simulate::SdkInitialized(const std::string& sdkKey) { OnSdkInitializedEvent.Invoke(sdkKey); }
void AdsSdk::Simulate::BannerLoaded(const std::string& adUnit, float height)
{
    OnBannerLoadedEvent.Invoke(adUnit, height);
}
void AdsSdk::Simulate::BannerFailed(const std::string& adUnit, const std::string& error)
{
    OnBannerFailedEvent.Invoke(adUnit, error);
}
void AdsSdk::Simulate::InterstitialLoaded(const std::string& adUnit) { OnInterstitialLoadedEvent.Invoke(adUnit); }
void AdsSdk::Simulate::InterstitialFailed(const std::string& adUnit, const std::string& error)
{
    OnInterstitialFailedEvent.Invoke(adUnit, error);
}
void AdsSdk::Simulate::InterstitialDismissed(const std::string& adUnit) { OnInterstitialDismissedEvent.Invoke(adUnit); }
void AdsSdk::Simulate::RewardedVideoLoaded(const std::string& adUnit) { OnRewardedVideoLoadedEvent.Invoke(adUnit); }
void AdsSdk::Simulate::RewardedVideoFailed(const std::string& adUnit, const std::string& error)
{
    OnRewardedVideoFailedEvent.Invoke(adUnit, error);
}
void AdsSdk::Simulate::RewardedVideoFailedToPlay(const std::string& adUnit, const std::string& error)
{
    OnRewardedVideoFailedToPlayEvent.Invoke(adUnit, error);
}
void AdsSdk::Simulate::RewardedVideoClosed(const std::string& adUnit) { OnRewardedVideoClosedEvent.Invoke(adUnit); }

std::thread::id AdsSdk::Simulate::TrackImpression(const std::string& adUnit, const ImpressionData& data)
{
    std::thread::id background;
    // Capturing by reference is sound because join ends the thread before these locals and
    // arguments go away; it also makes background readable here without a lock.
    std::thread sdkThread([&] {
        background = std::this_thread::get_id();
        OnImpressionTrackedEventBg.Invoke(adUnit, data);
    });
    sdkThread.join();
    OnImpressionTrackedEvent.Invoke(adUnit, data);
    return background;
}

namespace
{
// Takes a generic callable, since the events differ in type. An event left out here would be
// missed by both ListenerCount and Reset.
template <class F> void ForEachEvent(F&& f)
{
    f(AdsSdk::OnSdkInitializedEvent);
    f(AdsSdk::OnBannerLoadedEvent);
    f(AdsSdk::OnBannerFailedEvent);
    f(AdsSdk::OnInterstitialLoadedEvent);
    f(AdsSdk::OnInterstitialFailedEvent);
    f(AdsSdk::OnInterstitialDismissedEvent);
    f(AdsSdk::OnRewardedVideoLoadedEvent);
    f(AdsSdk::OnRewardedVideoFailedEvent);
    f(AdsSdk::OnRewardedVideoFailedToPlayEvent);
    f(AdsSdk::OnRewardedVideoClosedEvent);
    f(AdsSdk::OnImpressionTrackedEvent);
    f(AdsSdk::OnImpressionTrackedEventBg);
}
} // namespace

size_t AdsSdk::ListenerCount()
{
    size_t n = 0;
    ForEachEvent([&](const auto& e) { n += e.Count(); });
    return n;
}

void AdsSdk::Reset()
{
    // An Invoke already under way still calls the listeners in its snapshot.
    ForEachEvent([](auto& e) { e.Clear(); });
}

} // namespace Ads
