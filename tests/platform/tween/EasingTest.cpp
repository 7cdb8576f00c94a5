/*
 * Checks the easing functions against values worked out separately, then the rules that hold for
 * all of them: start at 0, end at 1, clamp the time, refuse unknown numbers. The table pairs an
 * ease and a time with the expected result, and one loop evaluates it with default parameters. A
 * further test passes explicit parameters to show how overshoot, period and flash count change the
 * curve.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using TweenEngine::Ease;
using TweenEngine::Easing;

namespace
{
// The time is a float, as Evaluate takes it, while the expectation is a double so that it adds no
// rounding of its own. With three flashes each leg lasts 1/3, so 1/6 is halfway along the first:
// Flash gives 0.5 there and FlashIn, squaring it, 0.25.
struct Point
{
    Ease ease;
    float t;
    double expected; // worked out by hand from the textbook formula
};

// Values at fixed points from the usual easing equations, computed independently of the code.
const Point kPoints[] = {
    {Ease::Linear, 0.3f, 0.3},
    {Ease::SineIn, 0.5f, 1.0 - std::cos(M_PI / 4.0)}, // 0.29289
    {Ease::SineOut, 0.5f, std::sin(M_PI / 4.0)},      // 0.70711
    {Ease::SineInOut, 0.25f, (1.0 - std::cos(M_PI / 4.0)) / 2.0},
    {Ease::QuadIn, 0.5f, 0.25},
    {Ease::QuadOut, 0.5f, 0.75},
    {Ease::QuadInOut, 0.25f, 0.125},
    {Ease::QuadInOut, 0.75f, 0.875},
    {Ease::CubicIn, 0.5f, 0.125},
    {Ease::CubicOut, 0.5f, 0.875},
    {Ease::CubicInOut, 0.25f, 0.0625},
    {Ease::QuartIn, 0.5f, 0.0625},
    {Ease::QuartOut, 0.5f, 0.9375},
    {Ease::QuartInOut, 0.75f, 0.96875},
    {Ease::QuintIn, 0.5f, 0.03125},
    {Ease::QuintOut, 0.5f, 0.96875},
    {Ease::QuintInOut, 0.25f, 0.015625},
    {Ease::ExpoIn, 0.5f, 0.03125},      // 2^(10*0.5-10)
    {Ease::ExpoOut, 0.5f, 0.96875},     // 1-2^-5
    {Ease::ExpoInOut, 0.25f, 0.015625}, // 2^(20*0.25-10)/2
    {Ease::CircIn, 0.5f, 1.0 - std::sqrt(0.75)},
    {Ease::CircOut, 0.5f, std::sqrt(0.75)},
    {Ease::CircInOut, 0.25f, (1.0 - std::sqrt(0.75)) / 2.0},
    {Ease::BackIn, 0.5f, 0.125 * 2.70158 - 0.25 * 1.70158}, // -0.0876975
    {Ease::BackOut, 0.5f, 1.0 - 0.125 * 2.70158 + 0.25 * 1.70158},
    {Ease::BackInOut, 0.25f, 0.5 * (0.25 * (3.5949095 * 0.5 - 2.5949095))},
    {Ease::ElasticIn, 0.5f, -0.015625}, // -(2^-5 * sin((-0.5-0.075)*2pi/0.3)) = -(1/32 * 0.5)
    {Ease::ElasticOut, 0.5f, 1.015625}, // 2^-5 * sin((0.5-0.075)*2pi/0.3) + 1
    {Ease::ElasticInOut, 0.25f, -0.5 * 0.03125 * std::sin((-0.5 - 0.1125) * 2.0 * M_PI / 0.45)},
    {Ease::BounceOut, 0.5f, 0.765625}, // 7.5625*(0.5-1.5/2.75)^2 + 0.75
    {Ease::BounceOut, 0.2f, 7.5625 * 0.04},
    {Ease::BounceIn, 0.5f, 0.234375},
    {Ease::BounceInOut, 0.25f, (1.0 - 0.765625) / 2.0},
    {Ease::BounceInOut, 0.75f, (1.0 + 0.765625) / 2.0},
    // Flash: three flashes by default, start -> end -> start -> end.
    {Ease::Flash, 1.0f / 6.0f, 0.5},
    {Ease::Flash, 0.5f, 0.5},
    {Ease::Flash, 2.0f / 3.0f, 0.0},
    {Ease::FlashIn, 1.0f / 6.0f, 0.25},
    {Ease::FlashOut, 1.0f / 6.0f, 0.75},
    {Ease::FlashInOut, 1.0f / 12.0f, 0.125},
};
} // namespace

// The tolerance of 2e-5 absorbs float rounding but is far smaller than the gap between
// neighbouring curves. The ease name and time are printed because the loop would otherwise hide
// which entry failed.
TEST(Easing, MatchesTheFormulasAtFixedPoints)
{
    for (const Point& p : kPoints)
        EXPECT_NEAR(Easing::Evaluate(p.ease, p.t), p.expected, 2e-5) << Easing::Name(p.ease) << " at " << p.t;
}

TEST(Easing, EveryEaseStartsAtZeroAndEndsAtOne)
{
    // Walks the whole numeric range, so an ease added within these bounds is covered without
    // touching the test.
    for (int e = TweenEngine::kFirstEase; e <= TweenEngine::kLastEase; ++e)
    {
        Ease ease = Easing::FromInt(e);
        // Elastic, Back and the like leave the range from 0 to 1 on the way, but must still meet
        // both ends.
        EXPECT_NEAR(Easing::Evaluate(ease, 0.0f), 0.0, 1e-6) << Easing::Name(ease);
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f), 1.0, 1e-6) << Easing::Name(ease);
        // Out of range and NaN times are clamped.
        EXPECT_NEAR(Easing::Evaluate(ease, -3.0f), 0.0, 1e-6) << Easing::Name(ease);
        EXPECT_NEAR(Easing::Evaluate(ease, 7.0f), 1.0, 1e-6) << Easing::Name(ease);
        // NaN fails every ordered comparison, so a simple clamp could let it through; it has to
        // count as time 0.
        EXPECT_NEAR(Easing::Evaluate(ease, std::nanf("")), 0.0, 1e-6) << Easing::Name(ease);
    }
}

// BackIn is t^3 * (s + 1) - t^2 * s, which leaves 0.125 at t = 0.5 when s is 0. In the elastic
// case the sine of -0.75 turns is 1, so -0.03125 is expected.
TEST(Easing, ParametersShapeBackElasticAndFlash)
{
    // Back with overshoot 0 is a plain cubic.
    EXPECT_NEAR(Easing::Evaluate(Ease::BackIn, 0.5f, 0.0f), 0.125, 1e-6);
    // Elastic with a larger period: -(2^-5 * sin((-0.5 - 0.25) * 2pi)) = -(1/32 * 1)... with s = p/4.
    EXPECT_NEAR(Easing::Evaluate(Ease::ElasticIn, 0.5f, 1.0f, 1.0f), -0.03125 * std::sin((-0.5 - 0.25) * 2.0 * M_PI),
                1e-6);
    // An even number of flashes ends on the start value.
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 1.0f, 2.0f), 0.0, 1e-6);
    // Two flashes go to the end value and back, so the halfway time is the peak.
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.5f, 2.0f), 1.0, 1e-6);
    // One flash is a single straight leg, the same as Linear.
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.5f, 1.0f), 0.5, 1e-6);
}

TEST(Easing, UnknownNumbersAreRefused)
{
    // 0 and 36 lie just outside the accepted numbers, so 36 has to change here if an ease ever
    // takes it.
    for (int bad : {0, -1, 36, 1000})
    {
        EXPECT_FALSE(Easing::IsValid(bad));
        EXPECT_THROW(Easing::FromInt(bad), std::invalid_argument) << bad;
    }
    // Pins a number to its ease, so reordering the enum makes this fail.
    EXPECT_EQ(Easing::FromInt(6), Ease::QuadOut);
    // STREQ compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(Easing::Name(Ease::FlashInOut), "FlashInOut");
}
