/*
 * Advances static frame clocks shared by the whole process, adding each delta once as it is and
 * once multiplied by the time scale.
 */
#include "platform/engine/Time.h"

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
}

} // namespace Engine
