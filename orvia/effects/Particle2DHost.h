#pragma once
// What both particle hosts (the scene component Particle2DSystem and the canvas graphic
// Particle2DWidget) share: their settings, the emitter they own, and the steps between that
// emitter and the engine (transform snapshot, texture references, mesh upload). A host derives
// from its engine base and from this.

#include "orvia/effects/Particle2D.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/BlendMode.h"

#include <memory>

namespace Engine
{
class Component;
class Material;
class Mesh;
class Sprite;
class Texture;
class Transform;
} // namespace Engine

namespace Orvia
{

class Particle2DHost
{
public:
    virtual ~Particle2DHost();

    Particle2D* GetEmitter() const { return m_Particle2D.get(); }

    float speedScale = 1.0f; // multiplies the frame time
    bool playOnStart = true;
    float delayPlay = 0.0f;  // seconds before the start's Play
    bool prewarm = false;    // a looping emitter starts with about one life of particles
    bool autoRemove = false; // destroy the object when a non-looping emitter is over
    Particle2D::SimulationSpace simulationSpace = Particle2D::SimulationSpace::World;
    Engine::Ref<Engine::TextAsset> effectConfig; // the source description, not read at run time
    std::shared_ptr<Particle2DConfig> configValues = std::make_shared<Particle2DConfig>();

    static Particle2D::HostTransform Snapshot(const Engine::Transform& transform);
    static Particle2DConfig::TextureRef TextureOf(Engine::Texture* texture);
    // A sprite's rectangle and texture, for the configuration's `sprite`.
    static Particle2DConfig::SpriteRef SpriteOf(Engine::Sprite* sprite);
    // The configuration sprite's texture, else the configuration texture, else the material's.
    static Engine::Texture* MainTexture(const Particle2DConfig* config, const Engine::Material* material);
    // The blend the configuration's designer chose.
    Engine::BlendMode ConfiguredBlendMode() const;

protected:
    // At the start: a configuration without a texture takes the material's main texture.
    void FillTextureFrom(const Engine::Material* material);
    // Makes the emitter if there is none and initialises and configures it. False (nothing
    // done) without a material or a main texture.
    bool InitEmitter(const Engine::Transform& transform, Engine::Material* material, Engine::Texture* mainTexture);
    // One frame of the emitter, at most one step per engine frame however often it is called.
    // False when nothing was stepped (missing pieces, or already stepped this frame).
    bool StepEmitter(const Engine::Transform& transform, Engine::Material* material, Engine::Texture* mainTexture,
                     Engine::Color tint);
    void PlayEmitter();
    // A Play after `seconds`, run as a routine of the host component (stopped with it); a new
    // schedule replaces the one pending.
    void SchedulePlayOn(Engine::Component& host, float seconds);
    void CancelScheduledPlayOn(Engine::Component& host);
    void StopEmitter(bool clearParticles);
    // Emission off and particles cleared, before the host initialises again.
    void ClearEmitter();
    // The autoRemove rule: a non-looping emitter that is over.
    bool ShouldRemove() const;
    void DestroyEmitter();

    // Copies what changed since the last upload into `mesh`: vertices, UVs and colours, then the
    // triangles (indices are checked against the vertex count). A new target or emitter mesh
    // is copied whole.
    void UploadMesh(Engine::Mesh& mesh);
    void ForgetUpload() { m_UploadSource = nullptr; }

    std::unique_ptr<Particle2D> m_Particle2D;

private:
    Engine::Routine PlayAfter(float seconds);

    Engine::RoutineHandle m_ScheduledPlay;
    const Particle2DMesh* m_UploadSource = nullptr;
    const Engine::Mesh* m_UploadTarget = nullptr;
    uint32_t m_Vertices = 0;
    uint32_t m_Uvs = 0;
    uint32_t m_Colors = 0;
    uint32_t m_Triangles = 0;
};

} // namespace Orvia
