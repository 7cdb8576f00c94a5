/*
 * Moves a Vector3 along offsets worked out beforehand. BuildShake or BuildPunch fills m_Offsets
 * and m_Ends with one entry per step, Startup records where the value stands, and Advance finds
 * the step that holds the current fraction and eases between its two offsets. Init clears both
 * lists, so a build has to follow it; without offsets Advance sets nothing. The jump tweener needs
 * no lists: it adds a parabola to a straight move.
 */
#include "platform/tween/VectorArrayTweener.h"

#include "platform/engine/MathUtil.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace TweenEngine::Detail
{
using Engine::Vector3;

namespace
{
Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

size_t StepCount(float duration, int vibrato)
{
    // Vibrato counts steps per unit of duration: 10 over 0.5 gives 5. At least 2 are made, which
    // keeps the builders' divisions by n - 1 away from zero.
    double n = double(std::max(vibrato, 0)) * double(duration);
    return static_cast<size_t>(std::clamp(n, 2.0, 10000.0));
}
} // namespace

void VectorArrayTweener::Init(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration)
{
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    m_Duration = duration;
    m_Offsets.clear();
    m_Ends.clear();
}

void VectorArrayTweener::ReleaseResources()
{
    TweenerObject::ReleaseResources();
    m_Getter = nullptr;
    m_Setter = nullptr;
}

void VectorArrayTweener::EvenSteps(size_t count)
{
    // Four steps end at 0.25, 0.5, 0.75 and 1. The ends must ascend for the binary search in
    // Advance.
    m_Ends.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_Ends[i] = float(i + 1) / float(count);
    m_Ends.back() = 1.0f;
}

void VectorArrayTweener::BuildShake(TweenManager& random, float duration, Vector3 strength, int vibrato,
                                    float randomness, bool fadeOut)
{
    size_t n = StepCount(duration, vibrato);
    // NaN is replaced first, because clamp would let it through.
    randomness = std::clamp(std::isnan(randomness) ? 0.0f : randomness, 0.0f, 180.0f);
    m_Offsets.resize(n);
    float angle = random.RandomRange(0.0f, 360.0f);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        if (i > 0)
            angle = angle - 180.0f + random.RandomRange(-randomness, randomness);
        float elevation = random.RandomRange(-randomness, randomness) * 0.5f;
        float a = angle * Engine::MathUtil::Deg2Rad, e = elevation * Engine::MathUtil::Deg2Rad;
        Vector3 dir{std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
        // With n = 5 the scales are 1, 0.75, 0.5 and 0.25; the last offset is set to zero below,
        // with or without fading.
        float scale = fadeOut ? float(n - 1 - i) / float(n - 1) : 1.0f;
        m_Offsets[i] = Vector3::Scale(dir, strength) * scale;
    }
    m_Offsets[n - 1] = Vector3::Zero();
    EvenSteps(n);
}

void VectorArrayTweener::BuildPunch(float duration, Vector3 punch, int vibrato, float elasticity)
{
    size_t n = StepCount(duration, vibrato);
    elasticity = std::clamp(std::isnan(elasticity) ? 0.0f : elasticity, 0.0f, 1.0f);
    m_Offsets.resize(n);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        float scale = float(n - 1 - i) / float(n - 1);
        // With n = 5 and elasticity 0.5 the factors are 1, -0.375, 0.5, -0.125 and finally 0.
        m_Offsets[i] = (i % 2 == 0) ? punch * scale : punch * (-elasticity * scale);
    }
    m_Offsets[n - 1] = Vector3::Zero();
    EvenSteps(n);
}

bool VectorArrayTweener::Startup()
{
    m_Start = m_Getter();
    return true;
}

void VectorArrayTweener::Advance(const Playhead&, const Playhead& to, MoveMode)
{
    if (m_Offsets.empty())
        return;
    float raw = LoopFraction(to);
    // Finds the first end not below raw. With five steps and raw 0.5 that is index 2, which starts
    // at 0.4, so u is 0.5.
    size_t i = static_cast<size_t>(std::lower_bound(m_Ends.begin(), m_Ends.end(), raw) - m_Ends.begin());
    if (i >= m_Ends.size())
        i = m_Ends.size() - 1;
    float s0 = i > 0 ? m_Ends[i - 1] : 0.0f;
    float u = m_Ends[i] > s0 ? (raw - s0) / (m_Ends[i] - s0) : 1.0f;
    float e = Easing::Evaluate(m_Ease, u, m_EaseOvershoot, m_EasePeriod);
    Vector3 a = i > 0 ? m_Offsets[i - 1] : Vector3::Zero();
    Vector3 v = m_Start + a + (m_Offsets[i] - a) * e;
    m_Setter(m_Snapping ? Snap(v) : v);
}

void JumpTweener::Init(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float power,
                       int jumps, float duration)
{
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    m_EndGiven = end;
    // An infinite or NaN power drops the hops but keeps the move.
    m_Power = std::isfinite(power) ? power : 0.0f;
    m_Jumps = std::max(jumps, 1);
    m_Duration = duration;
}

void JumpTweener::ReleaseResources()
{
    TweenerObject::ReleaseResources();
    m_Getter = nullptr;
    m_Setter = nullptr;
}

bool JumpTweener::Startup()
{
    m_Start = m_Getter();
    // A relative end is already the change, so the start is not subtracted.
    m_Change = m_IsRelative ? m_EndGiven : m_EndGiven - m_Start;
    ApplySpeed(m_Change.Magnitude());
    return true;
}

void JumpTweener::Advance(const Playhead&, const Playhead& to, MoveMode)
{
    float f = EasedFraction(to);
    float raw = LoopFraction(to);
    float hops = raw * float(m_Jumps);
    // The position within the current hop: raw 0.5 with 3 jumps gives hops 1.5 and u 0.5, where
    // the height is power × 4 × 0.25 × ... = power at its peak.
    float u = raw >= 1.0f ? 0.0f : hops - std::floor(hops);
    Vector3 v = m_Start + m_Change * f;
    if (m_LoopType == LoopType::Incremental)
        v += m_Change * static_cast<float>(to.loop);
    v.y += m_Power * 4.0f * u * (1.0f - u);
    m_Setter(m_Snapping ? Snap(v) : v);
}

} // namespace TweenEngine::Detail
