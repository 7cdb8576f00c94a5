#pragma once
// Keeps the object it sits on (with its whole hierarchy) alive across scene changes.

#include "platform/engine/Component.h"

namespace Orvia
{

class DontDestroyOnLoadScript : public Engine::Component
{
    ENGINE_TYPE(DontDestroyOnLoadScript, Engine::Component, "DontDestroyOnLoadScript")

public:
    DontDestroyOnLoadScript() { SetReceivesFrameCalls(false); }

protected:
    void Awake() override;
};

} // namespace Orvia
