#pragma once
// The tween engine's per-frame module: a component on the framework object "__ORVIA__" that
// advances the engine's tweens: the fixed update in each of the frame loop's fixed steps (with
// the step's length, Engine::Time::GetFixedDeltaTime, for both deltas), the normal update in the
// update and the late update after every late update, with the frame's scaled and unscaled
// deltas.
//
// Owners that drive the engine without the frame loop call RunUpdate, which runs the fixed steps
// due itself (kFixedStep seconds of game time each, at most kMaxFixedTime worth per call; none
// while the time scale is 0) before the normal update.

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
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
};

} // namespace Orvia
