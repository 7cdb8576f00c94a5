/*
 * Runs script text and modules, calls class tables and table functions, and resolves dotted paths
 * for the host. Calls into Lua share one stack layout: with the old top noted as `top`, the
 * traceback handler goes to top + 1 and the function to top + 2, so results start at top + 2.
 * Results must be read into host values before lua_settop(L, top) drops their slots. Copies of a
 * handle share one LuaShared block, from which the state pointer is read afresh at each use.
 */
#include "platform/lua/LuaState.h"

#include <cstring>

namespace LuaBind
{

LuaState::LuaState(lua_State* L) : m_Shared(LuaContext::From(L)->Shared()) {}

bool LuaState::LoadChunk(lua_State* L, const void* data, size_t size, const std::string& chunkName)
{
    // Lua's buffer loader, unlike its file loader, does not skip the mark itself and would report
    // a syntax error. A file of just these three bytes becomes an empty chunk, which loads and
    // returns nothing.
    const char* bytes = static_cast<const char*>(data);
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }
    // Text only: precompiled chunks are not checked by Lua and could corrupt the state.
    return luaL_loadbufferx(L, bytes, size, chunkName.c_str(), "t") == LUA_OK;
}

lua_State* LuaState::Checked() const
{
    lua_State* L = this->L();
    // This test must come first: a default-made handle has no m_Shared, and L() then gives null,
    // so the thread test below never dereferences an empty pointer.
    if (!L)
        throw EmptyReferenceError("the Lua state does not exist");
    if (!m_Shared->OnMainThread())
        throw LuaException("Lua state used from a thread other than the main thread");
    return L;
}

