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
    // The id a name has or will have once listed, listed now or not: templates name layers that
    // the scripts may list only later. Until it is listed, the id draws as "Default". -1 for "".
    static int IdForName(std::string_view name);
    // A template's `sortingLayerName NAME` value: one word, the id IdForName gives it.
    static bool ParseStoredName(const std::vector<std::string>& value, int& id, std::string& error);
    // The name of a layer id ("" when no such layer is listed).
    static std::string NameOf(int id);
    // Where a layer draws: its place in the list. Ids not listed draw as "Default".
    static int RankOf(int id);
    // "Default" alone.
    static void Reset();
};

} // namespace Engine
