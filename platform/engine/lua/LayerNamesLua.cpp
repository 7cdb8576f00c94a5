// Script name "Engine.LayerNames": render layers by name.

#include "platform/engine/LayerNames.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Each lambda forwards to LayerNames and hands back what it returns, so layer numbers and names
// get no check of their own here.
LUABIND_REGISTER(RegisterLayerNames)
{
    r.Class<LayerNames>("Engine.LayerNames")
        .Static("NameToLayer", [](const std::string& name) { return LayerNames::NameToLayer(name); })
        .Static("LayerToName", [](int layer) { return LayerNames::LayerToName(layer); })
        .Static("SetName", [](int layer, const std::string& name) { return LayerNames::SetName(layer, name); });
}

} // namespace
} // namespace Engine
