// Script names "Orvia.EffectController", "Orvia.UIParticleScale", "Orvia.SepiaOptimized",
// "Orvia.BlurOptimized" and "Orvia.Optimized".

#include "orvia/effects/EffectController.h"
#include "orvia/effects/Optimized.h"
#include "orvia/effects/OptimizedGraphic.h"
#include "orvia/effects/UIParticleScale.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterEffects)
{
    // Only getters are given for loop and duration, so scripts can read these two but not assign
    // them here.
    r.Class<EffectController>("Orvia.EffectController")
        .Base<Engine::Component>()
        .Method("Play", [](EffectController& e) { e.Play(); })
        .Method("Stop", [](EffectController& e) { e.Stop(); })
        .Property("loop", [](const EffectController& e) { return e.loop(); })
        .Property("duration", [](const EffectController& e) { return e.duration(); });

    r.Class<UIParticleScale>("Orvia.UIParticleScale")
        .Base<Engine::Component>()
        .Method("Refresh", [](UIParticleScale& s) { s.Refresh(); });

    // The setter goes through SetValue rather than the field, so a graphic that has started also
    // gets the new value into its material.
    r.Class<OptimizedGraphic>("Orvia.OptimizedGraphic")
        .Base<Engine::Graphic>()
        .Property(
            "value", [](const OptimizedGraphic& g) { return g.value(); },
            [](OptimizedGraphic& g, float v) { g.SetValue(v); });
    // The two kinds add no script members of their own; they differ in the material input they
    // write and in the starting value, 1 for sepia and 2 for blur.
    r.Class<SepiaOptimized>("Orvia.SepiaOptimized").Base<OptimizedGraphic>();
    r.Class<BlurOptimized>("Orvia.BlurOptimized").Base<OptimizedGraphic>();

    // supportBloom() returns a reference, which the setter assigns through. Graphics read the
    // switch when they are created, so set it before making them.
    r.Class<Optimized>("Orvia.Optimized")
        .StaticProperty(
            "supportBloom", [] { return Optimized::supportBloom(); }, [](bool v) { Optimized::supportBloom() = v; })
        .StaticProperty("rawResolutionWidth", [] { return Optimized::rawResolutionWidth(); })
        .StaticProperty("rawResolutionHeight", [] { return Optimized::rawResolutionHeight(); })
        .StaticProperty("nativeRatio", [] { return Optimized::nativeRatio(); })
        .Static("SetResolutionHeight", [](int height) { Optimized::SetResolutionHeight(height); });
}

} // namespace
} // namespace Orvia
