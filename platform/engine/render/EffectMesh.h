#pragma once
// The drawing side of effect components (particle systems, trails; see EffectGeometry.h): put
// beside an effect when it wakes, with a mesh slot and a mesh renderer when the object has none,
// it refills a mesh of its own from the effect's geometry in every late update. Install makes
// every effect that wakes get one; the rendering library does it when it is linked.

#include "platform/engine/Component.h"
#include "platform/engine/EffectGeometry.h"
#include "platform/engine/render/Mesh.h"

namespace Engine
{

class EffectMesh : public Component
{
    ENGINE_TYPE(EffectMesh, Component, "EffectMesh")

public:
    static void Install();
    Mesh* GetMesh() const { return m_Mesh.Get(); }
    // Refills the mesh now (the late update does it every frame).
    void Refresh();

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Ref<Mesh> m_Mesh;
    EffectGeometry m_Geometry;
};

} // namespace Engine
