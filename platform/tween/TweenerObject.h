#pragma once
// The engine-side base of every tween of a value (a tweener): what they share beyond the play
// head. Each kind of value (numbers, vectors, text, rotations, paths, shakes, jumps) derives
// from it.

#include "platform/tween/TweenObject.h"

#include <stdexcept>

namespace TweenEngine::Detail
{

class TweenerObject : public TweenObject
{
public:
    TweenerObject() : TweenObject(TweenKind::Tweener) {}

    bool m_Snapping = false; // round every value to whole numbers
    bool m_IsFrom = false;

    void ResetSettings() override
    {
        TweenObject::ResetSettings();
        m_Snapping = false;
        m_IsFrom = false;
    }

    // Turns the tween round: it runs from the given value (or the current one plus it) to the
    // current value, and the target takes the start value at once. Only before the tween starts.
    virtual void SetupFrom(bool /*isRelative*/)
    {
        throw std::logic_error("From is not supported by this kind of tween");
    }

protected:
    // For a speed-based tween the duration holds the speed until the distance is known.
    void ApplySpeed(float distance)
    {
        if (!m_IsSpeedBased || m_Parent)
            return;
        float speed = m_Duration;
        m_Duration = speed > 0.0f ? distance / speed : 0.0f;
        m_IsSpeedBased = false;
    }
};

} // namespace TweenEngine::Detail
