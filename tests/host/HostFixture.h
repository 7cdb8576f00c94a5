#pragma once
// A fresh engine and framework per test: a temporary game folder (Resources/, StaticAssets/)
// and persistent data folder, the log captured, the script host, helper and scheduler reset.

#include "orvia/host/Main.h"
#include "orvia/host/NovelDebug.h"
#include "orvia/host/OrviaHelper.h"
#include "orvia/host/OrviaLua.h"
#include "orvia/runtime/Scheduler.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace HostTest
{

class HostFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_Root = fs::temp_directory_path() /
                 ("orvia-host-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "game" / "Resources");
        fs::create_directories(m_Root / "game" / "StaticAssets");
        fs::create_directories(m_Root / "data");

        Orvia::OrviaLua::ShutdownForTests();
        Orvia::Scheduler::RemoveAll();
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
        Engine::Application::SetGamePath((m_Root / "game").string());
        Engine::Application::SetPersistentDataPath((m_Root / "data").string());
        Engine::Resources::SetRoot((m_Root / "game" / "Resources").string());
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            m_Log.push_back({level, std::string(message)});
            return true;
        });
        Orvia::OrviaHelper::ResetForTests();
        Orvia::NovelDebug::ResetForTests();
        Orvia::Main::ResetForTests();
    }

    void TearDown() override
    {
        Orvia::OrviaLua::ShutdownForTests();
        Orvia::Scheduler::RemoveAll();
        Orvia::OrviaHelper::ResetForTests();
        Orvia::NovelDebug::ResetForTests();
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook(nullptr);
        std::filesystem::remove_all(m_Root);
    }

    std::string Data() const { return (m_Root / "data").string(); }
    std::string Game() const { return (m_Root / "game").string(); }

    // Writes a file below the temporary root ("data/assets/Lua/X.lua", "game/Resources/...").
    void Write(const std::string& relative, const std::string& content) const
    {
        auto path = m_Root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }

    int CountLog(Engine::LogLevel level, const std::string& part) const
    {
        int n = 0;
        for (auto& [l, m] : m_Log)
            if (l == level && m.find(part) != std::string::npos)
                ++n;
        return n;
    }

    std::filesystem::path m_Root;
    std::vector<std::pair<Engine::LogLevel, std::string>> m_Log;
};

} // namespace HostTest
