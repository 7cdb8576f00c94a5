/*
 * Adds the shared script interface to the class builder of any host type, so both hosts offer the
 * same names. Settings are read and written on the host itself, while the live values come from
 * its emitter and read as 0 or false when there is none.
 */
#pragma once
// What the two particle hosts show scripts alike: their settings, their configuration record
// (a shared Orvia.Particle2DConfig; assigning one takes a copy at the next Init), and Init,
// Play, Stop, ResetParticle and the emitter's live state.

#include "orvia/effects/Particle2DHost.h"
#include "platform/lua/LuaRegistrar.h"

#include <memory>
#include <optional>

namespace Orvia
{

// H must derive from Particle2DHost and supply Init, Play, Stop and ResetParticle itself, all
// reachable from here.
template <class H> void RegisterParticle2DHost(LuaBind::LuaClassBuilder<H>& c)
{
    c.Property(
         "speedScale", [](const H& h) { return h.speedScale; }, [](H& h, float v) { h.speedScale = v; })
        .Property(
            "playOnStart", [](const H& h) { return h.playOnStart; }, [](H& h, bool v) { h.playOnStart = v; })
        .Property(
            "delayPlay", [](const H& h) { return h.delayPlay; }, [](H& h, float v) { h.delayPlay = v; })
        .Property(
            "prewarm", [](const H& h) { return h.prewarm; }, [](H& h, bool v) { h.prewarm = v; })
        .Property(
            "autoRemove", [](const H& h) { return h.autoRemove; }, [](H& h, bool v) { h.autoRemove = v; })
        .Property(
            "simulationSpace", [](const H& h) { return static_cast<int>(h.simulationSpace); },
            [](H& h, int v) {
                // Only 1 selects Local; 0, 2 or -1 all give World. The emitter picks it up at its
                // next Init or step.
                h.simulationSpace = v == 1 ? Particle2D::SimulationSpace::Local : Particle2D::SimulationSpace::World;
            })
        .Property(
            "configValues", [](const H& h) { return h.configValues; },
            [](H& h, std::shared_ptr<Particle2DConfig> config) {
                // The host keeps the very record passed in, and null becomes a default record, so
                // scripts cannot leave it empty. A running emitter holds on to its earlier record
                // until Init.
                h.configValues = config ? std::move(config) : std::make_shared<Particle2DConfig>();
            })
        .Property("particleCount", [](const H& h) { return h.GetEmitter() ? h.GetEmitter()->GetNumParticles() : 0; })
        .Property("isPlaying", [](const H& h) { return h.GetEmitter() && h.GetEmitter()->IsPlaying(); })
        .Property("isOver", [](const H& h) { return h.GetEmitter() && h.GetEmitter()->IsOver(); })
        .Method("Init", &H::Init)
        .Method("Play", &H::Play)
        .Method("Stop", [](H& h, std::optional<bool> clear) { h.Stop(clear.value_or(false)); })
        .Method("ResetParticle", &H::ResetParticle);
}

} // namespace Orvia
