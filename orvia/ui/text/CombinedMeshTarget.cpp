/*
 * Owns the mesh that the combined renderers fill and connects it to a slot and a renderer on their
 * object. Find locates or adds the two components, BeginRebuild hands out the emptied mesh, Finish
 * assigns the material once the mesh is filled, and Release destroys the mesh at the end.
 */
#include "orvia/ui/text/CombinedMeshTarget.h"

#include "platform/engine/SceneObject.h"

namespace Orvia
{

void CombinedMeshTarget::Find(Engine::SceneObject& object)
{
    m_MeshHolder = object.GetComponent<Engine::MeshSlot>();
    if (!m_MeshHolder)
        m_MeshHolder = object.AddComponent<Engine::MeshSlot>();
    m_MeshDrawer = object.GetComponent<Engine::MeshRenderer>();
    if (!m_MeshDrawer)
        m_MeshDrawer = object.AddComponent<Engine::MeshRenderer>();
    m_MeshDrawer->castShadows = false;
    m_MeshDrawer->receiveShadows = false;
    m_MeshDrawer->motionVectors = false;
}

Engine::Mesh& CombinedMeshTarget::BeginRebuild(Engine::SceneObject& object)
{
    if (!m_Mesh)
    {
        m_Mesh = Engine::Object::Create<Engine::Mesh>();
        m_Mesh->MarkDynamic();
    }
    else
        m_Mesh->Clear();
    // Covers a rebuild that comes before Find as well as a component that has gone since.
    if (!m_MeshHolder || !m_MeshDrawer)
        Find(object);
    m_MeshHolder->SetMesh(m_Mesh.Get());
    return *m_Mesh;
}

void CombinedMeshTarget::Finish(Engine::Material& material)
{
    if (Engine::MeshRenderer* drawer = m_MeshDrawer.Get())
        drawer->SetSharedMaterial(&material);
}

void CombinedMeshTarget::Release()
{
    // The slot is emptied only while it still holds this mesh, so a mesh put there by other code
    // stays.
    if (Engine::MeshSlot* holder = m_MeshHolder.Get(); holder && holder->GetMesh() == m_Mesh.Get())
        holder->SetMesh(nullptr);
    // At once: a deferred destroy would never run when the engine itself is being torn down.
    Engine::Object::DestroyImmediate(m_Mesh.Get());
    m_Mesh = nullptr;
}

} // namespace Orvia
