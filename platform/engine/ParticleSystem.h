#pragma once
// The engine's particle system as sceneries and effects drive it: playback (play, pause, stop,
// clear, simulate), its time within the duration, looping, and emission counted from a rate and a
// lifetime. Headless, particles are counted but not moved or drawn; the 2D emitter that draws
// lives in the framework's effects. Calls take the systems below this one along unless told not to.

#include "platform/engine/Component.h"

#include <deque>

namespace Engine
{

class ParticleSystem : public Component
{
    ENGINE_TYPE(ParticleSystem, Component, "ParticleSystem")

public:
    enum class StopBehavior
    {
        StopEmittingAndClear,
        StopEmitting,
    };

    // Seconds of one cycle (at least 0.05), looping or not, whether it plays when it wakes.
    float GetDuration() const { return m_Duration; }
    void SetDuration(float seconds);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    // Particles emitted per second, how long each lives, and how many may live at once.
    float GetEmissionRate() const { return m_Rate; }
    void SetEmissionRate(float perSecond);
    float GetStartLifetime() const { return m_Lifetime; }
    void SetStartLifetime(float seconds);
    int GetMaxParticles() const { return m_MaxParticles; }
    void SetMaxParticles(int count);

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmittingAndClear);
    void Clear(bool withChildren = true);
    // Advances by `seconds` at once (from time 0 with `restart`) and leaves the system paused.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    bool IsPlaying() const { return m_State == State::Playing; }
    bool IsPaused() const { return m_State == State::Paused; }
    bool IsStopped() const { return m_State == State::Stopped; }
    bool IsEmitting() const { return m_State == State::Playing && m_Emitting; }
    // Seconds into the current cycle.
    float GetTime() const { return float(m_Time); }
    void SetTime(float seconds);
    int GetParticleCount() const { return int(m_Births.size()); }

protected:
    void Awake() override;
    void Update() override;

private:
    enum class State
    {
        Stopped,
        Paused,
        Playing,
    };
    template <class F> void ForEach(bool withChildren, F&& f);
    void Advance(double seconds);

    float m_Duration = 5.0f;
    bool m_Loop = true;
    bool m_PlayOnAwake = true;
    float m_Rate = 10.0f;
    float m_Lifetime = 5.0f;
    int m_MaxParticles = 1000;

    State m_State = State::Stopped;
    bool m_Emitting = false;
    double m_Time = 0;      // within the cycle
    double m_Age = 0;       // since the last play from the start, for lifetimes
    double m_Carry = 0;     // emission owed from earlier steps, in particles
    std::deque<double> m_Births; // ages at which the living particles were born, oldest first
};

} // namespace Engine
