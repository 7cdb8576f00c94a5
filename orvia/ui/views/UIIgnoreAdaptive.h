#pragma once
// A marker carried by templates: the view root leaves elements that have it out of its
// screen-inset adaptation. Script name "Orvia.UIIgnoreAdaptive".

#include "platform/engine/Component.h"

namespace Orvia
{

class UIIgnoreAdaptive : public Engine::Component
{
    ENGINE_TYPE(UIIgnoreAdaptive, Engine::Component, "Orvia.UIIgnoreAdaptive")

public:
    UIIgnoreAdaptive() { SetReceivesFrameCalls(false); }
};

} // namespace Orvia
