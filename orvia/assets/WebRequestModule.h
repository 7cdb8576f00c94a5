#pragma once
// The one module that steps HTTP transfers, once per frame, on the framework object.

#include "platform/engine/Component.h"

namespace Orvia
{

class WebRequestModule : public Engine::Component
{
    ENGINE_TYPE(WebRequestModule, Engine::Component, "Orvia.WebRequestModule")

public:
    // Adds the module to the framework object unless it is there.
    static void Ensure();

protected:
    void Update() override;
};

} // namespace Orvia
