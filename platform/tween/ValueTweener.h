/*
 * Runs a tween in two stages built on a start value and a change. Startup, or SetupFrom for a
 * tween that comes from a given value, reads the getter once, fixes m_Start and m_Change and
 * passes the distance to ApplySpeed. Advance then computes each value from those two and hands it
 * to the setter, so the getter is not read again while the tween runs. ValueTraits supplies the
 * arithmetic for each type. Init has to come first, and after ReleaseResources both functions are
 * empty until Init is called again.
 */
#pragma once
// Tweens of plain values through a getter and a setter: float, int, 2D/3D/4D vectors, colours
// and rectangles. A value is start + change × eased fraction; integers are rounded to the
// nearest whole number (halves away from zero).

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/tween/TweenerObject.h"

#include <climits>
#include <cmath>
#include <functional>

namespace TweenEngine::Detail
{

template <class T> struct ValueTraits
{
    // Vectors: component-wise arithmetic through their operators.
    static T Add(T a, T b) { return a + b; }
    static T Sub(T a, T b) { return a - b; }
    static T Lerp(T start, T change, float f) { return start + change * f; }
    static float Distance(T change) { return change.Magnitude(); }
    static T Snap(T v)
    {
        // T is treated as a plain row of floats: a type of three floats gives 12 / 4 = 3 rounds. A
        // type with any other member would make the index run past its components.
        T r = v;
        for (int i = 0; i < int(sizeof(T) / sizeof(float)); ++i)
            r[i] = std::round(v[i]);
        return r;
    }
};

template <> struct ValueTraits<float>
{
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float Lerp(float start, float change, float f) { return start + change * f; }
    static float Distance(float change) { return std::fabs(change); }
    static float Snap(float v) { return std::round(v); }
};

template <> struct ValueTraits<int>
{
    static int Clamp(double v)
    {
        // The comparison is negated so that NaN, which compares false with everything, also lands
        // here and becomes INT_MIN instead of reaching lround.
        if (!(v > double(INT_MIN)))
            return INT_MIN;
        if (v > double(INT_MAX))
            return INT_MAX;
        return static_cast<int>(std::lround(v));
    }
    // The sum is formed in double, which holds every int exactly, so INT_MAX + 1 ends at INT_MAX
    // instead of overflowing.
    static int Add(int a, int b) { return Clamp(double(a) + double(b)); }
    static int Sub(int a, int b) { return Clamp(double(a) - double(b)); }
    // Start 10, change 5 and fraction 0.5 give 12.5, which becomes 13.
    static int Lerp(int start, int change, float f) { return Clamp(double(start) + double(change) * double(f)); }
    static float Distance(int change) { return std::fabs(float(change)); }
    static int Snap(int v) { return v; }
};

template <> struct ValueTraits<Engine::Color>
{
    using C = Engine::Color;
    static C Add(C a, C b) { return a + b; }
    static C Sub(C a, C b) { return a - b; }
    static C Lerp(C start, C change, float f) { return start + change * f; }
    static float Distance(C c) { return c.ToVector4().Magnitude(); }
    static C Snap(C v) { return v; } // colours are never snapped
};

template <> struct ValueTraits<Engine::Rect>
{
    using R = Engine::Rect;
    static R Add(R a, R b) { return {a.x + b.x, a.y + b.y, a.width + b.width, a.height + b.height}; }
    static R Sub(R a, R b) { return {a.x - b.x, a.y - b.y, a.width - b.width, a.height - b.height}; }
    static R Lerp(R s, R c, float f)
    {
        return {s.x + c.x * f, s.y + c.y * f, s.width + c.width * f, s.height + c.height * f};
    }
    // Position and size count together as one length: a change of (3, 4, 0, 0) has distance 5.
    static float Distance(R c) { return std::sqrt(c.x * c.x + c.y * c.y + c.width * c.width + c.height * c.height); }
    static R Snap(R v) { return {std::round(v.x), std::round(v.y), std::round(v.width), std::round(v.height)}; }
};

template <class T> class ValueTweener final : public TweenerObject
{
public:
    using Traits = ValueTraits<T>;

    // The setter and the values first: they are what every frame reads.
    std::function<void(T)> m_Setter;
    T m_Start{};
    T m_Change{};
    T m_EndGiven{};
    std::function<T()> m_Getter;

    void Init(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
    {
        m_Getter = std::move(getter);
        m_Setter = std::move(setter);
        m_EndGiven = end;
        m_Duration = duration;
    }

    // Turns the tween round: the current value becomes the end and the given one the start. With a
    // current value of 10 and a given 4, the start is 4 and the change 6; when relative, the start
    // is 14 and the change -4.
    void SetupFrom(bool isRelative) override
    {
        T current = m_Getter();
        m_Start = isRelative ? Traits::Add(current, m_EndGiven) : m_EndGiven;
        m_Change = Traits::Sub(current, m_Start);
        m_IsFrom = true;
        ApplySpeed(Traits::Distance(m_Change));
        m_StartupDone = true;
        // Has to follow the getter call above, because it overwrites the value that the change was
        // measured from.
        Set(m_Start);
    }

    // Emptying the functions also destroys whatever their closures captured.
    void ReleaseResources() override
    {
        TweenerObject::ReleaseResources();
        m_Getter = nullptr;
        m_Setter = nullptr;
    }

protected:
    bool Startup() override
    {
        m_Start = m_Getter();
        T end = m_IsRelative ? Traits::Add(m_Start, m_EndGiven) : m_EndGiven;
        m_Change = Traits::Sub(end, m_Start);
        ApplySpeed(Traits::Distance(m_Change));
        return true;
    }

    void Advance(const Playhead&, const Playhead& to, MoveMode) override
    {
        float f = EasedFraction(to);
        // Each finished loop adds one whole change: start 0, change 10, fraction 0.5 and loop 2
        // make f 2.5 and the value 25.
        if (m_LoopType == LoopType::Incremental)
            f += static_cast<float>(to.loop);
        Set(Traits::Lerp(m_Start, m_Change, f));
    }

private:
    void Set(T value)
    {
        // Only the outgoing value is rounded; m_Start and m_Change stay exact, so rounding errors
        // do not build up.
        if (m_Snapping)
            value = Traits::Snap(value);
        m_Setter(value);
    }
};

} // namespace TweenEngine::Detail
