#pragma once
// Owns the main Lua state: standard libraries, the panic handler, the script functions print,
// printerror, warn, import, dofile and loadfile, the host loader as package.searchers[2], class
// registration spread over frames, and the per-frame tick.

#include "platform/engine/Delegate.h"
#include "platform/lua/LuaRegistry.h"
#include "platform/lua/LuaState.h"

#include <memory>
#include <vector>

namespace LuaBind
{

class LuaServer
{
public:
    // Creates the state on the calling thread, which becomes the thread allowed to call Lua.
    LuaServer();
    ~LuaServer();
    LuaServer(const LuaServer&) = delete;
    LuaServer& operator=(const LuaServer&) = delete;

    const LuaState& State() const { return m_State; }
    lua_State* L() const { return m_State.L(); }
    void SetLoader(Loader loader) { m_State.SetLoader(std::move(loader)); }
    void SetLoader(NamedLoader loader) { m_State.SetLoader(std::move(loader)); }

    // Registration functions run by Init: by default the engine classes (EngineLua.h) and every
    // LuaRegistry entry; tests and hosts
    // may replace the list or add to it before Init.
    void SetRegistrations(std::vector<RegisterFunction> functions) { m_Registrations = std::move(functions); }
    void AddRegistration(RegisterFunction function) { m_Registrations.push_back(function); }
    // How many registration functions run per Tick (at least one).
    void SetClassesPerTick(int count) { m_PerTick = count < 1 ? 1 : count; }

    // Reports 0 at once, then registers the classes over the following ticks reporting each
    // new percentage (100 last), opens the binding's own script library (ByteArray, see
    // LuaByteArray.h) and calls onComplete. A registration function that fails is logged and
    // the others go on.
    void Init(Engine::Delegate<void(int)> onProgress, Engine::Action onComplete);
    bool IsRegistering() const { return m_Next < m_Registrations.size() || m_Pending; }
    bool IsReady() const { return m_Ready; }

    // Per frame, main thread: releases dropped handles, advances registration, calls luaX_tick.
    void Tick(float deltaTime);

private:
    void Step();
    static void OpenLibraries(lua_State* L);

    std::unique_ptr<LuaContext> m_Context;
    LuaState m_State;
    std::vector<RegisterFunction> m_Registrations;
    size_t m_Next = 0;
    int m_PerTick = 16;
    int m_LastPercent = -1;
    bool m_Pending = false;
    bool m_Ready = false;
    Engine::Delegate<void(int)> m_OnProgress;
    Engine::Action m_OnComplete;
};

} // namespace LuaBind
