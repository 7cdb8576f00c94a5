#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

#include <chrono>

namespace Engine
{

namespace
{
const auto s_Start = std::chrono::steady_clock::now();
}

double Time::GetRealtimeSinceStartup()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

void Time::AdvanceFrame(double unscaledDelta)
{
    // Written as a negation so that NaN fails it too; one NaN would stay in the running sums for
    // good.
    if (!(unscaledDelta > 0.0))
        unscaledDelta = 0.0;
    s_UnscaledDeltaTime = static_cast<float>(unscaledDelta);
    s_DeltaTime = static_cast<float>(unscaledDelta * s_TimeScale);
    s_UnscaledTime += unscaledDelta;
    s_Time += unscaledDelta * s_TimeScale;
    ++s_FrameCount;
}

void Time::Reset()
{
    s_Time = s_UnscaledTime = 0.0;
    s_DeltaTime = s_UnscaledDeltaTime = 0.0f;
    s_TimeScale = 1.0f;
    s_FrameCount = 0;
    s_FixedDeltaTime = kDefaultFixedDeltaTime;
    s_MaximumDeltaTime = 1.0f / 3.0f;
    s_FixedTime = s_FixedOwed = 0.0;
}

void Time::SetFixedDeltaTime(float seconds)
{
    if (std::isfinite(seconds))
        s_FixedDeltaTime = std::max(seconds, 0.0001f);
}

void Time::SetMaximumDeltaTime(float seconds)
{
    if (std::isfinite(seconds))
        s_MaximumDeltaTime = std::max(seconds, 0.0001f);
}

int Time::DueFixedSteps()
{
    s_FixedOwed += std::min(double(s_DeltaTime), double(s_MaximumDeltaTime));
    // A step due within rounding error of the frame's end runs now: frames of 1/50 s with steps
    // of 1/50 s must give one step each, not drift into a missed step.
    double step = s_FixedDeltaTime;
    int due = int(std::floor((s_FixedOwed + 1e-9) / step));
    s_FixedOwed = std::max(0.0, s_FixedOwed - due * step);
    return due;
}

} // namespace Engine
