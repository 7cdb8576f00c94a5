#include "orvia/effects/Particle2DWidget.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(Particle2DWidget)

// Unlike other graphics it is stepped every frame.
Particle2DWidget::Particle2DWidget() { SetReceivesFrameCalls(true); }

void Particle2DWidget::Start()
{
    MaskableGraphic::Start();
    FillTextureFrom(GetMaterial());
    Init();
    if (playOnStart && delayPlay > 0.0f)
        SchedulePlay(delayPlay);
}

void Particle2DWidget::Init()
{
    if (InitEmitter(*GetTransform(), GetMaterial(), GetMainTexture()))
        SetVerticesDirty();
}

void Particle2DWidget::Update()
{
    if (!m_Particle2D || !m_Particle2D->IsPlaying())
        return;
    UpdateParticles();
    if (ShouldRemove())
        Engine::Object::Destroy(GetSceneObject());
}

void Particle2DWidget::UpdateParticles()
{
    StepEmitter(*GetTransform(), GetMaterial(), GetMainTexture(), GetColor());
    // Whatever the emitter handed over, the emptied mesh of the last deaths included, is shown.
    const Particle2DMesh* mesh = m_Particle2D ? m_Particle2D->GetMesh() : nullptr;
    if (mesh && mesh->verticesRevision != m_ShownRevision && !Engine::CanvasUpdateRegistry::IsRebuildingGraphics())
        SetVerticesDirty();
}

void Particle2DWidget::Rebuild(Engine::CanvasUpdate stage)
{
    // A rebuild in a frame that was already stepped does not step again.
    if (stage == Engine::CanvasUpdate::PreRender && m_Particle2D && m_Particle2D->IsPlaying())
        UpdateParticles();
    MaskableGraphic::Rebuild(stage);
}

void Particle2DWidget::OnPopulateMesh(Engine::VertexHelper& vh)
{
    vh.Clear();
    const Particle2DMesh* mesh = m_Particle2D ? m_Particle2D->GetMesh() : nullptr;
    if (!mesh)
        return;
    m_ShownRevision = mesh->verticesRevision;
    if (!m_Particle2D->IsPlaying())
        return; // not started: nothing drawn
    // The live quads only; the collapsed ones after them draw nothing anyway.
    const int32_t quads = m_Particle2D->GetNumParticles();
    for (int32_t q = 0; q < quads; ++q)
    {
        const int32_t b = 4 * q;
        for (int k = 0; k < 4; ++k)
            vh.AddVert(mesh->vertices[b + k], mesh->colors[b + k], mesh->uvs[b + k]);
        const int32_t* t = mesh->triangles.data() + 6 * q;
        vh.AddTriangle(t[0], t[1], t[2]);
        vh.AddTriangle(t[3], t[4], t[5]);
    }
}

void Particle2DWidget::Stop(bool clearParticles)
{
    StopEmitter(clearParticles);
    if (clearParticles)
        SetVerticesDirty();
}

void Particle2DWidget::ResetParticle()
{
    ClearEmitter();
    Init();
}

void Particle2DWidget::OnDestroy()
{
    DestroyEmitter();
    MaskableGraphic::OnDestroy();
}

} // namespace Orvia
