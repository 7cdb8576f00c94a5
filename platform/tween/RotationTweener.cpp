/*
 * Animates a rotation in one of two ways: towards a target quaternion by spherical interpolation,
 * or by a change in Euler angles that the rotate mode interprets. The Init call used decides
 * which, through m_ToRotation. Startup, or SetupFrom for a tween that runs from the given value,
 * then fixes the start and the end or change. Advance computes the rotation afresh from that start
 * at each call, so rounding errors do not build up.
 */
#include "platform/tween/RotationTweener.h"

#include "platform/engine/MathUtil.h"

#include <stdexcept>

namespace TweenEngine::Detail
{
using Engine::Quaternion;
using Engine::Vector3;

void RotationTweener::InitEuler(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Vector3 end,
                                float duration, RotateMode mode)
{
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    m_EndEuler = end;
    m_ToRotation = false;
    m_Mode = mode;
    m_Duration = duration;
}

void RotationTweener::InitRotation(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                                   Quaternion end, float duration)
{
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    m_EndRotation = end.Normalized();
    m_ToRotation = true;
    // Overwrites a mode left from earlier use; the quaternion branches do not read it.
    m_Mode = RotateMode::Fast;
    m_Duration = duration;
}

void RotationTweener::ReleaseResources()
{
    TweenerObject::ReleaseResources();
    m_Getter = nullptr;
    m_Setter = nullptr;
}

// Shared by Startup and SetupFrom. `startEuler` must describe the same rotation as `start`, since
// the Fast modes build on the angles and the axis modes on the quaternion.
void RotationTweener::Prepare(Quaternion start, Vector3 startEuler, Vector3 endEuler, bool relative)
{
    m_Start = start;
    m_StartEuler = startEuler;
    switch (m_Mode)
    {
    case RotateMode::Fast:
    {
        Vector3 end = relative ? startEuler + endEuler : endEuler;
        m_Change = {Engine::MathUtil::DeltaAngle(startEuler.x, end.x),
                    Engine::MathUtil::DeltaAngle(startEuler.y, end.y),
                    Engine::MathUtil::DeltaAngle(startEuler.z, end.z)};
        break;
    }
    case RotateMode::FastBeyond360:
        // A plain difference keeps full turns: from 0 to 720 is two of them. A relative end
        // already is the change, so it is taken as it stands.
        m_Change = relative ? endEuler : endEuler - startEuler;
        break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
        m_Change = endEuler;
        break; // always added to the start
    }
    // The speed is applied to the length of the change vector: (30, 40, 0) counts as 50 degrees.
    ApplySpeed(m_Change.Magnitude());
}

bool RotationTweener::Startup()
{
    Quaternion start = m_Getter().Normalized();
    if (m_ToRotation)
    {
        m_Start = start;
        // Multiplying on the right applies the relative rotation in the start's own axes.
        m_EndQ = m_IsRelative ? (start * m_EndRotation).Normalized() : m_EndRotation;
        ApplySpeed(Quaternion::Angle(m_Start, m_EndQ));
        return true;
    }
    Prepare(start, start.EulerAngles(), m_EndEuler, m_IsRelative);
    return true;
}

// Swaps the roles: the current rotation becomes the end and the given value the start, which is
// applied at once.
void RotationTweener::SetupFrom(bool isRelative)
{
    Quaternion current = m_Getter().Normalized();
    if (m_ToRotation)
    {
        m_Start = isRelative ? (current * m_EndRotation).Normalized() : m_EndRotation;
        m_EndQ = current;
        ApplySpeed(Quaternion::Angle(m_Start, m_EndQ));
    }
    else
    {
        // An added rotation holds a change but no target to swap with. The check comes before
        // anything is modified.
        if (m_Mode == RotateMode::WorldAxisAdd || m_Mode == RotateMode::LocalAxisAdd)
            throw std::logic_error("From is not supported by an added rotation");
        Vector3 currentEuler = current.EulerAngles();
        Vector3 from = isRelative ? currentEuler + m_EndEuler : m_EndEuler;
        // The offset is already included in `from`, so relative is false here. With a current y of
        // 90 and a relative 30, the tween runs from 120 back to 90.
        Prepare(Quaternion::Euler(from), from, currentEuler, false);
    }
    m_IsFrom = true;
    // Start and end are settled. Running Startup later would read the getter again, after the
    // setter below has moved the object to the from rotation.
    m_StartupDone = true;
    m_Setter(m_Start);
}

void RotationTweener::Advance(const Playhead&, const Playhead& to, MoveMode)
{
    float f = EasedFraction(to);
    // Finished loops add whole changes: loop 2 at 0.25 applies 2.25 times the change. This is why
    // the interpolation below must be unclamped.
    if (m_LoopType == LoopType::Incremental)
        f += static_cast<float>(to.loop);
    if (m_ToRotation)
    {
        m_Setter(Quaternion::SlerpUnclamped(m_Start, m_EndQ, f));
        return;
    }
    switch (m_Mode)
    {
    case RotateMode::Fast:
    case RotateMode::FastBeyond360:
        m_Setter(Quaternion::Euler(m_StartEuler + m_Change * f));
        break;
    case RotateMode::WorldAxisAdd:
        // The order of the factors is the difference between the two added modes: the change on
        // the left turns about the world axes, on the right about the object's own.
        m_Setter((Quaternion::Euler(m_Change * f) * m_Start).Normalized());
        break;
    case RotateMode::LocalAxisAdd:
        m_Setter((m_Start * Quaternion::Euler(m_Change * f)).Normalized());
        break;
    }
}

} // namespace TweenEngine::Detail
