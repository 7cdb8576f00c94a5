#pragma once
// What a combined text mesh or sprite renderer draws into: the mesh it builds (made once,
// cleared on each rebuild), the mesh slot that holds it and the mesh renderer that draws it,
// both added to the object when missing (with shadows and motion vectors off).

#include "platform/engine/Ref.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"

namespace Engine
{
class SceneObject;
}

namespace Orvia
{

class CombinedMeshTarget
{
public:
    void Find(Engine::SceneObject& object);
    // The mesh, empty, held by the slot.
    Engine::Mesh& BeginRebuild(Engine::SceneObject& object);
    // Draws the mesh with the material.
    void Finish(Engine::Material& material);
    // Destroys the mesh (when the component goes).
    void Release();

    Engine::Mesh* GetMesh() const { return m_Mesh.Get(); }

private:
    Engine::Ref<Engine::Mesh> m_Mesh;
    Engine::Ref<Engine::MeshSlot> m_MeshHolder;
    Engine::Ref<Engine::MeshRenderer> m_MeshDrawer;
};

} // namespace Orvia
