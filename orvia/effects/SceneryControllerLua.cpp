// Script name "Orvia.SceneryController": the parallax scenery on a story background.

#include "orvia/effects/SceneryController.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// MoveTo is bound twice so that scripts may leave out the callback; the short form passes an empty
// one.
LUABIND_REGISTER(RegisterSceneryController)
{
    // The scenetyMaxMove property is computed afresh at each read, whereas MoveTo clamps to the
    // value cached in Awake, so the two can differ once a script changes the layers. The selfRect
    // getter takes a non-const object because its first read stores the lookup.
    r.Class<SceneryController>("Orvia.SceneryController")
        .Base<Engine::Component>()
        .Method("MoveTo", [](SceneryController& s, float x, float y, float time) { s.MoveTo(x, y, time); })
        .Method("MoveTo", [](SceneryController& s, float x, float y, float time,
                             const Engine::Action& callback) { s.MoveTo(x, y, time, callback); })
        .Method("ResetPos", [](SceneryController& s) { s.ResetPos(); })
        .Method("SetParticleSystemsActive",
                [](SceneryController& s, bool active) { s.SetParticleSystemsActive(active); })
        .Property("isMoving", [](const SceneryController& s) { return s.isMoving(); })
        .Property("selfRect", [](SceneryController& s) { return s.selfRect(); })
        .Property("sceneryCamera", [](const SceneryController& s) { return s.sceneryCamera(); })
        .Property("scenetyMaxMove", [](const SceneryController& s) { return s.scenetyMaxMove(); });
}

} // namespace
} // namespace Orvia
