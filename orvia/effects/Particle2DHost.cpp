/*
 * Carries an emitter through its life on behalf of an engine host. InitEmitter creates and
 * configures it, StepEmitter refreshes its transform, material, tint and texture and advances it,
 * and UploadMesh copies the arrays it wrote into the engine mesh. The configuration record is
 * shared between host and emitter, so a change made in one is seen by the other until the host is
 * given a different record. UploadMesh depends on remembered addresses and revisions, which must
 * be forgotten whenever the emitter's mesh is replaced.
 */
#include "orvia/effects/Particle2DHost.h"

#include "platform/engine/Component.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"

namespace Orvia
{

namespace
{

// Gives null both when the object is gone and when it is not a texture; the type test has to come
// before the cast because the handle can hold any engine object.
Engine::Texture* AsTexture(const Engine::Ref<Engine::Object>& ref)
{
    Engine::Object* o = ref.Get();
    return o && o->GetType().IsA(Engine::Texture::StaticType()) ? static_cast<Engine::Texture*>(o) : nullptr;
}

} // namespace

Particle2DHost::~Particle2DHost() = default;

Particle2D::HostTransform Particle2DHost::Snapshot(const Engine::Transform& transform)
{
    return Particle2D::HostTransform::FromWorldToLocal(transform.GetWorldToLocalMatrix(), transform.GetPosition());
}

Particle2DConfig::TextureRef Particle2DHost::TextureOf(Engine::Texture* texture)
{
    Particle2DConfig::TextureRef ref;
    if (!texture)
        return ref;
    ref.source = texture;
    ref.width = static_cast<float>(texture->GetWidth());
    ref.height = static_cast<float>(texture->GetHeight());
    return ref;
}

Particle2DConfig::SpriteRef Particle2DHost::SpriteOf(Engine::Sprite* sprite)
{
    Particle2DConfig::SpriteRef ref;
    if (!sprite)
        return ref;
    ref.texture = TextureOf(sprite->GetTexture());
    ref.rect = sprite->GetRect();
    return ref;
}

Engine::Texture* Particle2DHost::MainTexture(const Particle2DConfig* config, const Engine::Material* material)
{
    // A set sprite shuts out the configuration texture, even when the sprite's own texture does
    // not resolve. For example, a sprite with a 64 by 64 rectangle and no texture counts as set,
    // so the material's texture is used.
    if (config && config->sprite.IsSet())
    {
        if (Engine::Texture* t = AsTexture(config->sprite.texture.source))
            return t;
    }
    else if (config && config->texture.IsSet())
    {
        if (Engine::Texture* t = AsTexture(config->texture.source))
            return t;
    }
    return material ? material->GetMainTexture() : nullptr;
}

void Particle2DHost::FillTextureFrom(const Engine::Material* material)
{
    // Only an unset texture is filled in, so one chosen by a script or saved with the record is
    // kept here.
    if (configValues && !configValues->texture.IsSet() && material && material->GetMainTexture())
        configValues->texture = TextureOf(material->GetMainTexture());
}

bool Particle2DHost::InitEmitter(const Engine::Transform& transform, Engine::Material* material,
                                 Engine::Texture* mainTexture)
{
    if (!material || !mainTexture || !configValues)
        return false;
    if (!m_Particle2D)
        m_Particle2D = std::make_unique<Particle2D>();
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = material;
    // Init comes first because it resets the emission state and leaves a default rate, which the
    // configuration then replaces. With delayPlay at 2 the emitter is not started here and waits
    // for a scheduled Play.
    m_Particle2D->Init(Snapshot(transform), playOnStart && delayPlay <= 0.0f);
    m_Particle2D->SetParticle2DConfigVO(configValues, prewarm);
    // The emitter's new mesh could sit at the address of an earlier one, so comparing addresses
    // alone might miss the change; forgetting the source forces a whole copy.
    ForgetUpload();
    return true;
}

bool Particle2DHost::StepEmitter(const Engine::Transform& transform, Engine::Material* material,
                                 Engine::Texture* mainTexture, Engine::Color tint)
{
    if (!material || !mainTexture || !m_Particle2D || !m_Particle2D->GetMesh())
        return false;
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = material;
    m_Particle2D->color = tint;
    m_Particle2D->SetTransform(Snapshot(transform));
    // Writes to the emitter's own record rather than configValues, which may have been replaced
    // since the last Init. With a sprite set, the record's texture is overwritten with the texture
    // being drawn.
    if (const std::shared_ptr<Particle2DConfig>& config = m_Particle2D->GetConfig())
        config->texture = TextureOf(mainTexture);
    // At a frame time of 0.02 and a speedScale of 0.5 the emitter advances 0.01 seconds. A second
    // call in the same frame returns false, so the caller can skip its upload.
    return m_Particle2D->AdvanceFrame(Engine::Time::GetFrameCount(), Engine::Time::GetDeltaTime() * speedScale);
}

void Particle2DHost::PlayEmitter()
{
    if (m_Particle2D)
        m_Particle2D->Play();
}

Engine::Routine Particle2DHost::PlayAfter(float seconds)
{
    // The emitter may be destroyed during the wait; PlayEmitter tests for it again when the
    // routine resumes.
    co_await Engine::WaitForSeconds(seconds);
    PlayEmitter();
}

void Particle2DHost::SchedulePlayOn(Engine::Component& host, float seconds)
{
    // The pending routine is stopped before its handle is overwritten; otherwise nothing could
    // cancel it and both would call Play.
    CancelScheduledPlayOn(host);
    m_ScheduledPlay = host.StartRoutine(PlayAfter(seconds));
}

void Particle2DHost::CancelScheduledPlayOn(Engine::Component& host)
{
    if (m_ScheduledPlay)
        host.StopRoutine(m_ScheduledPlay);
    m_ScheduledPlay = {};
}

void Particle2DHost::StopEmitter(bool clearParticles)
{
    if (m_Particle2D)
        m_Particle2D->Stop(clearParticles);
}

void Particle2DHost::ClearEmitter()
{
    if (!m_Particle2D)
        return;
    // With no emission time left IsEmitting is false whatever the rate, so the emitter is already
    // idle when its particles are cleared.
    m_Particle2D->emissionTime = 0.0f;
    m_Particle2D->Clear();
}

bool Particle2DHost::ShouldRemove() const
{
    const Particle2DConfig* config = m_Particle2D ? m_Particle2D->GetConfig().get() : nullptr;
    // A non-null config implies an emitter, which makes the last call valid. IsOver is true in a
    // newly built emitter, so this can hold before the first Play; callers should check IsPlaying
    // first.
    return autoRemove && config && !config->isLooop && m_Particle2D->IsOver();
}

void Particle2DHost::DestroyEmitter()
{
    if (m_Particle2D)
        m_Particle2D->Destroy();
    m_Particle2D.reset();
    // The remembered source address belongs to the mesh just freed and must not match a later one.
    // Once configValues is reset below, InitEmitter refuses to run until a new record is assigned.
    ForgetUpload();
    effectConfig = nullptr;
    configValues.reset();
}

void Particle2DHost::UploadMesh(Engine::Mesh& mesh)
{
    const Particle2DMesh* source = m_Particle2D ? m_Particle2D->GetMesh() : nullptr;
    if (!source)
        return;
    bool whole = m_UploadSource != source || m_UploadTarget != &mesh;
    m_UploadSource = source;
    m_UploadTarget = &mesh;
    // New triangles mean a new slot count, so every array is sent again. Going from 10 slots to 20
    // raises the vertices from 40 to 80 and the indices from 60 to 120; the vertices must be in
    // place before indices up to 79 are checked.
    bool layout = whole || m_Triangles != source->trianglesRevision;
    if (layout || m_Vertices != source->verticesRevision)
        mesh.SetVertices(source->vertices);
    if (layout || m_Uvs != source->uvsRevision)
        mesh.SetUVs(0, source->uvs);
    if (layout || m_Colors != source->colorsRevision)
        mesh.SetColors(std::span<const Engine::Color32>(source->colors));
    if (layout)
        mesh.SetTriangles(source->triangles);
    if (source->markDynamic)
        mesh.MarkDynamic();
    m_Vertices = source->verticesRevision;
    m_Uvs = source->uvsRevision;
    m_Colors = source->colorsRevision;
    m_Triangles = source->trianglesRevision;
}

Engine::BlendMode Particle2DHost::ConfiguredBlendMode() const
{
    if (!configValues)
        return Engine::BlendMode::Alpha;
    // The record holds the factors as floats, so they are cut to integers for the lookup: 770.0
    // becomes 770.
    return Engine::BlendModeForFactors(int(configValues->blendSource), int(configValues->blendDestination));
}

} // namespace Orvia
