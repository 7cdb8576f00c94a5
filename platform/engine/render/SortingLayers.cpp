/*
 * Turns layer names into stable ids, and ids into places in the drawing order. List holds the
 * current layers in order; Ids holds the names given an id so far, a name's position there being
 * its id. SetNames and Reset replace the first list but leave the second alone, so ids stored
 * elsewhere stay meaningful. RankOf then finds where an id draws at present.
 */
#include "platform/engine/render/SortingLayers.h"

#include <algorithm>

namespace Engine
{

namespace
{
struct Layer
{
    std::string name;
    int id;
};

std::vector<Layer>& List()
{
    static std::vector<Layer> s_List{{"Default", 0}};
    return s_List;
}

// Ids ever given, by name, so that a name keeps its id across lists.
std::vector<std::string>& Ids()
{
    static std::vector<std::string> s_Ids{"Default"};
    return s_Ids;
}

// Ids must never be reordered or shortened, since the index is the id. If "A" and "B" are the
// first names asked for, they get 1 and 2, and a later list of "B", "Default" still gives B id 2.
int IdFor(std::string_view name)
{
    auto& ids = Ids();
    auto it = std::find(ids.begin(), ids.end(), name);
    if (it != ids.end())
        return int(it - ids.begin());
    ids.emplace_back(name);
    return int(ids.size()) - 1;
}
} // namespace

bool SortingLayers::SetNames(const std::vector<std::string>& names, std::string& error)
{
    std::vector<std::string> list = names;
    if (std::find(list.begin(), list.end(), "Default") == list.end())
        list.insert(list.begin(), "Default");
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].empty())
        {
            error = "a sorting layer needs a name";
            return false;
        }
        if (std::find(list.begin(), list.begin() + std::ptrdiff_t(i), list[i]) != list.begin() + std::ptrdiff_t(i))
        {
            error = "the sorting layer '" + list[i] + "' is listed twice";
            return false;
        }
    }
    // Reached only when the whole list has passed the checks, so a refused list changes nothing.
    List().clear();
    for (const std::string& name : list)
        List().push_back({name, IdFor(name)});
    return true;
}

std::vector<std::string> SortingLayers::GetNames()
{
    std::vector<std::string> names;
    for (const Layer& l : List())
        names.push_back(l.name);
    return names;
}

int SortingLayers::IdOf(std::string_view name)
{
    for (const Layer& l : List())
        if (l.name == name)
            return l.id;
    return -1;
}

int SortingLayers::IdForName(std::string_view name) { return name.empty() ? -1 : IdFor(name); }

bool SortingLayers::ParseStoredName(const std::vector<std::string>& value, int& id, std::string& error)
{
    if (value.size() != 1 || value[0].empty())
    {
        error = "expected the name of a sorting layer";
        return false;
    }
    id = IdForName(value[0]);
    return true;
}

std::string SortingLayers::NameOf(int id)
{
    for (const Layer& l : List())
        if (l.id == id)
            return l.name;
    return {};
}

int SortingLayers::RankOf(int id)
{
    const auto& list = List();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return int(i);
    // Recurses once at most: id 0 is always listed, because SetNames inserts "Default" and Reset
    // restores it.
    return RankOf(0);
}

void SortingLayers::Reset() { List().assign(1, {"Default", 0}); }

} // namespace Engine
