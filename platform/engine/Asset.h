#pragma once
// The base of loadable assets (text assets here; textures, materials, templates elsewhere).
//
// Assets are engine-owned like every object; code that keeps one in use holds it (AssetHandle,
// or Hold/Unhold in pairs). The asset manager counts an asset as in use only while it is held,
// so that an asset nobody keeps lets its bundle go (docs/engine.md, "Bundles").

#include "platform/engine/Object.h"

#include <cstdint>

namespace Engine
{

class Asset : public Object
{
    ENGINE_TYPE(Asset, Object, "Asset")

public:
    int32_t GetHoldCount() const { return m_Holds; }
    void Hold() { ++m_Holds; }
    void Unhold()
    {
        if (m_Holds > 0)
            --m_Holds;
    }

protected:
    Asset() = default;

private:
    int32_t m_Holds = 0;
};

} // namespace Engine
