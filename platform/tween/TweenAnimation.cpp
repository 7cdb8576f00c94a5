/*
 * Builds a tween from the stored maker and settings, and keeps its handle only once configuration
 * has succeeded.
 */
#include "platform/tween/TweenAnimation.h"

namespace TweenEngine
{

Tweener TweenAnimation::CreateTween()
{
    // A live tween is returned as it is, so settings changed since it was made have no effect
    // until it dies or is destroyed.
    if (m_Tween.IsValid())
        return m_Tween;
    m_Tween = Tweener();
    if (!m_Maker)
        return m_Tween;
    const TweenAnimationSettings& s = m_Settings;
    Tweener t = m_Maker(*m_Manager, s.duration);
    if (!t.IsValid())
        return m_Tween;
    // The setters throw for values such as a NaN delay; m_Tween is still invalid then, so a later
    // call can try again.
    try
    {
        t.SetDelay(s.delay)
            .SetEase(s.ease, s.overshootOrAmplitude, s.period)
            .SetLoops(s.loops, s.loopType)
            .SetUpdate(s.updateType, s.isIndependentUpdate)
            .SetRelative(s.isRelative)
            .SetSpeedBased(s.isSpeedBased)
            .SetAutoKill(s.autoKill)
            .SetId(s.id);
        if (s.isFrom)
            t.From(s.isRelative);
    }
    catch (...)
    {
        t.Kill(); // a half-configured tween must not run
        throw;
    }
    if (!s.autoPlay)
        t.Pause();
    m_Tween = t;
    return m_Tween;
}

void TweenAnimation::DestroyTween()
{
    if (m_Tween.IsValid())
        m_Tween.Kill();
    m_Tween = Tweener();
}

} // namespace TweenEngine
