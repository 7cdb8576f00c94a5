#include "platform/lua/LuaServer.h"

#include "platform/engine/Log.h"
#include "platform/lua/EngineLua.h"
#include "platform/lua/LuaByteArray.h"
#include "platform/luax/LuaX.h"

#include <string>

namespace LuaBind
{
namespace
{

// Lua aborts the process if a panic handler returns, so this one leaves by throwing. The type test
// comes first because lua_tostring gives null for an error object such as a table.
int Panic(lua_State* L)
{
    std::string message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object is not a string";
    throw LuaException("unprotected error in call to Lua API (" + message + ")");
}

// The arguments as print shows them: each through the global tostring (a game may replace
// it), separated by tabs.
std::string JoinArguments(lua_State* L)
{
    int n = lua_gettop(L);
    luaL_checkstack(L, 3, "too many arguments to print");
    lua_getglobal(L, "tostring");
    int tostring = lua_gettop(L);
    std::string text;
    for (int i = 1; i <= n; ++i)
    {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (!s)
            luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1)
            text += '\t';
        text.append(s, len);
        lua_pop(L, 1);
    }
    lua_settop(L, n);
    return text;
}

int Print(lua_State* L)
{
    Engine::Log::Info(JoinArguments(L));
    return 0;
}
int PrintError(lua_State* L)
{
    Engine::Log::Error(JoinArguments(L));
    return 0;
}
int Warn(lua_State* L)
{
    Engine::Log::Warning(JoinArguments(L));
    return 0;
}

// import("Orvia.Tweening"): copies the entries of that namespace table into the globals,
// keeping globals that are already defined.
int Import(lua_State* L)
{
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    std::string_view path(name, len);
    lua_pushglobaltable(L);
    size_t start = 0;
    for (;;)
    {
        size_t dot = path.find('.', start);
        std::string_view part =
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1))
            return luaL_error(L, "import: '%s' is not a registered namespace", name);
        lua_remove(L, -2);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    int ns = lua_gettop(L);
    lua_pushglobaltable(L);
    int globals = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, ns))
    {
        lua_pushvalue(L, -2);
        lua_rawget(L, globals);
        bool defined = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!defined)
        {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, globals);
        }
        else
        {
            lua_pop(L, 1);
        }
    }
    return 0;
}

// Loads a module through the host loader; leaves the chunk on the stack or raises.
void LoadModule(lua_State* L, const std::string& name)
{
    std::string chunkName;
    std::vector<uint8_t> bytes = LuaContext::From(L)->LoadModule(name, chunkName);
    if (!LuaState::LoadChunk(L, bytes.data(), bytes.size(), chunkName))
        throw std::runtime_error(LuaContext::ErrorText(L, -1));
}

// What the chunk returned (everything above the name).
int DoFileResults(lua_State* L, int, lua_KContext) { return lua_gettop(L) - 1; }

int DoFile(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    LuaGuard::Call(L, "dofile", [&] { return LoadModule(L, name), 0; });
    // With a continuation, so that the chunk may yield like any other Lua code.
    lua_callk(L, 0, LUA_MULTRET, 0, &DoFileResults);
    return DoFileResults(L, LUA_OK, 0);
}

