/*
 * Turns a time fraction into a value fraction for a chosen ease. Evaluate first clamps the time to
 * 0..1, then either computes the curve in place or hands over to a helper for the power, bounce,
 * elastic and flash families. The optional parameters arrive as NaN when unset, and the branch or
 * helper that uses one swaps in its own default. There is no stored state, so calls can come in
 * any order. FromInt and Name convert between eases, their numbers and their texts.
 */
#include "platform/tween/Easing.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace TweenEngine
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Multiplies t by itself n - 1 times, so n must be at least 1; an n of 0 would give t, not 1.
float PowIn(float t, int n)
{
    float r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}
float PowOut(float t, int n) { return 1.0f - PowIn(1.0f - t, n); }
// Two half-size curves joined at 0.5, the second being the first turned by 180 degrees. With n =
// 2, t = 0.25 gives 0.5 * 0.5 * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float PowInOut(float t, int n)
{
    if (t < 0.5f)
        return PowIn(2.0f * t, n) * 0.5f;
    return 1.0f - PowIn(2.0f - 2.0f * t, n) * 0.5f;
}

// Four parabolas of the same steepness. As n equals d * d, the first reaches exactly 1 at t = 1/d,
// and each later one is centred between its bounds and raised so that it meets 1 at both. For t =
// 0.5 the second applies: t becomes about -0.04545, and n * t * t + 0.75 is 0.765625. Changing one
// constant alone opens a step between the arcs.
float BounceOut(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Amplitude a and phase shift s of the elastic curves for period p.
void ElasticShape(float amplitude, float period, float& a, float& s)
{
    // asin(1 / a) has no real result for a below 1, so such amplitudes count as 1. A quarter
    // period is what the formula below would give for a = 1, because asin(1) is a quarter turn.
    if (std::isnan(amplitude) || amplitude < 1.0f)
    {
        a = 1.0f;
        s = period / 4.0f;
    }
    else
    {
        a = amplitude;
        // This shift makes a * sin(s * 2pi / p) equal 1, so a larger amplitude still meets the end
        // values.
        s = period / kTwoPi * std::asin(1.0f / a);
    }
}

float ElasticIn(float t, float amplitude, float period)
{
    // The ends are returned directly because the decay factor does not vanish there: exp2(-10) is
    // about 0.001, which would leave the curve slightly off 0.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    // The period is a divisor, so zero and negative values fall back to the default as well. NaN
    // needs its own test, since it compares false with everything.
    float p = std::isnan(period) || period <= 0.0f ? 0.3f : period;
    float a, s;
    ElasticShape(amplitude, p, a, s);
    t -= 1.0f;
    return -(a * std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / p));
}

float ElasticOut(float t, float amplitude, float period)
{
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    float p = std::isnan(period) || period <= 0.0f ? 0.3f : period;
    float a, s;
    ElasticShape(amplitude, p, a, s);
    return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

float ElasticInOut(float t, float amplitude, float period)
{
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    float p = std::isnan(period) || period <= 0.0f ? 0.3f * 1.5f : period;
    float a, s;
    ElasticShape(amplitude, p, a, s);
    // Maps 0..1 to -1..1, so that the sign picks the half: growing swings before the middle,
    // fading ones after it. At t = 0 the second formula gives -1 * 0.5 + 1 = 0.5, the midpoint.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f)
        return -0.5f * (a * std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / p));
    return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

// Splits the time into equal runs, even ones rising and odd ones falling, with `shape` easing the
// position within a run. With 3 flashes and t = 0.4, steps is 1.2, so run 1 is at u = 0.2 and the
// linear shape gives 1 - 0.2 = 0.8.
float Flash(float t, float flashesParam, int shape)
{
    // The bounds are applied before rounding, so that a huge or infinite count still fits an int.
    int flashes = std::isnan(flashesParam)
                      ? Easing::kDefaultFlashes
                      : static_cast<int>(std::lround(std::fmin(std::fmax(flashesParam, 1.0f), 10000.0f)));
    if (flashes < 1)
        flashes = 1;
    float steps = t * static_cast<float>(flashes);
    int step = static_cast<int>(steps);
    // At t = 1 the step equals the count. Staying in the last run makes u = 1, which ends on 1 for
    // an odd count and on 0 for an even one.
    if (step >= flashes)
        step = flashes - 1;
    float u = steps - static_cast<float>(step);
    float v;
    switch (shape)
    {
    case 1:
        v = u * u;
        break;
    case 2:
        v = u * (2.0f - u);
        break;
    case 3:
        v = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        break;
    default:
        v = u;
        break;
    }
    return (step % 2 == 0) ? v : 1.0f - v;
}
} // namespace

