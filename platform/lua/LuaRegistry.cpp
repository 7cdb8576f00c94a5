/*
 * Keeps one process-wide list of registration functions in the order they were added, skipping a
 * function that is already present even under another name.
 */
#include "platform/lua/LuaRegistry.h"

#include <algorithm>

namespace LuaBind
{
namespace
{
std::vector<std::pair<std::string, RegisterFunction>>& Entries()
{
    // Built on first use, so static entries in other translation units can add to it during
    // start-up.
    static std::vector<std::pair<std::string, RegisterFunction>> s_Entries;
    return s_Entries;
}
} // namespace

void LuaRegistry::Add(const char* name, RegisterFunction function)
{
    auto& entries = Entries();
    if (std::none_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == function; }))
        entries.emplace_back(name, function);
}

const std::vector<std::pair<std::string, RegisterFunction>>& LuaRegistry::All() { return Entries(); }

} // namespace LuaBind
