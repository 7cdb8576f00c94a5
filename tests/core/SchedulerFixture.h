#pragma once
// A clean scheduler and clock for each test, frames driven by hand, and the error log captured.
// The scheduler's first use puts its module on the framework object; each test ends on a fresh
// engine, so that object goes with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvia/core/Scheduler.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Orvia::Testing
{

class SchedulerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Time::Reset();
        FrameworkReset::Run();
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            if (level == Engine::LogLevel::Error)
                m_Errors.emplace_back(message);
            return true;
        });
    }

    void TearDown() override
    {
        FrameworkReset::Run();
        Engine::Log::SetHook(nullptr);
        Engine::FrameLoop::Reset();
    }

    // One frame: the clock moves by dt of real time, then the scheduler's pass runs.
    static void Frame(double dt = 1.0 / 60)
    {
        Engine::Time::AdvanceFrame(dt);
        Scheduler::OnFrame();
    }

    const std::vector<std::string>& Errors() const { return m_Errors; }

private:
    std::vector<std::string> m_Errors;
};

} // namespace Orvia::Testing
