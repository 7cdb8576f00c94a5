/*
 * Makes the configured tween on demand and caches its pooled handle with the generation seen at
 * that moment. A pooled handle can be bound again to another tween, so GetTween compares
 * generations before reusing it. The kill hook and OnDestroy both clear the cache.
 */
#include "orvia/runtime/OrviaTweenAnimation.h"

#include "orvia/runtime/TweenModule.h"
#include "platform/engine/Ref.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(OrviaTweenAnimation)

OrviaTweenAnimation::OrviaTweenAnimation() { SetReceivesFrameCalls(false); }

OrviaTweenAnimation::~OrviaTweenAnimation() { OnDestroy(); }

Tweening::TweenerPtr OrviaTweenAnimation::GetTween()
{
    // A handle whose binding moved on (its tween died, its OnKill replaced) is forgotten here.
    if (m_OrviaTween && (!m_OrviaTween->IsBound() || m_OrviaTween->Generation() != m_OrviaTweenGeneration))
        m_OrviaTween.reset();
    if (m_OrviaTween)
        return m_OrviaTween;
    TweenModule::Ensure();
    TweenEngine::Tweener tween = m_Animation.CreateTween();
    if (!tween.IsValid())
        return nullptr;
    m_OrviaTween = Tweening::Tween::Get<Tweening::Tweener>(tween);
    m_OrviaTweenGeneration = m_OrviaTween->Generation();
    Engine::Ref<OrviaTweenAnimation> self(this);
    m_OrviaTween->OnKill([self] {
        if (OrviaTweenAnimation* animation = self.Get())
            animation->m_OrviaTween.reset();
    });
    return m_OrviaTween;
}

void OrviaTweenAnimation::OnDestroy()
{
    // Dropped before the tween is destroyed, so the kill hook finds nothing left to release.
    m_OrviaTween.reset();
    m_Animation.DestroyTween();
}

} // namespace Orvia
