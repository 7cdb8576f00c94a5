#pragma once
// The current time as the game server sees it. Before the first Sync it is the device's UTC
// clock; after Sync(serverSeconds) it is that server time plus the time elapsed since, measured
// on a monotonic clock, so that changing the device's clock does not move it. A non-finite or
// absurd timestamp is ignored (logged). Script name "Orvia.TimeHelper".

#include <cstdint>
#include <functional>
#include <string>

namespace Orvia
{

class TimeHelper
{
public:
    static void Sync(double timestamp);
    static bool IsSynced();

    // Milliseconds since 1970-01-01 00:00:00 UTC.
    static int64_t NowMilliseconds();
    // ISO 8601 in UTC with milliseconds ("2026-12-23T01:49:42.123Z").
    static std::string now();
    // Whole seconds, rounded down; held at the 32-bit limits beyond them (after January 2038).
    static int32_t timestamp();
    static double totalSeconds();
    static double totalMinutes();
    static double totalHours();
    static double totalMilliseconds();
    static int hours();
    static int minutes();
    static int seconds();
    static int milliseconds();

    // Tests: clocks in microseconds (wall: since the epoch; monotonic: any origin).
    using Clock = std::function<int64_t()>;
    static void SetClocksForTests(Clock wall, Clock monotonic);
    static void ResetForTests();
};

} // namespace Orvia
