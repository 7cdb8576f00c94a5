/*
 * Connects the ad SDK's events to callbacks held in the listener's static fields and sees to it
 * that they run on the main thread. OnEnable attaches a wrapper for each field that is set; an
 * event raised on another thread is queued under a mutex, and a frame hook delivers the queue
 * through DeliverPending. OnDisable builds equal wrappers to detach them, so the fields must still
 * hold the callbacks they had in OnEnable.
 */
#include "orvia/sdk/AdEventListener_Lua.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>

namespace Orvia::External
{
namespace
{

// The mutex guards events alone; hookId is read and written without it, in EnsureHook.
struct Pending
{
    std::mutex mutex;
    std::deque<std::function<void()>> events;
    int hookId = 0;
};

Pending& P()
{
    static Pending s_Pending;
    return s_Pending;
}

void Queue(std::function<void()> event)
{
    std::lock_guard lock(P().mutex);
    P().events.push_back(std::move(event));
}

// What is attached to an SDK event in place of the script's callback: calls it at once on the
// main thread and queues the call from any other. Equal to every other hop of an equal
// callback, so OnDisable finds what OnEnable attached by the fields' values.
template <class... A> class MainThreadHop final : public Engine::Delegate<void(A...)>::Target
{
public:
    using Inner = Engine::Delegate<void(A...)>;
    explicit MainThreadHop(Inner inner) : m_Inner(std::move(inner)) {}

    void Invoke(A... args) override
    {
        if (Engine::FrameLoop::IsMainThread())
        {
            // Runs at once, so it can overtake events from other threads that are still queued.
            m_Inner(std::move(args)...);
            return;
        }
        // The arguments are stored because the raising call will have returned by delivery.
        // std::function needs a copyable lambda, so each argument type must be copyable; mutable
        // lets the single run move them out.
        Queue([inner = m_Inner, tuple = std::make_tuple(std::move(args)...)]() mutable {
            std::apply([&](auto&... a) { inner(std::move(a)...); }, tuple);
        });
    }
    bool Equals(const typename Inner::Target& other) const override
    {
        auto* hop = dynamic_cast<const MainThreadHop*>(&other);
        return hop && hop->m_Inner == m_Inner;
    }
    // Equal hops wrap equal callbacks, so taking the callback's hash keeps equality and hash in
    // agreement.
    size_t Hash() const override { return m_Inner.Hash(); }

private:
    Inner m_Inner;
};

template <class... A> Engine::Delegate<void(A...)> Hop(const Engine::Delegate<void(A...)>& callback)
{
    // An unset field gives an empty delegate, not a hop that would call nothing.
    if (!callback)
        return {};
    return Engine::Delegate<void(A...)>(std::make_shared<MainThreadHop<A...>>(callback));
}

// The one list of event and field pairs, shared by attaching, detaching and resetting, so the
// three cannot drift apart.
template <class F> void ForEachPair(F&& f)
{
    using L = AdEventListener_Lua;
    using S = Ads::AdsSdk;
    f(S::OnSdkInitializedEvent, L::OnSdkInitializedEvent);
    f(S::OnBannerLoadedEvent, L::OnBannerLoadedEvent);
    f(S::OnBannerFailedEvent, L::OnBannerFailedEvent);
    f(S::OnInterstitialLoadedEvent, L::OnInterstitialLoadedEvent);
    f(S::OnInterstitialFailedEvent, L::OnInterstitialFailedEvent);
    f(S::OnInterstitialDismissedEvent, L::OnInterstitialDismissedEvent);
    f(S::OnRewardedVideoLoadedEvent, L::OnRewardedVideoLoadedEvent);
    f(S::OnRewardedVideoFailedEvent, L::OnRewardedVideoFailedEvent);
    f(S::OnRewardedVideoFailedToPlayEvent, L::OnRewardedVideoFailedToPlayEvent);
    f(S::OnRewardedVideoClosedEvent, L::OnRewardedVideoClosedEvent);
    f(S::OnImpressionTrackedEvent, L::OnImpressionTrackedEvent);
    f(S::OnImpressionTrackedEventBg, L::OnImpressionTrackedEventBg);
}

void EnsureHook()
{
    Pending& p = P();
    // Asks the frame loop as well as the stored id, so a hook that has been removed is added
    // again, while a live one is not doubled.
    if (p.hookId != 0 && Engine::FrameLoop::HasHook(p.hookId))
        return;
    p.hookId = Engine::FrameLoop::AddHook(Engine::FrameStage::Input, "AdEventListener_Lua",
                                          [] { AdEventListener_Lua::DeliverPending(); });
}

} // namespace

void AdEventListener_Lua::OnEnable()
{
    EnsureHook();
    ForEachPair([](auto& event, const auto& field) { event.Add(Hop(field)); });
}

void AdEventListener_Lua::OnDisable()
{
    ForEachPair([](auto& event, const auto& field) { event.Remove(Hop(field)); });
}

void AdEventListener_Lua::DeliverPending()
{
    std::deque<std::function<void()>> events;
    {
        std::lock_guard lock(P().mutex);
        // Swapped out so that listeners run without the lock: one that leads to Queue would
        // otherwise block on the mutex. Events queued meanwhile wait for the next delivery.
        events.swap(P().events);
    }
    // One failing listener must not lose the events queued after it.
    for (auto& e : events)
    {
        try
        {
            e();
        }
        catch (const std::exception& error)
        {
            Engine::Log::Error(std::string("AdEventListener_Lua: a listener failed: ") + error.what());
        }
    }
}

size_t AdEventListener_Lua::PendingCount()
{
    std::lock_guard lock(P().mutex);
    return P().events.size();
}

void AdEventListener_Lua::Reset()
{
    {
        std::lock_guard lock(P().mutex);
        P().events.clear();
    }
    // Clears the callbacks but detaches nothing from the SDK, so OnDisable has to come first,
    // while the fields still match.
    ForEachPair([](auto&, auto& field) { field.Reset(); });
}

} // namespace Orvia::External
