#pragma once
// Shakes and punches: the value moves from its start through a series of offsets and back to
// the start. The points are made when the tween is created (from the manager's random source,
// which a test can seed); the ease shapes each step between two points.

#include "platform/engine/Vector3.h"
#include "platform/tween/TweenerObject.h"

#include <functional>
#include <vector>

namespace TweenEngine::Detail
{

class VectorArrayTweener final : public TweenerObject
{
public:
    std::function<Engine::Vector3()> m_Getter;
    std::function<void(Engine::Vector3)> m_Setter;
    std::vector<Engine::Vector3> m_Offsets; // the points, relative to the start; the last is zero
    std::vector<float> m_Ends;              // where each step ends, as a fraction of the duration

    void Init(std::function<Engine::Vector3()> getter, std::function<void(Engine::Vector3)> setter, float duration);
    // Random offsets that turn about by 180 ± randomness degrees each step, of the strength on
    // each axis, shrinking to nothing at the end when fadeOut.
    void BuildShake(TweenManager& random, float duration, Engine::Vector3 strength, int vibrato, float randomness,
                    bool fadeOut);
    // An offset of `punch` then swings back and forth, each smaller, `elasticity` (0..1) scaling the
    // swings to the far side.
    void BuildPunch(float duration, Engine::Vector3 punch, int vibrato, float elasticity);
    void ReleaseResources() override;

protected:
    bool Startup() override;
    void Advance(const Playhead& from, const Playhead& to, MoveMode mode) override;

private:
    void EvenSteps(size_t count);
    Engine::Vector3 m_Start;
};

// A jump: the value moves to the end (the ease shapes that) while hopping `jumps` times, each
// hop a parabola `power` high on the Y axis.
class JumpTweener final : public TweenerObject
{
public:
    std::function<Engine::Vector3()> m_Getter;
    std::function<void(Engine::Vector3)> m_Setter;
    Engine::Vector3 m_EndGiven;
    float m_Power = 0.0f;
    int m_Jumps = 1;

    void Init(std::function<Engine::Vector3()> getter, std::function<void(Engine::Vector3)> setter, Engine::Vector3 end,
              float power, int jumps, float duration);
    void ReleaseResources() override;

protected:
    bool Startup() override;
    void Advance(const Playhead& from, const Playhead& to, MoveMode mode) override;

private:
    Engine::Vector3 m_Start, m_Change;
};

} // namespace TweenEngine::Detail
