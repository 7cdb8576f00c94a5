/*
 * Keeps one process-wide time state and derives every reading from NowMilliseconds. Until a valid
 * Sync that is the wall clock; afterwards it is the server time stored at Sync plus monotonic time
 * elapsed since. Clocks count microseconds, the stored server time milliseconds.
 */
#include "orvia/runtime/TimeHelper.h"

#include "orvia/reset/FrameworkReset.h"

#include "platform/engine/Log.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Orvia
{

namespace
{

// About 300,000 years either way: far beyond any server, well inside 64-bit milliseconds.
constexpr double kLimitSeconds = 1e13;

struct TimeState
{
    TimeHelper::Clock wall;
    TimeHelper::Clock monotonic;
    bool synced = false;
    int64_t remoteAtSyncMs = 0;
    int64_t monotonicAtSyncUs = 0;
};

int64_t SystemWall()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemMonotonic()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Built on first use, so it is ready whatever the order of static initialisation.
TimeState& S()
{
    static TimeState s_State{&SystemWall, &SystemMonotonic};
    return s_State;
}

// Division in C++ truncates toward zero, which would be wrong before 1970. For -1 and 1000,
// FloorDiv gives -1 and FloorMod gives 999. The divisor must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

} // namespace

void TimeHelper::Sync(double timestamp)
{
    // Must come before the conversion to int64_t, which is undefined for NaN or out-of-range
    // values. A refused timestamp leaves an earlier sync in force.
    if (!std::isfinite(timestamp) || std::fabs(timestamp) > kLimitSeconds)
    {
        Engine::Log::Warning("TimeHelper.Sync: ignored the timestamp " + std::to_string(timestamp));
        return;
    }
    TimeState& s = S();
    s.synced = true;
    s.remoteAtSyncMs = int64_t(std::floor(timestamp * 1000.0));
    s.monotonicAtSyncUs = s.monotonic();
}

bool TimeHelper::IsSynced() { return S().synced; }

int64_t TimeHelper::NowMilliseconds()
{
    TimeState& s = S();
    if (!s.synced)
        return FloorDiv(s.wall(), 1000);
    // With 5000 ms stored at Sync and 1500 us elapsed, the result is 5001.
    return s.remoteAtSyncMs + FloorDiv(s.monotonic() - s.monotonicAtSyncUs, 1000);
}

std::string TimeHelper::now()
{
    int64_t ms = NowMilliseconds();
    int64_t days = FloorDiv(ms, 86400000);
    int64_t inDay = FloorMod(ms, 86400000);
    // Civil date from days since the epoch (proleptic Gregorian).
    int64_t z = days + 719468;
    // Eras are 400 years of 146097 days, counted from 1 March. Day 0 gives z 719468, era 4, doe
    // 135080, yoe 369, doy 306 and mp 10, hence 1 January.
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // The computed year starts in March, so January and February belong to the next civil year:
    // 1969 becomes 1970 for day 0.
    y += m <= 2;
    // Room for the widest values the compiler can imagine, so the text is never cut.
    char text[160];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", (long long)y, (long long)m,
                  (long long)d, (long long)(inDay / 3600000), (long long)(inDay / 60000 % 60),
                  (long long)(inDay / 1000 % 60), (long long)(inDay % 1000));
    return text;
}

int32_t TimeHelper::timestamp()
{
    int64_t s = FloorDiv(NowMilliseconds(), 1000);
    if (s > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(s);
}

double TimeHelper::totalMilliseconds() { return double(NowMilliseconds()); }
double TimeHelper::totalSeconds() { return double(NowMilliseconds()) / 1000.0; }
double TimeHelper::totalMinutes() { return double(NowMilliseconds()) / 60000.0; }
double TimeHelper::totalHours() { return double(NowMilliseconds()) / 3600000.0; }
int TimeHelper::hours() { return int(FloorMod(FloorDiv(NowMilliseconds(), 3600000), 24)); }
int TimeHelper::minutes() { return int(FloorMod(FloorDiv(NowMilliseconds(), 60000), 60)); }
int TimeHelper::seconds() { return int(FloorMod(FloorDiv(NowMilliseconds(), 1000), 60)); }
int TimeHelper::milliseconds() { return int(FloorMod(NowMilliseconds(), 1000)); }

// An empty clock selects the system one. The sync state is kept, so set the monotonic clock before
// Sync: elapsed time is measured against a reading of the clock then in place.
void TimeHelper::SetClocksForTests(Clock wall, Clock monotonic)
{
    S().wall = wall ? std::move(wall) : Clock(&SystemWall);
    S().monotonic = monotonic ? std::move(monotonic) : Clock(&SystemMonotonic);
}

void TimeHelper::ResetForTests() { S() = TimeState{&SystemWall, &SystemMonotonic}; }

ORVIA_RESET_STEP(TimeHelper, &TimeHelper::ResetForTests)

} // namespace Orvia
