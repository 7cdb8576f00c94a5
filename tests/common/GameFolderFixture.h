#pragma once
// The part that fixtures over a whole game share: a temporary root per test holding a game folder
// (game/Resources, game/StaticAssets) and a persistent data folder (data), the engine pointed at
// them on a fresh frame loop with a fixed step, and the log captured. A derived fixture resets
// its own services around StartEngine and StopEngine.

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

namespace OrviaTest
{

class GameFolderFixture : public ::testing::Test
{
protected:
    // A fresh root named after the process and the test ("<prefix><pid>-<test>"), with the game
    // and data folders and any extra folders below it.
    void MakeGameFolder(const std::string& prefix, const std::vector<std::string>& extraFolders = {})
    {
        namespace fs = std::filesystem;
        m_Root = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "game" / "Resources");
        fs::create_directories(m_Root / "game" / "StaticAssets");
        fs::create_directories(m_Root / "data");
        for (const std::string& folder : extraFolders)
            fs::create_directories(m_Root / folder);
    }

    // A fresh frame loop (0.1 s fixed step) on the game folder, the log captured.
    void StartEngine()
    {
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
        Engine::Application::SetGamePath(Game());
        Engine::Application::SetPersistentDataPath(Data());
        Engine::Resources::SetRoot((m_Root / "game" / "Resources").string());
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            m_Log.push_back({level, std::string(message)});
            return true;
        });
    }

    // A fresh frame loop again, the log released and the root removed.
    void StopEngine()
    {
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook(nullptr);
        std::filesystem::remove_all(m_Root);
    }

    std::string Root() const { return m_Root.string(); }
    std::string Data() const { return (m_Root / "data").string(); }
    std::string Game() const { return (m_Root / "game").string(); }

    // Writes a file below the root ("data/assets/Lua/X.lua", "game/Resources/...").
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

    // Logged messages of that level containing `part`.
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

} // namespace OrviaTest
