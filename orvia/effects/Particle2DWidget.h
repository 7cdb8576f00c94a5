#pragma once
// A 2D particle emitter drawn by a canvas among the interface: a maskable graphic whose mesh
// is the emitter's live quads. It steps once per frame (in its update, or in the canvas's
// graphic rebuild if that comes first) and draws nothing until its emitter has been started.

#include "orvia/effects/Particle2DHost.h"
#include "platform/engine/ui/MaskableGraphic.h"

namespace Orvia
{

class Particle2DWidget : public Engine::MaskableGraphic, public Particle2DHost
{
    ENGINE_TYPE(Particle2DWidget, Engine::MaskableGraphic, "Orvia.Particle2DWidget")

public:
    Particle2DWidget();

    // The configuration sprite's texture, else the configuration texture, else the material's.
    Engine::Texture* GetMainTexture() const override { return MainTexture(configValues.get(), GetMaterial()); }
    Engine::BlendMode GetBlendMode() const override { return ConfiguredBlendMode(); }

    void Init();
    void Play() { PlayEmitter(); }
    // The delayed Play of the start, also for effect controllers that reschedule it.
    void SchedulePlay(float seconds) { SchedulePlayOn(*this, seconds); }
    void CancelScheduledPlay() { CancelScheduledPlayOn(*this); }
    void Stop(bool clearParticles);
    // Back to a fresh initialisation: the same emitter object with a new mesh.
    void ResetParticle();

    void Rebuild(Engine::CanvasUpdate stage) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    void UpdateParticles();

    uint32_t m_ShownRevision = 0; // the emitter's vertex revision last put into the graphic
};

} // namespace Orvia
