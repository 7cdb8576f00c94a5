#pragma once
// The framework helper's per-frame module on the framework object: turns a released back key
// into the view root's back handling and the onBackButtonPressed event, and forwards the
// application's quit, pause and focus moments to OrviaHelper's events.

#include "platform/engine/Component.h"

namespace Orvia
{

class OrviaBehaviour : public Engine::Component
{
    ENGINE_TYPE(OrviaBehaviour, Engine::Component, "Orvia.OrviaBehaviour")

protected:
    void Update() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
};

} // namespace Orvia
