#include "orvia/effects/Particle2DSystem.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(Particle2DSystem)

Particle2DSystem::Particle2DSystem() = default;
Particle2DSystem::~Particle2DSystem() = default;

Engine::Material* Particle2DSystem::GetMaterial() const
{
    if (Engine::Material* m = m_Material.Get())
        return m;
    Engine::MeshRenderer* r = GetComponent<Engine::MeshRenderer>();
    return r ? r->GetSharedMaterial() : nullptr;
}

Engine::MeshFilter* Particle2DSystem::GetMeshHolder()
{
    if (!m_MeshHolder)
        m_MeshHolder = GetComponent<Engine::MeshFilter>();
    return m_MeshHolder.Get();
}

Engine::MeshRenderer* Particle2DSystem::GetMeshDrawer()
{
    if (!m_MeshDrawer)
        m_MeshDrawer = GetComponent<Engine::MeshRenderer>();
    return m_MeshDrawer.Get();
}

Engine::Texture* Particle2DSystem::GetMainTexture() const
{
    return Particle2DEngineBridge::MainTexture(configValues.get(), GetMaterial());
}

void Particle2DSystem::SetSortingOrder(int order)
{
    m_SortingOrder = order;
    if (Engine::MeshRenderer* r = GetMeshDrawer())
        r->SetSortingOrder(order);
}

void Particle2DSystem::Start()
{
    Engine::Material* material = GetMaterial();
    if (configValues && !configValues->texture.IsSet() && material && material->GetMainTexture())
        configValues->texture = Particle2DEngineBridge::TextureOf(material->GetMainTexture());
    Init();
    if (playOnStart && delayPlay > 0.0f)
        m_DelayedPlay = StartRoutine(DelayedPlay(delayPlay));
}

Engine::Routine Particle2DSystem::DelayedPlay(float seconds)
{
    co_await Engine::WaitForSeconds(seconds);
    Play();
}

void Particle2DSystem::Init()
{
    if (!m_Material)
    {
        if (Engine::MeshRenderer* r = GetMeshDrawer())
            m_Material = r->GetSharedMaterial();
    }
    Engine::Material* material = m_Material.Get();
    Engine::Texture* mainTexture = GetMainTexture();
    if (!material || !mainTexture || !configValues)
        return;
    if (!m_Particle2D)
        m_Particle2D = std::make_unique<Particle2D>();
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = material;
    m_Particle2D->Init(Particle2DEngineBridge::Snapshot(*GetTransform()), playOnStart && delayPlay <= 0.0f);
    m_Particle2D->SetParticle2DConfigVO(configValues, prewarm);

    // The emitter made a new mesh: so does the engine side (the previous one is released).
    ReleaseDrawnMesh(false); // it may still be drawn this frame
    m_DrawnMesh = Engine::Object::Create<Engine::Mesh>();
    m_DrawnSource = m_Particle2D->GetMesh();
    m_Bridge.Forget();
    m_Bridge.Upload(*m_DrawnSource, *m_DrawnMesh.Get());

    if (Engine::MeshRenderer* r = GetMeshDrawer())
    {
        r->SetSharedMaterial(material);
        Engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        block.SetTexture("_MainTex", mainTexture);
        r->SetPropertyBlock(block);
    }
    if (Engine::MeshFilter* f = GetMeshHolder())
        f->SetMesh(m_DrawnMesh.Get());
}

void Particle2DSystem::Update()
{
    if (!m_Particle2D || !m_Particle2D->IsPlaying())
        return;
    UpdateParticles();
    const Particle2DConfig* config = m_Particle2D->GetConfig().get();
    if (autoRemove && config && !config->isLooop && m_Particle2D->IsOver())
        Engine::Object::Destroy(GetSceneObject());
}

void Particle2DSystem::UpdateParticles()
{
    Engine::Material* material = GetMaterial();
    Engine::Texture* mainTexture = GetMainTexture();
    if (!material || !mainTexture || !m_Particle2D || !m_Particle2D->GetMesh() || !m_DrawnMesh)
        return;
    if (Engine::MeshRenderer* r = GetMeshDrawer())
        r->SetEnabled(!m_Particle2D->IsOver());
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = material;
    m_Particle2D->color = color;
    m_Particle2D->SetTransform(Particle2DEngineBridge::Snapshot(*GetTransform()));
    if (const std::shared_ptr<Particle2DConfig>& config = m_Particle2D->GetConfig())
        config->texture = Particle2DEngineBridge::TextureOf(mainTexture);
    m_Particle2D->AdvanceFrame(Engine::Time::GetFrameCount(), Engine::Time::GetDeltaTime() * speedScale);
    m_Bridge.Upload(*m_Particle2D->GetMesh(), *m_DrawnMesh.Get());
}

void Particle2DSystem::Play()
{
    if (m_Particle2D)
        m_Particle2D->Play();
}

void Particle2DSystem::Stop(bool clearParticles)
{
    if (!m_Particle2D)
        return;
    m_Particle2D->Stop(clearParticles);
    if (clearParticles && m_DrawnMesh && m_Particle2D->GetMesh())
        m_Bridge.Upload(*m_Particle2D->GetMesh(), *m_DrawnMesh.Get());
}

void Particle2DSystem::ResetParticle()
{
    if (m_Particle2D)
    {
        m_Particle2D->emissionTime = 0.0f;
        m_Particle2D->Clear();
    }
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
        if (Engine::MeshFilter* f = GetMeshHolder(); f && f->GetMesh() == old)
            f->SetMesh(nullptr);
        if (immediately)
            Engine::Object::DestroyImmediate(old);
        else
            Engine::Object::Destroy(old);
    }
    m_DrawnMesh = nullptr;
    m_DrawnSource = nullptr;
}

void Particle2DSystem::OnDestroy()
{
    if (m_Particle2D)
        m_Particle2D->Destroy();
    m_Particle2D.reset();
    ReleaseDrawnMesh(true);
    m_Material = nullptr;
    effectConfig = nullptr;
    configValues.reset();
}

} // namespace Orvia
