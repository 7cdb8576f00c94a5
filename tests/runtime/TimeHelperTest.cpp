/*
 * Checks how TimeHelper derives the current time, using two fake clocks that the fixture owns.
 * Before a sync the wall clock is reported; after Sync the result is the given server time plus
 * the time elapsed on the monotonic clock. Tests move both clocks with Pass, or change the wall
 * clock alone to show that it no longer matters.
 */
#include "orvia/runtime/TimeHelper.h"

#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace AssetsTest
{
namespace
{

using Orvia::TimeHelper;

class TimeHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Orvia::FrameworkReset::Run();
        // The lambdas read the members at each call, so a test moves time just by changing them.
        TimeHelper::SetClocksForTests([this] { return m_Wall; }, [this] { return m_Mono; });
    }
    // The reset sets the scheduler up again on a fresh framework object; the engine lets it go.
    void TearDown() override
    {
        Orvia::FrameworkReset::Run();
        Engine::FrameLoop::Reset();
    }
    void Pass(double seconds)
    {
        m_Wall += int64_t(seconds * 1e6);
        m_Mono += int64_t(seconds * 1e6);
    }
    // The last six digits are a quarter of a second, which is the .250 expected in the formatted
    // time.
    int64_t m_Wall = 1'700'000'000'250'000; // microseconds since the epoch
    int64_t m_Mono = 42'000'000;
};

TEST_F(TimeHelperTest, DeviceTimeBeforeTheFirstSync)
{
    EXPECT_FALSE(TimeHelper::IsSynced());
    EXPECT_EQ(TimeHelper::timestamp(), 1'700'000'000);
    EXPECT_DOUBLE_EQ(TimeHelper::totalMilliseconds(), 1'700'000'000'250.0);
    EXPECT_EQ(TimeHelper::now(), "2023-11-14T22:13:20.250Z");
}

TEST_F(TimeHelperTest, ServerTimePlusElapsedTime)
{
    const double T = 1'800'000'000;
    TimeHelper::Sync(T + 0.5);
    Pass(2);
    EXPECT_EQ(TimeHelper::timestamp(), int32_t(T) + 2);
    EXPECT_NEAR(TimeHelper::totalSeconds(), T + 2.5, 1e-3);

    // 25 hours is 01:00 on the second day: hours() gives the hour of the day, 1, while
    // totalHours() keeps counting from 25.
    TimeHelper::Sync(25 * 3600);
    EXPECT_EQ(TimeHelper::hours(), 1);
    EXPECT_EQ(TimeHelper::minutes(), 0);
    EXPECT_EQ(TimeHelper::now(), "1970-01-02T01:00:00.000Z");
    Pass(61.25);
    EXPECT_EQ(TimeHelper::minutes(), 1);
    EXPECT_EQ(TimeHelper::seconds(), 1);
    EXPECT_EQ(TimeHelper::milliseconds(), 250);
    EXPECT_NEAR(TimeHelper::totalHours(), 25 + 61.25 / 3600, 1e-9);
}

TEST_F(TimeHelperTest, TheDeviceClockDoesNotMoveServerTime)
{
    TimeHelper::Sync(1000);
    m_Wall += 3600 * 1'000'000LL; // the user sets the clock an hour ahead
    Pass(1);
    EXPECT_EQ(TimeHelper::timestamp(), 1001);
}

TEST_F(TimeHelperTest, NonFiniteAndAbsurdTimestampsAreIgnored)
{
    TimeHelper::Sync(5000);
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300})
    {
        TimeHelper::Sync(bad);
        EXPECT_EQ(TimeHelper::timestamp(), 5000) << bad;
    }
    // -1.5 s rounds down to -2, not towards zero to -1. It lies just before midnight of the epoch,
    // hence hour 23.
    TimeHelper::Sync(-1.5);
    EXPECT_EQ(TimeHelper::timestamp(), -2) << "rounded down";
    EXPECT_EQ(TimeHelper::hours(), 23);
    // 3e9 exceeds the int32_t maximum of 2147483647, so only timestamp() is held there;
    // totalSeconds() keeps the full value.
    TimeHelper::Sync(3e9);
    EXPECT_EQ(TimeHelper::timestamp(), std::numeric_limits<int32_t>::max()) << "held at the limit after 2038";
    EXPECT_NEAR(TimeHelper::totalSeconds(), 3e9, 1e-3);
}

} // namespace
} // namespace AssetsTest
