#pragma once
// Holds the mesh a mesh renderer on the same object draws.

#include "platform/engine/Component.h"
#include "platform/engine/render/Mesh.h"

namespace Engine
{

class MeshSlot : public Component
{
    ENGINE_TYPE(MeshSlot, Component, "MeshSlot")

public:
    MeshSlot() { SetReceivesFrameCalls(false); }
    Mesh* GetMesh() const { return m_Mesh.Get(); }
    void SetMesh(Mesh* mesh) { m_Mesh = mesh; }

private:
    Ref<Mesh> m_Mesh;
};

} // namespace Engine
