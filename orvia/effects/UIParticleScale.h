#pragma once
// Shrinks the particle systems below its object on screens narrower than the design shape
// (570 x 1334), from the scale each system had when it was first seen. Refreshed when it starts
// and whenever its object's children change.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <map>

namespace Orvia
{

class UIParticleScale : public Engine::Component
{
    ENGINE_TYPE(UIParticleScale, Engine::Component, "Orvia.UIParticleScale")

public:
    static constexpr float DESIGN_WIDTH = 570.0f;
    static constexpr float DESIGN_HEIGHT = 1334.0f;

    struct ScaleData
    {
        Engine::Ref<Engine::Transform> transform;
        Engine::Vector3 beginScale;
    };

    void Refresh();
    size_t GetRecordedCount() const { return m_ScaleData.size(); }

protected:
    void Start() override { Refresh(); }
    void OnTransformChildrenChanged() override { Refresh(); }

private:
    std::map<const Engine::Transform*, ScaleData> m_ScaleData;
};

} // namespace Orvia
