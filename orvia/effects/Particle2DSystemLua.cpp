// Script name "Orvia.Particle2DSystem": the scene emitter, drawn by the mesh renderer on its
// object, with its material and sorting order.

#include "orvia/effects/Particle2DHostLua.h"
#include "orvia/effects/Particle2DSystem.h"
#include "platform/engine/render/Texture.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterParticle2DSystem)
{
    r.Enum<int>("Orvia.Particle2D.SimulationSpace", {{"World", 0}, {"Local", 1}});
    auto c = r.Class<Particle2DSystem>("Orvia.Particle2DSystem")
                 .Base<Engine::Component>()
                 .Property("material", &Particle2DSystem::GetMaterial, &Particle2DSystem::SetMaterial)
                 .Property("sortingOrder", &Particle2DSystem::GetSortingOrder, &Particle2DSystem::SetSortingOrder)
                 .Property(
                     "sortingLayerName", [](const Particle2DSystem& s) { return s.GetSortingLayerName(); },
                     [](Particle2DSystem& s, std::string name) { s.SetSortingLayerName(std::move(name)); });
    RegisterParticle2DHost(c);
}

} // namespace
} // namespace Orvia
