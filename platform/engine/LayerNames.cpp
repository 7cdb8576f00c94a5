/*
 * Keeps a fixed table of layer names, searched by exact, case-sensitive match, in which an empty
 * string marks an unnamed layer.
 */
#include "platform/engine/LayerNames.h"

#include <array>

namespace Engine
{
namespace
{

std::array<std::string, LayerNames::kCount>& Names()
{
    static std::array<std::string, LayerNames::kCount> s_Names = [] {
        std::array<std::string, LayerNames::kCount> names;
        names[0] = "Default";
        return names;
    }();
    return s_Names;
}

} // namespace

int LayerNames::NameToLayer(std::string_view name)
{
    // Without this, an empty name would match the first unnamed layer.
    if (name.empty())
        return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[size_t(i)] == name)
            return i;
    return -1;
}

std::string LayerNames::LayerToName(int layer)
{
    return layer >= 0 && layer < kCount ? Names()[size_t(layer)] : std::string();
}

bool LayerNames::SetName(int layer, std::string name)
{
    if (layer < 0 || layer >= kCount)
        return false;
    // Keeps names unique: if layer 3 is "UI", SetName(5, "UI") fails, while SetName(3, "UI")
    // succeeds. An empty name gives -1 here, so many layers can be unnamed.
    int other = NameToLayer(name);
    if (other >= 0 && other != layer)
        return false;
    Names()[size_t(layer)] = std::move(name);
    return true;
}

void LayerNames::Reset()
{
    for (auto& n : Names())
        n.clear();
    Names()[0] = "Default";
}

} // namespace Engine
