#pragma once
// Adds a real Lua state with every registration to a test fixture: `WithScripts<Fixture>` starts
// the script host after the fixture's own set-up and stops it before the fixture's tear-down.
// Tests set objects as globals, run chunks and read globals back as text.

#include "platform/lua/LuaServer.h"
#include "platform/lua/LuaStack.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TestCommon
{

template <class Fixture> class WithScripts : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        m_Server = std::make_unique<LuaBind::LuaServer>();
        m_Server->SetClassesPerTick(10000);
        m_Server->Init({}, {});
        for (int i = 0; i < 10 && !m_Server->IsReady(); ++i)
            m_Server->Tick(0.0f);
        ASSERT_TRUE(m_Server->IsReady());
    }
    void TearDown() override
    {
        m_Server.reset();
        Fixture::TearDown();
    }
    template <class T> void SetGlobal(const char* name, T* object)
    {
        LuaBind::Stack<T*>::Push(m_Server->L(), object);
        lua_setglobal(m_Server->L(), name);
    }
    // Runs a chunk; its error message, or "" when it ran.
    std::string Run(const std::string& chunk)
    {
        lua_State* L = m_Server->L();
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    // A global as text (tostring's way).
    std::string Global(const char* name)
    {
        lua_State* L = m_Server->L();
        lua_getglobal(L, name);
        std::string out = luaL_tolstring(L, -1, nullptr);
        lua_pop(L, 2);
        return out;
    }

    std::unique_ptr<LuaBind::LuaServer> m_Server;
};

} // namespace TestCommon
