#pragma once
// A fresh engine, asset manager, audio library and sound player per test, over a temporary game
// folder: the bank index is a built-in resource, bank and media files lie in StaticAssets/Audio.

#include "orvia/assets/Assets.h"
#include "orvia/audio/AudioEngineDLL.h"
#include "orvia/audio/SoundPlayer.h"
#include "orvia/host/OrviaHelper.h"
#include "platform/audio/AudioSimulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace SoundTest
{

class SoundFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_Root = fs::temp_directory_path() / ("orvia-audio-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "game" / "Resources");
        fs::create_directories(m_Root / "game" / "StaticAssets" / "Audio");
        fs::create_directories(m_Root / "data");
        Orvia::Assets::ResetForTests();
        Engine::AssetBundle::Reset();
        Engine::Resources::Reset();
        Engine::FrameLoop::Reset();
        Engine::Application::SetGamePath((m_Root / "game").string());
        Engine::Application::SetPersistentDataPath((m_Root / "data").string());
        Engine::Resources::SetRoot((m_Root / "game" / "Resources").string());
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            std::lock_guard lock(m_LogMutex);
            if (level != Engine::LogLevel::Info)
                m_Problems.emplace_back(message);
            return true;
        });
        Orvia::OrviaHelper::ResetForTests();
        Tarvo::AudioSimulator::Get().Reset();
        Orvia::AudioEngineDLL::ResetForTests();
        Orvia::SoundPlayer::ResetForTests();
    }

    void TearDown() override
    {
        Orvia::SoundPlayer::ResetForTests();
        Tarvo::AudioSimulator::Get().Reset();
        Orvia::AudioEngineDLL::ResetForTests();
        Orvia::Assets::ResetForTests();
        Engine::AssetBundle::Reset();
        Engine::Resources::Reset();
        Orvia::OrviaHelper::ResetForTests();
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook(nullptr);
        std::filesystem::remove_all(m_Root);
    }

    static Tarvo::AudioSimulator& Sim() { return Tarvo::AudioSimulator::Get(); }

    std::string Static() const { return (m_Root / "game" / "StaticAssets").string(); }

    void Write(const std::string& relative, const std::string& content) const
    {
        auto path = m_Root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void WriteIndex(const std::string& text) const { Write("game/Resources/SoundAssets/SoundBanksInfo.asset", text); }
    void WriteBank(const std::string& name, const std::string& events) const
    {
        Write("game/StaticAssets/Audio/" + name + ".bnk", "tarvobank 1\n" + events);
    }

    // Banks Music (looping title and battle themes on 123.wem, a jingle) and UI (click, and a
    // pad that shares Music's ambience bank); started and mapped.
    void StartWithBanks()
    {
        WriteIndex("soundbanks 1\n"
                   "bank Music\nevent Play_Title\nevent Play_Battle\nevent Play_Rain\nmedia 123.wem\n"
                   "bank UI\nevent Play_Click\n");
        WriteBank("Music", "event Play_Title loop 123.wem\nevent Play_Battle loop\nevent Play_Rain loop\n");
        WriteBank("UI", "event Play_Click 0.1\n");
        Write("game/StaticAssets/Audio/123.wem", "media");
        Orvia::SoundPlayer::Startup();
        Orvia::SoundPlayer::InitBanks(false);
        Sim().ClearCalls();
    }

    std::vector<std::string> Problems()
    {
        std::lock_guard lock(m_LogMutex);
        return m_Problems;
    }
    int CountProblems(const std::string& part)
    {
        int n = 0;
        for (const std::string& p : Problems())
            n += p.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path m_Root;
    std::mutex m_LogMutex;
    std::vector<std::string> m_Problems;
};

} // namespace SoundTest
