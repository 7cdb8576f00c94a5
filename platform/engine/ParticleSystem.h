#pragma once
// The engine's particle system as sceneries and effects drive it: playback (play, pause, stop,
// clear, simulate), its time within the duration, looping, and emission counted from a rate and a
// lifetime. Calls take the systems below this one along unless told not to.
//
// Each particle is born on a circle of shapeRadius around the object, moving at startSpeed in a
// direction within shapeAngle degrees of the object's up axis (y), pulled by gravity; its size
// goes from startSize to endSize and its colour from startColor to endColor over its life. The
// particles live in the object's own space and are drawn as quads, one per particle, oldest
// first, through the mesh renderer the drawing side puts beside the system (its material's
// texture on each quad). The same seed gives the same particles.

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/EffectGeometry.h"
#include "platform/engine/Vector3.h"

#include <deque>

namespace Engine
{

class ParticleSystem : public Component, public IEffectGeometrySource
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

    float GetStartSpeed() const { return m_StartSpeed; }
    void SetStartSpeed(float unitsPerSecond);
    float GetStartSize() const { return m_StartSize; }
    void SetStartSize(float size);
    float GetEndSize() const { return m_EndSize; }
    void SetEndSize(float size);
    Color GetStartColor() const { return m_StartColor; }
    void SetStartColor(Color c) { m_StartColor = c; }
    Color GetEndColor() const { return m_EndColor; }
    void SetEndColor(Color c) { m_EndColor = c; }
    Vector3 GetGravity() const { return m_Gravity; }
    void SetGravity(Vector3 g);
    float GetShapeRadius() const { return m_ShapeRadius; }
    void SetShapeRadius(float r);
    float GetShapeAngle() const { return m_ShapeAngle; }
    void SetShapeAngle(float degrees);
    int GetRandomSeed() const { return int(m_Seed); }
    void SetRandomSeed(int seed);

    // A living particle's place, size and colour now (index 0 is the oldest).
    struct ParticleState
    {
        Vector3 position;
        float size = 0;
        Color color;
    };
    ParticleState GetParticle(int index) const;
    void BuildGeometry(EffectGeometry& out) const override;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmittingAndClear);
    void Clear(bool withChildren = true);
    // Makes `count` particles now, beside what the rate emits (at most maxParticles live at once).
    // A stopped system plays, without emitting, until they have lived out their lifetime; a
    // paused one keeps them where they are until it plays again.
    void Emit(int count);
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
    struct Particle
    {
        double born = 0;  // the system's age at birth
        Vector3 origin;   // where it was born
        Vector3 velocity; // at birth
    };
    Particle Spawn(double age);
    float NextRandom(); // 0..1

    float m_Duration = 5.0f;
    bool m_Loop = true;
    bool m_PlayOnAwake = true;
    float m_Rate = 10.0f;
    float m_Lifetime = 5.0f;
    int m_MaxParticles = 1000;

    State m_State = State::Stopped;
    bool m_Emitting = false;
    double m_Time = 0;             // within the cycle
    double m_Age = 0;              // since the last play from the start, for lifetimes
    double m_Carry = 0;            // emission owed from earlier steps, in particles
    std::deque<Particle> m_Births; // the living particles, oldest first
    float m_StartSpeed = 5.0f;
    float m_StartSize = 1.0f;
    float m_EndSize = 1.0f;
    Color m_StartColor = Color::White();
    Color m_EndColor = Color::White();
    Vector3 m_Gravity;
    float m_ShapeRadius = 0.0f;
    float m_ShapeAngle = 25.0f;
    uint32_t m_Seed = 1;
    uint32_t m_RandomState = 1;
};

} // namespace Engine
