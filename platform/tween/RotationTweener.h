/*
 * Two kinds of end share one tweener: InitEuler or InitRotation chooses the kind through
 * m_ToRotation, and startup, From and movement then follow that choice. The later steps call the
 * getter and setter without checking them, so one of the two must run first.
 */
#pragma once
// A rotation through a quaternion getter and setter, towards end angles in degrees (with a
// RotateMode) or towards an end rotation (spherical interpolation).

#include "platform/engine/Quaternion.h"
#include "platform/tween/TweenerObject.h"

#include <functional>

namespace TweenEngine::Detail
{

class RotationTweener final : public TweenerObject
{
public:
    std::function<Engine::Quaternion()> m_Getter;
    std::function<void(Engine::Quaternion)> m_Setter;
    // An end, an offset when relative, or the amount to add in the axis-add modes; SetupFrom reads
    // it as the start.
    Engine::Vector3 m_EndEuler;
    Engine::Quaternion m_EndRotation;
    bool m_ToRotation = false;
    RotateMode m_Mode = RotateMode::Fast;

    void InitEuler(std::function<Engine::Quaternion()> getter, std::function<void(Engine::Quaternion)> setter,
                   Engine::Vector3 end, float duration, RotateMode mode);
    void InitRotation(std::function<Engine::Quaternion()> getter, std::function<void(Engine::Quaternion)> setter,
                      Engine::Quaternion end, float duration);
    // Swaps the ends and writes the new start through the setter at once.
    void SetupFrom(bool isRelative) override;
    void ReleaseResources() override;

protected:
    bool Startup() override;
    void Advance(const Playhead& from, const Playhead& to, MoveMode mode) override;

private:
    void Prepare(Engine::Quaternion start, Engine::Vector3 startEuler, Engine::Vector3 endEuler, bool relative);

    // m_EndQ serves rotation tweens alone, while m_StartEuler and m_Change serve Euler tweens;
    // m_Start is set for both.
    Engine::Quaternion m_Start, m_EndQ;
    Engine::Vector3 m_StartEuler, m_Change;
};

} // namespace TweenEngine::Detail
