#pragma once
// The scheduler's per-frame module: a component on the framework object whose update runs the
// scheduler's pass once per frame.

#include "platform/engine/Component.h"

namespace Orvia
{

class SchedulerModule : public Engine::Component
{
    ENGINE_TYPE(SchedulerModule, Engine::Component, "Orvia.SchedulerModule")

protected:
    void Update() override;
};

} // namespace Orvia
