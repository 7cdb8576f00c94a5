#pragma once
// The project's sorting layers: named, in drawing order, bottom first. Mesh renderers and
// canvases of one camera draw by their layer's place in this list, then by their order in it.
// "Default" is always there (id 0); a layer keeps its id when the list is reordered.

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class SortingLayers
{
public:
    // The whole list, bottom first. Empty or repeated names are refused (false, `error`, list
    // unchanged); "Default" is put first when the list leaves it out.
    static bool SetNames(const std::vector<std::string>& names, std::string& error);
    static std::vector<std::string> GetNames();
    // The id of a named layer, or -1.
    static int IdOf(std::string_view name);
    // The name of a layer id ("" when no such layer is listed).
    static std::string NameOf(int id);
    // Where a layer draws: its place in the list. Ids not listed draw as "Default".
    static int RankOf(int id);
    // "Default" alone.
    static void Reset();
};

} // namespace Engine
