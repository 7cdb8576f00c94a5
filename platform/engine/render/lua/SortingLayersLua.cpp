// Script name "Engine.SortingLayers": the project's sorting layers, bottom first.

#include "platform/engine/render/SortingLayers.h"
#include "platform/lua/LuaRegistry.h"

#include <stdexcept>

namespace Engine
{
namespace
{

// IdOf passes its result on unchecked, so a script must test for a negative id itself, as
// ListedSortingLayer does in C++.
LUABIND_REGISTER(RegisterSortingLayers)
{
    r.Class<SortingLayers>("Engine.SortingLayers")
        .Static("SetNames",
                [](const std::vector<std::string>& names) {
                    std::string error;
                    // A refused list comes back as false with the reason in error; the throw turns
                    // it into a script error that names the function.
                    if (!SortingLayers::SetNames(names, error))
                        throw std::runtime_error("Engine.SortingLayers.SetNames: " + error);
                })
        .Static("GetNames", [] { return SortingLayers::GetNames(); })
        .Static("IdOf", [](const std::string& name) { return SortingLayers::IdOf(name); })
        .Static("NameOf", [](int id) { return SortingLayers::NameOf(id); });
}

} // namespace
} // namespace Engine
