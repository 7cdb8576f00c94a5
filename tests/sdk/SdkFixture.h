#pragma once
// A fresh engine, Java side and SDK bridge per test, the log captured, the settings store in a
// folder of the test's own. Answers of the simulated SDK arrive with Deliver() (one frame).

#include "orvia/reset/FrameworkReset.h"
#include "orvia/sdk/OrviaSDK.h"
#include "orvia/sdk/OrviaSDKUtil.h"
#include "orvia/sdk/SocialTools.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "platform/java/JavaVM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class SdkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            m_Log.push_back({level, std::string(message)});
            return true;
        });
        m_Settings = fs::temp_directory_path() / ("orvia-sdk-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Settings);
        Engine::SettingsStore::SetFolder(m_Settings.string());
        Java::JavaVM::Reset();
        ResetBridges();
    }
    void TearDown() override
    {
        ResetBridges();
        Java::JavaVM::Reset();
        Engine::FrameLoop::Reset();
        Engine::SettingsStore::DeleteAll();
        std::filesystem::remove_all(m_Settings);
        Engine::Log::SetHook(nullptr);
    }
    static void ResetBridges() { Orvia::FrameworkReset::Run(); }

    // The answers sent so far reach the receiver.
    static void Deliver() { Engine::FrameLoop::RunFrame(); }

    std::vector<std::string> Logged(Engine::LogLevel level) const
    {
        std::vector<std::string> out;
        for (const auto& [l, m] : m_Log)
            if (l == level)
                out.push_back(m);
        return out;
    }
    // Every logged line, one per line (to look for what must not be there).
    std::string AllLogged() const
    {
        std::string out;
        for (const auto& entry : m_Log)
            out += entry.second + "\n";
        return out;
    }

    std::vector<std::pair<Engine::LogLevel, std::string>> m_Log;
    std::filesystem::path m_Settings;
};
