/*
 * Gives effect components something to draw. Install registers a function that adds the mesh slot,
 * mesh renderer and EffectMesh an object lacks; from then on each late update rebuilds a private
 * mesh from the object's effect geometry and keeps the slot pointing at it.
 */
#include "platform/engine/render/EffectMesh.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(EffectMesh)

namespace
{
void AttachDrawing(Component& effect)
{
    SceneObject* so = effect.GetSceneObject();
    // An object that already has an EffectMesh is left as it is, so a second effect on it adds no
    // second one.
    if (!so || so->GetComponent<EffectMesh>())
        return;
    if (!so->GetComponent<MeshSlot>())
        so->AddComponent<MeshSlot>();
    if (!so->GetComponent<MeshRenderer>())
        so->AddComponent<MeshRenderer>();
    so->AddComponent<EffectMesh>();
}
} // namespace

void EffectMesh::Install() { EffectGeometry::SetAttacher(&AttachDrawing); }

void EffectMesh::Refresh()
{
    SceneObject* so = GetSceneObject();
    if (!so)
        return;
    const IEffectGeometrySource* source = nullptr;
    // The first component that supplies geometry wins; later ones are not looked at.
    for (Component* c : so->GetComponents())
        if ((source = dynamic_cast<const IEffectGeometrySource*>(c)))
            break;
    if (!source)
        return;
    // Created by the first refresh that finds a source, so GetMesh returns null until then.
    if (!m_Mesh)
    {
        m_Mesh = Object::Create<Mesh>();
        m_Mesh->SetName(so->GetName() + " (effect)");
        m_Mesh->MarkDynamic();
    }
    source->BuildGeometry(m_Geometry);
    m_Mesh->Clear(true);
    m_Mesh->SetVertices(m_Geometry.vertices);
    m_Mesh->SetColors(m_Geometry.colors);
    m_Mesh->SetUVs(0, m_Geometry.uvs);
    m_Mesh->SetTriangles(m_Geometry.triangles);
    if (MeshSlot* slot = so->GetComponent<MeshSlot>(); slot && slot->GetMesh() != m_Mesh.Get())
        slot->SetMesh(m_Mesh.Get());
}

void EffectMesh::LateUpdate() { Refresh(); }

void EffectMesh::OnDestroy()
{
    // The mesh is this component's own: it goes with it, also when the engine is torn down and
    // no later frame would run a deferred destroy.
    if (Mesh* mesh = m_Mesh.Get())
        Object::DestroyImmediate(mesh);
}

} // namespace Engine