// loadfile(name [, mode [, env]]): the chunk (its _ENV set to env when given), or nil and the
// message. Only text chunks are loaded, whatever the mode.
int LoadFile(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    // Read before lua_settop, which fills missing arguments with nil. An env passed as an explicit
    // nil therefore still counts as given.
    bool hasEnv = !lua_isnone(L, 3);
    lua_settop(L, 3);
    std::string error;
    try
    {
        LoadModule(L, name);
        if (hasEnv)
        {
            // The first upvalue of a loaded main chunk is _ENV. lua_setupvalue pops the value only
            // when that upvalue exists, hence the pop on failure.
            lua_pushvalue(L, 3);
            if (!lua_setupvalue(L, -2, 1))
                lua_pop(L, 1);
        }
        return 1;
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    lua_pushnil(L);
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

int Searcher(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    LuaGuard::Call(L, nullptr, [&] { return LoadModule(L, name), 0; });
    // require passes this second result to the chunk as its extra argument, after the module name.
    lua_pushvalue(L, 1);
    return 2;
}

// isnull(v): true for nil and for an engine object that has been destroyed.
int IsNull(lua_State* L)
{
    bool null = lua_isnoneornil(L, 1);
    if (ObjectBox* box = ObjectBox::From(L, 1))
        null = box->kind == ObjectKind::Engine && !box->EngineObject();
    lua_pushboolean(L, null);
    return 1;
}

void InstallSearcher(lua_State* L)
{
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    // Shifts from the end so that no entry is overwritten before it is moved: with four searchers,
    // 4 goes to 5, 3 to 4 and 2 to 3. Slot 1, package.preload, keeps its priority.
    for (lua_Integer i = n; i >= 2; --i)
    {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, &Searcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

} // namespace

LuaServer::LuaServer()
{
    lua_State* L = luaL_newstate();
    if (!L)
        throw std::bad_alloc();
    lua_atpanic(L, &Panic);
    m_Context = std::make_unique<LuaContext>(L);
    luaL_openlibs(L);
    const luaL_Reg functions[] = {{"print", &Print},   {"printerror", &PrintError}, {"warn", &Warn},
                                  {"import", &Import}, {"dofile", &DoFile},         {"loadfile", &LoadFile},
                                  {"isnull", &IsNull}, {nullptr, nullptr}};
    lua_pushglobaltable(L);
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
    InstallSearcher(L);
    m_State = LuaState(L);
    m_Registrations.push_back(&RegisterEngineClasses);
    for (const auto& entry : LuaRegistry::All())
        m_Registrations.push_back(entry.second);
}

LuaServer::~LuaServer()
{
    lua_State* L = m_Context->L();
    m_State = LuaState();
    // Handles released while the state closes (by finalised host objects) are ignored.
    m_Context->Detach();
    // Finalisers run during the close, so the context object has to outlive it.
    lua_close(L);
    m_Context.reset();
}

void LuaServer::Init(Engine::Delegate<void(int)> onProgress, Engine::Action onComplete)
{
    m_OnProgress = std::move(onProgress);
    m_OnComplete = std::move(onComplete);
    m_Next = 0;
    m_Pending = true;
    m_Ready = false;
    // Zero is reported just below, so Step reports only a percentage that differs from it.
    m_LastPercent = 0;
    if (m_OnProgress)
        m_OnProgress(0);
}

void LuaServer::Tick(float deltaTime)
{
    if (!m_Context->OnMainThread())
    {
        Engine::Log::Error("LuaServer::Tick refused: called from a thread other than the main thread");
        return;
    }
    m_Context->ReleaseDropped();
    if (m_Pending)
        Step();
    luaX_tick(L(), deltaTime);
}

void LuaServer::OpenLibraries(lua_State* L)
{
    int top = lua_gettop(L);
    auto body = [](lua_State* S) {
        LuaRegistrar r(S);
        LuaByteArray::Register(r);
        return 0;
    };
    try
    {
        LuaGuard::Protected(L, body, "opening the binding's libraries: ");
    }
    catch (const LuaException& e)
    {
        Engine::Log::Error(e.what());
    }
    lua_settop(L, top);
}

void LuaServer::Step()
{
    lua_State* L = this->L();
    size_t total = m_Registrations.size();
    for (int i = 0; i < m_PerTick && m_Next < total; ++i)
    {
        // Advances before the call, so a function that fails is not tried again.
        RegisterFunction function = m_Registrations[m_Next++];
        int top = lua_gettop(L);
        auto body = [&](lua_State* S) {
            LuaRegistrar r(S);
            function(r);
            return 0;
        };
        try
        {
            LuaGuard::Protected(L, body, "registering script classes: ");
        }
        catch (const LuaException& e)
        {
            Engine::Log::Error(e.what());
        }
        lua_settop(L, top);
    }
    // With 40 functions at 16 per tick the reports are 40, 80 and 100. An empty list goes straight
    // to 100 on the first tick.
    int percent = total == 0 ? 100 : static_cast<int>(m_Next * 100 / total);
    if (percent != m_LastPercent && m_OnProgress)
        m_OnProgress(percent);
    m_LastPercent = percent;
    if (m_Next < total)
        return;
    m_Pending = false;
    m_Ready = true;
    OpenLibraries(L);
    // Moved out before the call so that the callback may call Init again without its new callbacks
    // being cleared here.
    auto onComplete = std::move(m_OnComplete);
    m_OnComplete.Reset();
    if (onComplete)
        onComplete();
}

} // namespace LuaBind
