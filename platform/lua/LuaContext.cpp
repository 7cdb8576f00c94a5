/*
 * Keeps the per-state records that bound code shares: dropped references, the last traceback,
 * classes and callback targets. A destroyed handle queues its registry reference through Drop, and
 * ReleaseDropped later frees the queue on the main thread. For a failing protected call, Traceback
 * runs as message handler and stores the trace, which TakeFailure then hands to the host.
 */
#include "platform/lua/LuaContext.h"

#include "platform/engine/Type.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaObject.h"

#include <atomic>

namespace LuaBind
{

void LuaShared::Drop(int ref)
{
    if (ref <= 0)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (L)
        dropped.push_back(ref);
}

namespace
{
std::atomic<uint64_t> s_NextSerial{1};
}

LuaContext::LuaContext(lua_State* L) : m_Shared(std::make_shared<LuaShared>()), m_Serial(s_NextSerial++)
{
    m_Shared->L = L;
    m_Shared->mainThread = std::this_thread::get_id();
    *static_cast<LuaContext**>(lua_getextraspace(L)) = this;

    lua_newtable(L);
    lua_newtable(L);
    // Weak values let a cached userdata be collected while its entry is still in the table.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    m_ObjectCacheRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaContext::~LuaContext()
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->L = nullptr;
    m_Shared->dropped.clear();
}

void LuaContext::Detach()
{
    // Under the lock, a concurrent Drop either queues its reference before the clear or finds L
    // null and queues nothing.
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->L = nullptr;
    m_Shared->dropped.clear();
}

void LuaContext::ReleaseDropped()
{
    lua_State* L = m_Shared->L;
    std::vector<int> refs;
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        if (m_Shared->dropped.empty())
            return;
        // Swapping empties the queue under the lock, and the references are then freed without
        // holding it, so other threads can go on dropping handles.
        refs.swap(m_Shared->dropped);
    }
    for (int ref : refs)
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

std::string LuaContext::ErrorText(lua_State* L, int index)
{
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        // lua_tostring turns a number into a string in place, so it works on a copy and leaves the
        // error value as it was.
        lua_pushvalue(L, index);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    if (luaL_callmeta(L, index, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
    {
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

std::vector<uint8_t> LuaContext::LoadModule(const std::string& moduleName, std::string& chunkName) const
{
    if (!loader)
        throw LuaException("no script loader is set (loading " + moduleName + ")");
    std::string fileName;
    std::vector<uint8_t> bytes = loader(moduleName, fileName);
    chunkName = "@" + (fileName.empty() ? moduleName : fileName);
    return bytes;
}

int LuaContext::Traceback(lua_State* L)
{
    LuaContext* ctx = From(L);
    std::string message = ErrorText(L, 1);
    // Level 1 leaves this handler itself out of the trace.
    luaL_traceback(L, L, message.c_str(), 1);
    ctx->m_LastTraceback = lua_tostring(L, -1);
    lua_settop(L, 0);
    lua_pushlstring(L, message.data(), message.size());
    return 1;
}

LuaContext::Failure LuaContext::TakeFailure(lua_State* L, int status)
{
    Failure failure;
    failure.message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
    LuaContext* ctx = From(L);
    // A memory error does not run the handler, so any stored trace would belong to another
    // failure.
    if (status == LUA_ERRRUN && !ctx->m_LastTraceback.empty())
        failure.traceback.swap(ctx->m_LastTraceback);
    else
        failure.traceback = failure.message;
    ctx->m_LastTraceback.clear();
    return failure;
}

ClassInfo* LuaContext::FindClass(const void* key) const
{
    auto it = m_ByKey.find(key);
    return it == m_ByKey.end() ? nullptr : it->second;
}

ClassInfo* LuaContext::FindEngineClass(const Engine::Type* type) const
{
    // Starts at the type itself, so the most derived registered class wins.
    for (; type; type = type->GetBase())
    {
        auto it = m_ByEngineType.find(type);
        if (it != m_ByEngineType.end())
            return it->second;
    }
    return nullptr;
}

ClassInfo* LuaContext::AddClass(std::unique_ptr<ClassInfo> info)
{
    ClassInfo* raw = info.get();
    m_Classes.push_back(std::move(info));
    m_ByKey[raw->key] = raw;
    // A class without its own engine type shares its base's; the first registered keeps it.
    if (raw->engineType)
        m_ByEngineType.emplace(raw->engineType, raw);
    return raw;
}

std::shared_ptr<void> LuaContext::FindCallback(const void* function, const void* signature)
{
    auto it = m_Callbacks.find({function, signature});
    if (it == m_Callbacks.end())
        return nullptr;
    // An entry whose target has died gives null, and the caller's AddCallback then overwrites it.
    return it->second.lock();
}

void LuaContext::AddCallback(const void* function, const void* signature, const std::shared_ptr<void>& target)
{
    m_Callbacks[{function, signature}] = target;
    if (m_Callbacks.size() >= m_SweepAt)
        SweepCallbacks();
}

void LuaContext::SweepCallbacks()
{
    std::erase_if(m_Callbacks, [](const auto& entry) { return entry.second.expired(); });
    // The limit doubles with the survivors, so sweeps stay rare: 100 live entries set it to 200,
    // while 10 set it to 64.
    m_SweepAt = std::max<size_t>(64, m_Callbacks.size() * 2);
}

} // namespace LuaBind
