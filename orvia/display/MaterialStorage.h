#pragma once
// Put on an object whose graphic OrviaDisplay::SetGray switched to grey: remembers the material
// the graphic had before, so that switching back restores it.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Material.h"

namespace Orvia
{

class MaterialStorage : public Engine::Component
{
    ENGINE_TYPE(MaterialStorage, Engine::Component, "Orvia.MaterialStorage")

public:
    MaterialStorage() { SetReceivesFrameCalls(false); }

    Engine::Ref<Engine::Material> material;
};

} // namespace Orvia
