#pragma once
// A story background of up to three layers (far, middle, near) that pan horizontally at their
// own rates for a parallax effect. A scenery is designed for 1024 units of width; a wider one
// pans by at most half its extra width (measured at the reference layer's rate).

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/render/Camera.h"

#include <vector>

namespace Orvia
{

class SceneryController : public Engine::Component
{
    ENGINE_TYPE(SceneryController, Engine::Component, "Orvia.SceneryController")

public:
    static constexpr float kReferenceWidth = 1024.0f;

    class View
    {
    public:
        Engine::Ref<Engine::RectangleTransform> m_Root;
        float m_MoveRate = 1.0f;
    };

    float m_ViewSize = kReferenceWidth;
    View m_FarView;
    View m_MiddleView;
    View m_NearView;
    Engine::Ref<Engine::Camera> m_Camera;

    // Pans to x (clamped to the limit) and y over `time` seconds; `callback` runs when the first
    // layer arrives. A new pan stops the layers where they are and replaces the pending callback.
    void MoveTo(float x, float y, float time, Engine::Action callback = {});
    // Stops a pan without its callback and puts the layers back at 0.
    void ResetPos();
    void SetParticleSystemsActive(bool active);

    bool isMoving() const { return m_IsMoving; }
    Engine::RectangleTransform* selfRect();
    Engine::Camera* sceneryCamera() const { return m_Camera.Get(); }
    // The pan limit from the current layers (positive infinity: no limit; 0 or less: no pan).
    float scenetyMaxMove() const;
    // The limit taken when the scenery was created (-1 before).
    float GetCachedMaxMove() const { return m_CacheScenetyMaxMove; }
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& GetParticleSystems() const { return m_ParticleSystems; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    View* Layers(int i);
    void KillLayerTweens();
    void Completed(unsigned pan);

    Engine::Ref<Engine::RectangleTransform> m_SelfRect;
    bool m_SelfRectLooked = false;
    Engine::Action m_MoveToCallback;
    float m_CacheScenetyMaxMove = -1.0f;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_ParticleSystems;
    bool m_IsMoving = false;
    unsigned m_Pan = 0; // which pan the tween completions belong to
};

} // namespace Orvia
