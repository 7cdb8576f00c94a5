// Script name "Orvia.Particle2DWidget": the canvas emitter, a graphic among the interface.

#include "orvia/effects/Particle2DHostLua.h"
#include "orvia/effects/Particle2DWidget.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterParticle2DWidget)
{
    auto c = r.Class<Particle2DWidget>("Orvia.Particle2DWidget").Base<Engine::Graphic>();
    RegisterParticle2DHost(c);
}

} // namespace
} // namespace Orvia