float Easing::Evaluate(Ease ease, float t, float o, float period)
{
    // Written as a negated test because NaN fails every comparison; `t <= 0` would let it through.
    // The clamp also protects the square roots below, which would get negative input for t above
    // 1.
    if (!(t > 0.0f))
        t = 0.0f; // NaN too
    else if (t > 1.0f)
        t = 1.0f;
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::SineIn:
        return 1.0f - std::cos(t * kHalfPi);
    case Ease::SineOut:
        return std::sin(t * kHalfPi);
    case Ease::SineInOut:
        return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::QuadIn:
        return PowIn(t, 2);
    case Ease::QuadOut:
        return PowOut(t, 2);
    case Ease::QuadInOut:
        return PowInOut(t, 2);
    case Ease::CubicIn:
        return PowIn(t, 3);
    case Ease::CubicOut:
        return PowOut(t, 3);
    case Ease::CubicInOut:
        return PowInOut(t, 3);
    case Ease::QuartIn:
        return PowIn(t, 4);
    case Ease::QuartOut:
        return PowOut(t, 4);
    case Ease::QuartInOut:
        return PowInOut(t, 4);
    case Ease::QuintIn:
        return PowIn(t, 5);
    case Ease::QuintOut:
        return PowOut(t, 5);
    case Ease::QuintInOut:
        return PowInOut(t, 5);
    case Ease::ExpoIn:
        // exp2(-10) is not 0, so the start is a special case; ExpoOut has the same need at its
        // end.
        return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
    case Ease::ExpoOut:
        return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::ExpoInOut:
        if (t == 0.0f || t == 1.0f)
            return t;
        if (t < 0.5f)
            return 0.5f * std::exp2(20.0f * t - 10.0f);
        return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::CircIn:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::CircOut:
        return std::sqrt((2.0f - t) * t);
    case Ease::CircInOut:
        if (t < 0.5f)
            return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        return 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
    case Ease::ElasticIn:
        return ElasticIn(t, o, period);
    case Ease::ElasticOut:
        return ElasticOut(t, o, period);
    case Ease::ElasticInOut:
        return ElasticInOut(t, o, period);
    case Ease::BackIn:
    {
        float s = std::isnan(o) ? kDefaultOvershoot : o;
        // Goes below 0 before it rises: with the default overshoot, t = 0.5 gives 0.25 * (1.35079
        // - 1.70158), about -0.088. Setters behind a tween must therefore accept values outside
        // the start and end.
        return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::BackOut:
    {
        float s = std::isnan(o) ? kDefaultOvershoot : o;
        float u = t - 1.0f;
        // The same curve as BackIn, mirrored in time and value, so it passes 1 and then settles
        // back on it.
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::BackInOut:
    {
        float s = (std::isnan(o) ? kDefaultOvershoot : o) * 1.525f;
        float u = t * 2.0f;
        if (u < 1.0f)
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::BounceIn:
        // Runs the bounce backwards in time and upside down, which puts the small bounces at the
        // start.
        return 1.0f - BounceOut(1.0f - t);
    case Ease::BounceOut:
        return BounceOut(t);
    case Ease::BounceInOut:
        if (t < 0.5f)
            return (1.0f - BounceOut(1.0f - 2.0f * t)) * 0.5f;
        return (1.0f + BounceOut(2.0f * t - 1.0f)) * 0.5f;
    case Ease::Flash:
        return Flash(t, o, 0);
    case Ease::FlashIn:
        return Flash(t, o, 1);
    case Ease::FlashOut:
        return Flash(t, o, 2);
    case Ease::FlashInOut:
        return Flash(t, o, 3);
    }
    // Reached by a number that matches no case, which then behaves like Linear.
    return t;
}

Ease Easing::FromInt(int ease)
{
    if (!IsValid(ease))
        throw std::invalid_argument("unknown ease " + std::to_string(ease));
    return static_cast<Ease>(ease);
}

const char* Easing::Name(Ease ease)
{
    // Indexed by the ease's number minus 1, so the texts must keep the enum's order, and a new
    // ease needs its entry here too; otherwise the lookup reads the wrong text or runs past the
    // table.
    static const char* const names[] = {"Linear",       "SineIn",  "SineOut",  "SineInOut",  "QuadIn",    "QuadOut",
                                        "QuadInOut",    "CubicIn", "CubicOut", "CubicInOut", "QuartIn",   "QuartOut",
                                        "QuartInOut",   "QuintIn", "QuintOut", "QuintInOut", "ExpoIn",    "ExpoOut",
                                        "ExpoInOut",    "CircIn",  "CircOut",  "CircInOut",  "ElasticIn", "ElasticOut",
                                        "ElasticInOut", "BackIn",  "BackOut",  "BackInOut",  "BounceIn",  "BounceOut",
                                        "BounceInOut",  "Flash",   "FlashIn",  "FlashOut",   "FlashInOut"};
    int i = static_cast<int>(ease);
    return IsValid(i) ? names[i - 1] : "Unknown";
}

} // namespace TweenEngine
