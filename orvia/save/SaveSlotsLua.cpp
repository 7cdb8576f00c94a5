// Script name "Orvia.Save": Write(slot, value), Read(slot), List(), Delete(slot). A refused
// value, a bad slot name or a damaged slot is a script error.

#include "orvia/save/SaveSlots.h"
#include "orvia/save/ScriptJson.h"

#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// The value is converted before SaveSlots::Write runs, so a refused value leaves the slot as it
// was. A missing second argument is stored as null.
int Write(lua_State* L)
{
    // luaL_checkstring also accepts a number, so 5 names the slot "5".
    std::string slot = luaL_checkstring(L, 1);
    return LuaBind::LuaGuard::Call(L, "Orvia.Save.Write", [&] {
        SaveSlots::Write(slot, ScriptJson::FromLua(L, 2));
        return 0;
    });
}

int Read(lua_State* L)
{
    std::string slot = luaL_checkstring(L, 1);
    return LuaBind::LuaGuard::Call(L, "Orvia.Save.Read", [&] {
        std::optional<JsonValue> value = SaveSlots::Read(slot);
        // A slot that holds null gives nil as well, so a script cannot tell it from a missing
        // slot.
        if (value)
            ScriptJson::Push(L, *value);
        else
            lua_pushnil(L);
        return 1;
    });
}

int List(lua_State* L)
{
    return LuaBind::LuaGuard::Call(L, "Orvia.Save.List", [&] {
        std::vector<std::string> slots = SaveSlots::List();
        lua_createtable(L, int(slots.size()), 0);
        for (size_t i = 0; i < slots.size(); ++i)
        {
            lua_pushlstring(L, slots[i].data(), slots[i].size());
            // Lua sequences start at 1, hence i + 1; rawseti also pops the name, leaving the table
            // on top for the next round.
            lua_rawseti(L, -2, lua_Integer(i + 1));
        }
        return 1;
    });
}

int Delete(lua_State* L)
{
    std::string slot = luaL_checkstring(L, 1);
    return LuaBind::LuaGuard::Call(L, "Orvia.Save.Delete", [&] {
        // The script gets false for a slot that did not exist; only a failed removal or a bad name
        // raises an error.
        lua_pushboolean(L, SaveSlots::Delete(slot));
        return 1;
    });
}

LUABIND_REGISTER(RegisterSaveSlots)
{
    r.RawFunction("Orvia.Save.Write", &Write);
    r.RawFunction("Orvia.Save.Read", &Read);
    r.RawFunction("Orvia.Save.List", &List);
    r.RawFunction("Orvia.Save.Delete", &Delete);
}

} // namespace
} // namespace Orvia
