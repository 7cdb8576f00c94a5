/*
 * Holds the initialised flag and a process-wide clock that reads either engine time, rounded to
 * milliseconds, or a value set by hand. Setting a time switches to manual mode, where the clock
 * stands still between calls.
 */
#include "platform/character/Sdk.h"

#include "platform/engine/Time.h"

#include <cmath>

namespace CharSdk
{

namespace
{
bool s_Initialised = false;
bool s_ManualTime = false;
int64_t s_UserTime = 0;
} // namespace

void Sdk::Init() { s_Initialised = true; }
bool Sdk::IsInitialised() { return s_Initialised; }

void Sdk::Dispose()
{
    // Also drops a manual time, so it cannot leak into the next use.
    s_Initialised = false;
    UseEngineTime();
}

int64_t Sdk::GetUserTimeMSec()
{
    if (s_ManualTime)
        return s_UserTime;
    return static_cast<int64_t>(std::llround(Engine::Time::GetTime() * 1000.0));
}

void Sdk::SetUserTimeMSec(int64_t ms)
{
    s_ManualTime = true;
    s_UserTime = ms;
}

void Sdk::UseEngineTime()
{
    s_ManualTime = false;
    s_UserTime = 0;
}

} // namespace CharSdk
