/*
 * Runs a 2D emitter as a scene component and shows it through the object's mesh slot and renderer.
 * Start calls Init, which configures the emitter and gives it a fresh engine mesh; Update then
 * steps it and uploads the result while it is playing. The mesh is owned here and is replaced at
 * each successful Init, so the slot has to be detached before the old one is destroyed.
 */
#include "orvia/effects/Particle2DSystem.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/SortingLayers.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(Particle2DSystem)

Engine::Material* Particle2DSystem::GetMaterial() const
{
    if (Engine::Material* m = m_Material.Get())
        return m;
    // Looks the renderer up directly because this const method cannot fill the cached reference
    // that GetMeshDrawer keeps.
    Engine::MeshRenderer* r = GetComponent<Engine::MeshRenderer>();
    return r ? r->GetSharedMaterial() : nullptr;
}

Engine::MeshSlot* Particle2DSystem::GetMeshHolder()
{
    // The lookup is repeated while the reference is empty, so a component added later is still
    // found.
    if (!m_MeshHolder)
        m_MeshHolder = GetComponent<Engine::MeshSlot>();
    return m_MeshHolder.Get();
}

Engine::MeshRenderer* Particle2DSystem::GetMeshDrawer()
{
    if (!m_MeshDrawer)
        m_MeshDrawer = GetComponent<Engine::MeshRenderer>();
    return m_MeshDrawer.Get();
}

void Particle2DSystem::SetSortingOrder(int order)
{
    m_SortingOrder = order;
    if (Engine::MeshRenderer* r = GetMeshDrawer())
        r->SetSortingOrder(order);
}

void Particle2DSystem::SetSortingLayerName(std::string name)
{
    m_SortingLayerName = std::move(name);
    // A negative id from the lookup becomes layer 0.
    if (Engine::MeshRenderer* r = GetMeshDrawer())
        r->SetSortingLayerId(std::max(0, Engine::SortingLayers::IdOf(m_SortingLayerName)));
}

void Particle2DSystem::Start()
{
    FillTextureFrom(GetMaterial());
    Init();
    // Without a delay, Init has already started the emission; only a positive delay needs the
    // routine.
    if (playOnStart && delayPlay > 0.0f)
        SchedulePlay(delayPlay);
}

void Particle2DSystem::Init()
{
    // The renderer's material is adopted once and remembered, so a later change on the renderer is
    // not followed.
    if (!m_Material)
    {
        if (Engine::MeshRenderer* r = GetMeshDrawer())
            m_Material = r->GetSharedMaterial();
    }
    Engine::Material* material = m_Material.Get();
    Engine::Texture* mainTexture = GetMainTexture();
    // On failure the mesh drawn so far stays in place.
    if (!InitEmitter(*GetTransform(), material, mainTexture))
        return;

    // The emitter made a new mesh: so does the engine side.
    ReleaseDrawnMesh(false); // it may still be drawn this frame
    m_DrawnMesh = Engine::Object::Create<Engine::Mesh>();
    UploadMesh(*m_DrawnMesh.Get());
    if (Engine::MeshRenderer* r = GetMeshDrawer())
    {
        r->SetSharedMaterial(material);
        Engine::MaterialPropertyBlock block;
        // The current block is read first so that other overrides on this renderer survive when it
        // is written back.
        r->GetPropertyBlock(block);
        block.SetTexture("_MainTex", mainTexture);
        // The designer's blend, on this renderer only: the material may be shared.
        block.SetFloat("_BlendMode", float(int(ConfiguredBlendMode())));
        r->SetPropertyBlock(block);
    }
    if (Engine::MeshSlot* f = GetMeshHolder())
        f->SetMesh(m_DrawnMesh.Get());
}

void Particle2DSystem::Update()
{
    // This test also protects the removal below: an emitter that has not played yet can already
    // report that it is over.
    if (!m_Particle2D || !m_Particle2D->IsPlaying())
        return;
    UpdateParticles();
    if (ShouldRemove())
        Engine::Object::Destroy(GetSceneObject());
}

void Particle2DSystem::UpdateParticles()
{
    if (!m_DrawnMesh || !m_Particle2D)
        return;
    Engine::Material* material = GetMaterial();
    Engine::Texture* mainTexture = GetMainTexture();
    if (!material || !mainTexture)
        return;
    // IsOver is read before the step, so when the last particle dies in this step the renderer is
    // switched off at the next update.
    if (Engine::MeshRenderer* r = GetMeshDrawer())
        r->SetEnabled(!m_Particle2D->IsOver());
    if (StepEmitter(*GetTransform(), material, mainTexture, color))
        UploadMesh(*m_DrawnMesh.Get());
}

void Particle2DSystem::Stop(bool clearParticles)
{
    StopEmitter(clearParticles);
    // Uploads at once, since otherwise the cleared particles would stay visible until another
    // step.
    if (clearParticles && m_DrawnMesh)
        UploadMesh(*m_DrawnMesh.Get());
}

void Particle2DSystem::ResetParticle()
{
    ClearEmitter();
    Init();
}

void Particle2DSystem::OnEnable()
{
    if (Engine::MeshRenderer* r = GetMeshDrawer())
        r->SetEnabled(true);
}

void Particle2DSystem::OnDisable()
{
    if (Engine::MeshRenderer* r = GetMeshDrawer())
        r->SetEnabled(false);
}

void Particle2DSystem::ReleaseDrawnMesh(bool immediately)
{
    if (Engine::Mesh* old = m_DrawnMesh.Get())
    {
        // The slot is emptied only if it still holds this mesh; one assigned by other code is left
        // alone.
        if (Engine::MeshSlot* f = GetMeshHolder(); f && f->GetMesh() == old)
            f->SetMesh(nullptr);
        if (immediately)
            Engine::Object::DestroyImmediate(old);
        else
            Engine::Object::Destroy(old);
    }
    m_DrawnMesh = nullptr;
}

void Particle2DSystem::OnDestroy()
{
    // The emitter goes first, which also drops the remembered upload source; the mesh is then
    // destroyed immediately, not at a later point.
    DestroyEmitter();
    ReleaseDrawnMesh(true);
    m_Material = nullptr;
}

} // namespace Orvia
