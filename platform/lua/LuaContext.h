#pragma once
// What the binding layer keeps per Lua state: the main thread, the dropped-reference queue, the
// module loader, registered classes and the cache of callbacks bound to Lua functions. It sits
// in the state's extra space, so every bound call reaches it with one read.

#include "lua.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine
{
class Type;
}

namespace LuaBind
{

struct ClassInfo;
class Binding;

// Shared between the state and every handle into it. Handles may be destroyed on any thread:
// their references go into `dropped` under the lock and the main thread releases them in Tick.
struct LuaShared
{
    std::mutex mutex;
    lua_State* L = nullptr; // null once the state is closed
    std::vector<int> dropped;
    std::thread::id mainThread;

    void Drop(int ref);
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }
};

// Module name -> file bytes. A missing module throws (the host gives the message).
using Loader = std::function<std::vector<uint8_t>(const std::string& moduleName)>;
// The same, also naming the file the bytes came from, as error lines and tracebacks show it
// (left empty: the module name is used).
using NamedLoader = std::function<std::vector<uint8_t>(const std::string& moduleName, std::string& fileName)>;

class LuaContext
{
public:
    explicit LuaContext(lua_State* L);
    ~LuaContext();

    static LuaContext* From(lua_State* L) { return *static_cast<LuaContext**>(lua_getextraspace(L)); }

    lua_State* L() const { return m_Shared->L; }
    const std::shared_ptr<LuaShared>& Shared() const { return m_Shared; }
    uint64_t Serial() const { return m_Serial; }
    bool OnMainThread() const { return m_Shared->OnMainThread(); }

    // Handles stop reaching the state (it is about to close).
    void Detach();
    // Releases the references of dropped handles; main thread only.
    void ReleaseDropped();

    // Message handler for protected calls made by the host: turns the error value into its
    // message (inside the protected call, where a __tostring may fail safely) and records
    // debug.traceback of that message for Failure().
    static int Traceback(lua_State* L);
    // After a failed protected call with the handler: the message on top of the stack and the
    // traceback (the message alone when the handler did not run, as for memory errors).
    struct Failure
    {
        std::string message;
        std::string traceback;
    };
    static Failure TakeFailure(lua_State* L, int status);
    // The script-side text of an error value (strings and numbers as they are, __tostring, or a
    // description of the value).
    static std::string ErrorText(lua_State* L, int index);

    NamedLoader loader;
    // The module's bytes through the loader and the chunk name to load them with ("@" and the
    // file's name); throws when no loader is set or the module is missing.
    std::vector<uint8_t> LoadModule(const std::string& moduleName, std::string& chunkName) const;

    // Classes, by type key (TypeKey<T>) and by engine type for engine objects.
    ClassInfo* FindClass(const void* key) const;
    ClassInfo* FindEngineClass(const Engine::Type* type) const;
    ClassInfo* AddClass(std::unique_ptr<ClassInfo> info);
    const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return m_Classes; }
    template <class B> B* Keep(std::unique_ptr<B> binding)
    {
        B* raw = binding.get();
        m_Bindings.push_back(std::move(binding));
        return raw;
    }

    // The weak-valued table that maps host objects to their userdata (registry reference).
    int ObjectCacheRef() const { return m_ObjectCacheRef; }

    // Callback targets bound to Lua functions, one per (function, signature).
    std::shared_ptr<void> FindCallback(const void* function, const void* signature);
    void AddCallback(const void* function, const void* signature, const std::shared_ptr<void>& target);
    size_t CallbackCount() const { return m_Callbacks.size(); }

private:
    struct CallbackKey
    {
        const void* function;
        const void* signature;
        bool operator==(const CallbackKey&) const = default;
    };
    struct CallbackKeyHash
    {
        size_t operator()(const CallbackKey& k) const
        {
            return std::hash<const void*>()(k.function) * 31 + std::hash<const void*>()(k.signature);
        }
    };
    void SweepCallbacks();

    std::shared_ptr<LuaShared> m_Shared;
    uint64_t m_Serial;
    std::string m_LastTraceback;
    std::vector<std::unique_ptr<ClassInfo>> m_Classes;
    std::vector<std::unique_ptr<Binding>> m_Bindings;
    std::unordered_map<const void*, ClassInfo*> m_ByKey;
    std::unordered_map<const Engine::Type*, ClassInfo*> m_ByEngineType;
    std::unordered_map<CallbackKey, std::weak_ptr<void>, CallbackKeyHash> m_Callbacks;
    size_t m_SweepAt = 64;
    int m_ObjectCacheRef = LUA_NOREF;
};

// One key per C++ type, shared by every translation unit.
template <class T> inline const void* TypeKey()
{
    static const char s_Key = 0;
    return &s_Key;
}

} // namespace LuaBind
