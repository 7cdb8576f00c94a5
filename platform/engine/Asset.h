#pragma once
// The base of loadable assets (text assets here; textures, materials, templates elsewhere).

#include "platform/engine/Object.h"

namespace Engine
{

class Asset : public Object
{
    ENGINE_TYPE(Asset, Object, "Asset")

protected:
    Asset() = default;
};

} // namespace Engine
