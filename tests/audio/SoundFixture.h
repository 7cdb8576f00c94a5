#pragma once
// A fresh engine, asset manager, audio library and sound player per test, over a temporary game
// folder: the bank index is a built-in resource, bank and media files lie in StaticAssets/Audio.

#include "orvia/assets/Assets.h"
#include "orvia/audio/AudioEngineDLL.h"
#include "orvia/audio/SoundPlayer.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/audio/AudioSimulator.h"
#include "platform/engine/AssetBundle.h"
#include "tests/common/GameFolderFixture.h"
#include "tests/platform/audio/TestSounds.h"

#include <filesystem>
#include <string>
#include <vector>

namespace SoundTest
{

// The library's thread logs only while a test waits for it (WaitForAsyncLoads), so the captured
// log is never written and read at once.
class SoundFixture : public OrviaTest::GameFolderFixture
{
protected:
    void SetUp() override
    {
        MakeGameFolder("orvia-audio-", {"game/StaticAssets/Audio"});
        Engine::AssetBundle::Reset();
        Engine::Resources::Reset();
        StartEngine();
        Tarvo::AudioSimulator::Get().Reset();
        Orvia::FrameworkReset::Run();
    }

    void TearDown() override
    {
        Orvia::FrameworkReset::Run();
        Tarvo::AudioSimulator::Get().Reset();
        Engine::AssetBundle::Reset();
        Engine::Resources::Reset();
        StopEngine();
    }

    static Tarvo::AudioSimulator& Sim() { return Tarvo::AudioSimulator::Get(); }

    std::string Static() const { return (m_Root / "game" / "StaticAssets").string(); }

    void WriteIndex(const std::string& text) const { Write("game/Resources/SoundAssets/SoundBanksInfo.asset", text); }
    void WriteBank(const std::string& name, const std::string& events) const
    {
        Write("game/StaticAssets/Audio/" + name + ".bnk", "tarvobank 1\n" + events);
    }

    // Bank Music (looping title music on 123.wem, battle music and rain ambience) and bank UI (a
    // 0.1 s click); the player started and the banks mapped.
    void StartWithBanks()
    {
        WriteIndex("soundbanks 1\n"
                   "bank Music\nevent Play_Title\nevent Play_Battle\nevent Play_Rain\nmedia 123.wem\n"
                   "bank UI\nevent Play_Click\n");
        WriteBank("Music", "event Play_Title loop 123.wem\nevent Play_Battle loop\nevent Play_Rain loop\n");
        WriteBank("UI", "event Play_Click 0.1\n");
        Write("game/StaticAssets/Audio/123.wem", TestSounds::Sine(0.5));
        Orvia::SoundPlayer::Startup();
        Orvia::SoundPlayer::InitBanks(false);
        Sim().ClearCalls();
    }

    // Warnings and errors, in order.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> problems;
        for (auto& [level, message] : m_Log)
            if (level != Engine::LogLevel::Info)
                problems.push_back(message);
        return problems;
    }
    int CountProblems(const std::string& part) const
    {
        return CountLog(Engine::LogLevel::Warning, part) + CountLog(Engine::LogLevel::Error, part);
    }
};

} // namespace SoundTest
