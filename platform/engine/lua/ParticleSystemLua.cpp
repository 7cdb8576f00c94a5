// Script names "Engine.ParticleSystem" and "Engine.ParticleSystemStopBehavior": what scripts
// see of the engine's particle system to play, stop, emit and shape it.

#include "platform/engine/ParticleSystem.h"
#include "platform/lua/LuaRegistry.h"

#include <stdexcept>
#include <string>

namespace Engine
{
namespace
{

// Exposes a particle system's settings, state and playback to scripts. Settings bind directly to
// getter and setter pairs, while the state properties can only be read and change through the
// methods. Methods with optional arguments are registered once per argument count, and each
// shorter form leaves the missing values to the C++ defaults. The stop behavior arrives as an int
// and is checked before it becomes an enum value.
LUABIND_REGISTER(RegisterParticleSystem)
{
    using P = ParticleSystem;
    using Stop = P::StopBehavior;
    // These two entries are also the only values the three-argument Stop accepts, so a new
    // behavior must be added both here and to the check there.
    r.Enum<int>("Engine.ParticleSystemStopBehavior",
                {{"StopEmittingAndClear", int(Stop::StopEmittingAndClear)}, {"StopEmitting", int(Stop::StopEmitting)}});
    r.Class<P>("Engine.ParticleSystem")
        .Base<Component>()
        .Property("duration", &P::GetDuration, &P::SetDuration)
        .Property("loop", &P::GetLoop, &P::SetLoop)
        .Property("playOnAwake", &P::GetPlayOnAwake, &P::SetPlayOnAwake)
        .Property("emissionRate", &P::GetEmissionRate, &P::SetEmissionRate)
        .Property("startLifetime", &P::GetStartLifetime, &P::SetStartLifetime)
        .Property("maxParticles", &P::GetMaxParticles, &P::SetMaxParticles)
        .Property("startSpeed", &P::GetStartSpeed, &P::SetStartSpeed)
        .Property("startSize", &P::GetStartSize, &P::SetStartSize)
        .Property("endSize", &P::GetEndSize, &P::SetEndSize)
        .Property("startColor", &P::GetStartColor, &P::SetStartColor)
        .Property("endColor", &P::GetEndColor, &P::SetEndColor)
        .Property("gravity", &P::GetGravity, &P::SetGravity)
        .Property("shapeRadius", &P::GetShapeRadius, &P::SetShapeRadius)
        .Property("shapeAngle", &P::GetShapeAngle, &P::SetShapeAngle)
        .Property("randomSeed", &P::GetRandomSeed, &P::SetRandomSeed)
        .Property("time", &P::GetTime, &P::SetTime)
        .Property("isPlaying", &P::IsPlaying)
        .Property("isPaused", &P::IsPaused)
        .Property("isStopped", &P::IsStopped)
        .Property("isEmitting", &P::IsEmitting)
        .Property("particleCount", &P::GetParticleCount)
        .Method("Play", [](P& p) { p.Play(); })
        .Method("Play", [](P& p, bool withChildren) { p.Play(withChildren); })
        .Method("Pause", [](P& p) { p.Pause(); })
        .Method("Pause", [](P& p, bool withChildren) { p.Pause(withChildren); })
        .Method("Stop", [](P& p) { p.Stop(); })
        .Method("Stop", [](P& p, bool withChildren) { p.Stop(withChildren); })
        .Method("Stop",
                [](P& p, bool withChildren, int behavior) {
                    // A script can pass any int, and the cast below would turn it into a
                    // StopBehavior without complaint. Checking first means a bad value leaves the
                    // system untouched. If 7 is neither behavior, the error reads
                    // "Engine.ParticleSystem.Stop: 7 is no Engine.ParticleSystemStopBehavior".
                    if (behavior != int(Stop::StopEmitting) && behavior != int(Stop::StopEmittingAndClear))
                        throw std::runtime_error("Engine.ParticleSystem.Stop: " + std::to_string(behavior) +
                                                 " is no Engine.ParticleSystemStopBehavior");
                    p.Stop(withChildren, Stop(behavior));
                })
        .Method("Clear", [](P& p) { p.Clear(); })
        .Method("Clear", [](P& p, bool withChildren) { p.Clear(withChildren); })
        .Method("Emit", [](P& p, int count) { p.Emit(count); })
        .Method("Simulate", [](P& p, float seconds) { p.Simulate(seconds); })
        .Method("Simulate", [](P& p, float seconds, bool withChildren) { p.Simulate(seconds, withChildren); })
        .Method("Simulate", [](P& p, float seconds, bool withChildren, bool restart) {
            // Only this form lets a script choose restart; the one- and two-argument forms leave
            // it to Simulate's own default.
            p.Simulate(seconds, withChildren, restart);
        });
}

} // namespace
} // namespace Engine