// Leaves one new value on the stack, the table holding the last segment, and sets `last` to a view
// into `path`, valid only while the path's characters live. For "App.version" the first dot is at
// 3, so "App" replaces the global table, start becomes 4 and `last` is "version". Get and Set run
// it inside their protected bodies because lua_gettable may call metamethods that raise errors.
void LuaState::PushPathParent(lua_State* L, std::string_view path, std::string_view& last) const
{
    lua_pushglobaltable(L);
    size_t start = 0;
    for (;;)
    {
        size_t dot = path.find('.', start);
        if (dot == std::string_view::npos)
        {
            last = path.substr(start);
            return;
        }
        std::string_view part = path.substr(start, dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_gettable(L, -2);
        if (!lua_istable(L, -1))
            throw std::runtime_error("'" + std::string(path.substr(0, dot)) + "' is not a table (setting or reading " +
                                     std::string(path) + ")");
        // Drops the outer table from beneath the inner one, so the stack does not grow with the
        // depth of the path.
        lua_remove(L, -2);
        start = dot + 1;
    }
}

LuaValue LuaState::doString(std::string_view text, std::string_view chunkName) const
{
    lua_State* L = Checked();
    int top = lua_gettop(L);
    lua_pushcfunction(L, &LuaContext::Traceback);
    if (int status = LoadChunk(L, text.data(), text.size(), std::string(chunkName)) ? LUA_OK : LUA_ERRSYNTAX;
        status != LUA_OK)
        LuaFunction::ThrowCallError(L, top, status);
    // With top = 5 the handler is at 6 and the chunk at 7. Two results then fill 7 and 8 and
    // become a list; with none the top is 6, below top + 2, and Results gives nil.
    int status = lua_pcall(L, 0, LUA_MULTRET, top + 1);
    if (status != LUA_OK)
        LuaFunction::ThrowCallError(L, top, status);
    LuaValue results = LuaValue::Results(L, top + 2);
    lua_settop(L, top);
    return results;
}

LuaValue LuaState::doFile(const std::string& moduleName) const
{
    lua_State* L = Checked();
    std::string chunkName;
    std::vector<uint8_t> bytes = LuaContext::From(L)->LoadModule(moduleName, chunkName);
    // Only a view: `bytes` must stay alive until doString returns.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return doString(text, chunkName);
}

void LuaState::SetLoader(Loader loader) const
{
    // Wrapping an empty loader in the lambda below would give a NamedLoader that counts as set, so
    // an empty one is passed on as empty.
    if (!loader)
        return SetLoader(NamedLoader());
    SetLoader(NamedLoader([loader](const std::string& moduleName, std::string&) { return loader(moduleName); }));
}

void LuaState::SetLoader(NamedLoader loader) const
{
    // On an empty handle the loader is dropped without an exception, so it has to be set after the
    // state exists.
    if (lua_State* L = this->L())
        LuaContext::From(L)->loader = std::move(loader);
}

LuaTable LuaState::CreateInstance(const LuaTable& classTable) const
{
    lua_State* L = Checked();
    if (!classTable)
        throw EmptyReferenceError("Object reference not set to an instance of an object: no class table");
    int top = lua_gettop(L);
    lua_pushcfunction(L, &LuaContext::Traceback);
    classTable.Push(L);
    // Lua finds __call and passes the class table as its first argument, hence no arguments here.
    // Asking for exactly one result pads a missing one with nil, so index -1 below is valid.
    if (int status = lua_pcall(L, 0, 1, top + 1); status != LUA_OK)
    {
        LuaContext::Failure failure = LuaContext::TakeFailure(L, status);
        lua_settop(L, top);
        throw LuaException("unprotected error in call to Lua API (" + failure.message + ")", failure.traceback);
    }
    int type = lua_type(L, -1);
    if (type != LUA_TTABLE && type != LUA_TNIL)
    {
        std::string name = luaL_typename(L, -1);
        lua_settop(L, top);
        throw LuaException("unprotected error in call to Lua API (class constructor returned a " + name +
                           " value, not a table)");
    }
    LuaTable instance(L, -1);
    lua_settop(L, top);
    return instance;
}

LuaValue LuaState::CallMethod(const LuaTable& table, std::string_view name, std::span<const LuaValue> args) const
{
    lua_State* L = Checked();
    if (!table)
        throw EmptyReferenceError("Object reference not set to an instance of an object: no table to call '" +
                                  std::string(name) + "' on");
    // Get honours metamethods, so functions inherited through a metatable are found. The table is
    // not passed on as self: a function declared with a colon needs it as the first of `args`.
    LuaValue function = table.Get<LuaValue>(name);
    if (function.IsNil())
        throw EmptyReferenceError("Object reference not set to an instance of an object: '" + std::string(name) +
                                  "' is nil");
    // A table with a __call metamethod is refused as well, since its kind is Table.
    if (function.GetKind() != LuaValue::Kind::Function)
        throw InvalidCastError("Specified cast is not valid: '" + std::string(name) + "' holds a " +
                               function.TypeName() + " value, not a function");
    int top = lua_gettop(L);
    // Two extra slots hold the handler and the function, so three arguments need five. Testing
    // before the first push leaves the stack unchanged when this throws.
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 2))
        throw LuaException("Lua stack overflow: too many arguments for '" + std::string(name) + "'");
    lua_pushcfunction(L, &LuaContext::Traceback);
    function.Push(L);
    for (const LuaValue& arg : args)
        arg.Push(L);
    int status = lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, top + 1);
    if (status != LUA_OK)
        LuaFunction::ThrowCallError(L, top, status);
    LuaValue results = LuaValue::Results(L, top + 2);
    lua_settop(L, top);
    return results;
}

LuaTable LuaState::NewTable() const
{
    lua_State* L = Checked();
    lua_newtable(L);
    // The handle must take its reference before the pop, after which the stack no longer keeps the
    // new table alive.
    LuaTable t(L, -1);
    lua_pop(L, 1);
    return t;
}

LuaTable LuaState::Globals() const
{
    lua_State* L = Checked();
    lua_pushglobaltable(L);
    LuaTable t(L, -1);
    lua_pop(L, 1);
    return t;
}

} // namespace LuaBind
