#pragma once
// A fresh engine and framework per test with a temporary game folder, persistent data folder
// and source-asset folder; Pack() runs the packer into StaticAssets and returns the stored-file
// list for Assets::Initialize.

#include "apps/pack/Packer.h"
#include "orvia/assets/Assets.h"
#include "orvia/host/OrviaHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace AssetsTest
{

class AssetsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_Root = fs::temp_directory_path() / ("orvia-assets-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "game" / "Resources");
        fs::create_directories(m_Root / "game" / "StaticAssets");
        fs::create_directories(m_Root / "data");
        fs::create_directories(m_Root / "src");
        Orvia::Assets::ResetForTests();
        Engine::AssetBundle::Reset();
        Engine::SceneManager::Reset();
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
        Engine::Random::InitState(7);
        Engine::Application::SetGamePath((m_Root / "game").string());
        Engine::Application::SetPersistentDataPath((m_Root / "data").string());
        Engine::Resources::SetRoot((m_Root / "game" / "Resources").string());
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            m_Log.push_back({level, std::string(message)});
            return true;
        });
        Orvia::OrviaHelper::ResetForTests();
    }

    void TearDown() override
    {
        Orvia::Assets::ResetForTests();
        Engine::AssetBundle::Reset();
        Engine::SceneManager::Reset();
        Orvia::OrviaHelper::ResetForTests();
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook(nullptr);
        std::filesystem::remove_all(m_Root);
    }

    std::string Root() const { return m_Root.string(); }
    std::string Data() const { return (m_Root / "data").string(); }
    std::string Game() const { return (m_Root / "game").string(); }
    std::string Static() const { return (m_Root / "game" / "StaticAssets").string(); }

    void Write(const std::string& relative, const std::string& content) const
    {
        auto path = m_Root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(m_Root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Packs src/ into game/StaticAssets/; the flat stored-file list.
    std::vector<std::string> Pack(const Orvia::Packer::Options& options = {})
    {
        Orvia::Packer::Result result;
        std::string error;
        EXPECT_TRUE(Orvia::Packer::Pack((m_Root / "src").string(), Static(), options, result, error)) << error;
        std::vector<std::string> flat;
        for (auto& [logical, stored] : result.storedFiles)
        {
            flat.push_back(logical);
            flat.push_back(stored);
        }
        return flat;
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

} // namespace AssetsTest
