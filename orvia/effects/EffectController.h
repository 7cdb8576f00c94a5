#pragma once
// Starts and stops every animated part of one visual effect at once (animators, simple
// animations, trails, particle systems, 2D particle widgets), and stretches a full-screen effect
// to the screen's shape when it is created.

#include "orvia/effects/Particle2DWidget.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/TrailRenderer.h"

#include <cstdint>
#include <vector>

namespace Orvia
{

class EffectController : public Engine::Component
{
    ENGINE_TYPE(EffectController, Engine::Component, "Orvia.EffectController")

public:
    // The design shape a full-screen effect is made for (9 : 16).
    static constexpr float kDesignRatio = 0.5625f;

    bool m_FullScreen = false;
    bool m_Loop = false;
    float m_Duration = 0.0f;
    std::vector<Engine::Ref<Engine::Animator>> m_Animators;
    std::vector<int32_t> m_AnimatorStateNameHashList; // per animator: the state Play starts
    std::vector<Engine::Ref<Engine::Animation>> m_Animations;
    std::vector<Engine::Ref<Engine::TrailRenderer>> m_TrailRenderers;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_ParticleSystems;
    std::vector<Engine::Ref<Particle2DWidget>> m_Particle2DWidgets;

    bool loop() const { return m_Loop; }
    float duration() const { return m_Duration; }

    void Play();
    void Stop();

protected:
    void Awake() override;

private:
    // Animator speeds from before a Stop froze them, so that Play can restore them.
    std::vector<float> m_FrozenSpeeds;
};

} // namespace Orvia
