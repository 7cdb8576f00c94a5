#pragma once
// Names of the 32 render layers. Cameras see layers by number (their culling mask); games name
// the layers they use (a sharing layer, say) at start-up, and code finds them by name. Layer 0
// is "Default"; the others have no name until one is given.

#include <string>
#include <string_view>

namespace Engine
{

class LayerNames
{
public:
    static constexpr int kCount = 32;

    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" for an unnamed or out-of-range one.
    static std::string LayerToName(int layer);
    // Names a layer; false (nothing changed) for a layer out of range, or a name another layer
    // has. An empty name clears it.
    static bool SetName(int layer, std::string name);
    // Back to "Default" alone.
    static void Reset();
};

} // namespace Engine
