#pragma once
// Added by SceneObjectPool to every object it makes: the template path it came from, which pool
// made it and whether it is free in that pool now.

#include "platform/engine/Component.h"

#include <cstdint>
#include <string>

namespace Orvia
{

class PoolObject : public Engine::Component
{
    ENGINE_TYPE(PoolObject, Engine::Component, "Orvia.PoolObject")

public:
    PoolObject() { SetReceivesFrameCalls(false); }

    std::string value;
    uint64_t m_Pool = 0;
    bool m_Free = false;
};

} // namespace Orvia
