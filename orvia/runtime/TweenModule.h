#pragma once
// The tween engine's per-frame module: a component on the framework object "__ORVIA__" that
// advances the engine's tweens. In the update it runs the fixed steps due (a fixed step of
// kFixedStep seconds of game time, at most kMaxFixedTime worth per frame; none while the time
// scale is 0), then the normal update; after every late update, the late update. Each gets the
// frame's scaled and unscaled deltas (a fixed step gets its own length for both).

#include "platform/engine/Component.h"

namespace Orvia
{

class TweenModule : public Engine::Component
{
    ENGINE_TYPE(TweenModule, Engine::Component, "Orvia.TweenModule")

public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFixedTime = 1.0f / 3.0f;

    // Puts the module on the framework object if it is not there yet; nothing when there is no
    // framework object (then whoever owns the frame loop drives the engine). Cheap when present.
    static void Ensure();
    static TweenModule* Get();

    // One frame's work, for owners that drive the engine themselves.
    static void RunUpdate(float deltaTime, float unscaledDeltaTime, double& fixedAccumulator);
    static void RunLateUpdate(float deltaTime, float unscaledDeltaTime);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    double m_FixedTime = 0.0;
};

} // namespace Orvia
