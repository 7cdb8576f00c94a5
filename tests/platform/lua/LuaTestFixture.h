/*
 * Gives script tests a server whose surroundings are held in memory. SetUp records log messages in
 * m_Log and serves modules from m_Files, and the server starts with no registrations. A test then
 * calls Register to install host functions, runs snippets through Run or Fail, and reads the log
 * back through Messages.
 */
#pragma once
// A server with a logged-message recorder and helpers to run script snippets.

#include "platform/engine/Log.h"
#include "platform/lua/LuaServer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class LuaTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            m_Log.push_back({level, std::string(message)});
            return true;
        });
        m_Server = std::make_unique<LuaBind::LuaServer>();
        m_Server->SetRegistrations({});
        m_Server->SetLoader([this](const std::string& name) {
            auto it = m_Files.find(name);
            if (it == m_Files.end())
                throw std::runtime_error("Can't find " + name);
            return std::vector<uint8_t>(it->second.begin(), it->second.end());
        });
    }
    void TearDown() override
    {
        // The server goes first, so that messages it logs while closing still reach a live
        // recorder. The hook captures this and must be removed before the fixture is gone.
        m_Server.reset();
        Engine::Log::SetHook(nullptr);
    }

    // Registers now (as Init would over a few ticks).
    void Register(LuaBind::RegisterFunction function)
    {
        // Replaces the earlier list, so functions needed together must come from one
        // RegisterFunction.
        m_Server->SetRegistrations({function});
        m_Server->Init({}, {});
        m_Server->Tick(0.0f);
        ASSERT_TRUE(m_Server->IsReady());
    }

    const LuaBind::LuaState& G() const { return m_Server->State(); }
    // The chunk name has no "@", so errors show it as [string "test"].
    LuaBind::LuaValue Run(const std::string& code) { return G().doString(code, "test"); }
    // The error message of a chunk that must fail.
    std::string Fail(const std::string& code)
    {
        try
        {
            Run(code);
        }
        catch (const LuaBind::LuaException& e)
        {
            return e.what();
        }
        // Reached when the chunk ran without an error. An exception that is not a LuaException
        // passes through to the caller.
        ADD_FAILURE() << "no error from: " << code;
        return {};
    }
    std::vector<std::string> Messages(Engine::LogLevel level) const
    {
        std::vector<std::string> out;
        for (const auto& [l, m] : m_Log)
            if (l == level)
                out.push_back(m);
        return out;
    }

    std::unique_ptr<LuaBind::LuaServer> m_Server;
    std::map<std::string, std::string> m_Files;
    std::vector<std::pair<Engine::LogLevel, std::string>> m_Log;
};

// On failure the haystack is evaluated again for the message, so a Fail(...) argument runs its
// chunk twice.
#define EXPECT_CONTAINS(haystack, needle) EXPECT_NE(std::string(haystack).find(needle), std::string::npos) << (haystack)
