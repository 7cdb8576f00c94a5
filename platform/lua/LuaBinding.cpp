/*
 * Chooses which of several C++ bindings sharing one Lua name runs, by scoring the candidates
 * against the arguments on the stack.
 */
#include "platform/lua/LuaBinding.h"

namespace LuaBind
{

int OverloadBinding::Call(lua_State* L)
{
    int nargs = lua_gettop(L);
    Binding* best = nullptr;
    int bestScore = -1;
    for (Binding* candidate : candidates)
    {
        int score = candidate->Score(L, nargs);
        // Starting from -1, the strict comparison skips misfits, which score -1, and leaves a tie
        // with the earlier candidate.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidate;
        }
    }
    if (!best)
    {
        std::string types;
        for (int i = 1; i <= nargs; ++i)
            types += (i > 1 ? ", " : "") + Detail::TypeNameAt(L, i);
        throw std::runtime_error("no overload takes (" + types + ")");
    }
    return best->Call(L);
}

int OverloadBinding::Score(lua_State* L, int nargs) const
{
    int best = -1;
    for (Binding* candidate : candidates)
        best = std::max(best, candidate->Score(L, nargs));
    return best;
}

} // namespace LuaBind
