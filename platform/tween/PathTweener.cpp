/*
 * Moves a position along a path at a pace set by length and not by the number of waypoints. Init
 * stores the settings; Startup reads the current position and builds parallel tables of sample
 * points, running distances and segment numbers. Advance eases the playhead into a fraction of the
 * length, and PointAt searches the distances for the two samples around it and blends them. The
 * result goes to the setter, then optionally a facing to the orientation function and a waypoint
 * index to the callback. Startup must have filled the tables before Advance runs.
 */
#include "platform/tween/PathTweener.h"

#include "platform/engine/Log.h"
#include "platform/engine/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace TweenEngine::Detail
{
using Engine::Vector3;

namespace
{
// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 just bend it, which makes neighbouring
// segments join smoothly.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}
} // namespace

// Copies the waypoints, so the caller's array may go away afterwards. It also resets the
// orientation function and the look-ahead, so both have to be set after this call.
void PathTweener::Init(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3* waypoints,
                       size_t count, float duration, PathType type, PathMode mode, int resolution)
{
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    m_Orientation = nullptr;
    m_Waypoints.assign(waypoints, waypoints + count);
    m_Duration = duration;
    m_Type = type;
    m_Mode = mode;
    m_Resolution = std::clamp(resolution, 1, 1000);
    m_LookAhead = 0.01f;
    // No point has this index, so the first Advance reports its waypoint, even index 0.
    m_Waypoint = -1;
    m_Length = 0.0f;
}

void PathTweener::ReleaseResources()
{
    TweenerObject::ReleaseResources();
    m_Getter = nullptr;
    m_Setter = nullptr;
    m_Orientation = nullptr;
}

// Relative waypoints are offsets from the start, not from one another: with a start at x = 10,
// offsets of 1 and 2 give 11 and 12.
bool PathTweener::Startup()
{
    Vector3 start = m_Getter();
    m_Points.clear();
    m_Points.push_back(start);
    for (Vector3 w : m_Waypoints)
        m_Points.push_back(m_IsRelative ? start + w : w);
    m_Samples.clear();
    m_Distances.clear();
    m_SampleSegment.clear();
    m_Samples.push_back(start);
    m_Distances.push_back(0.0f);
    m_SampleSegment.push_back(0);
    size_t n = m_Points.size();
    for (size_t i = 0; i + 1 < n; ++i)
    {
        // A straight segment is measured exactly by its end point alone; a curved one needs the
        // intermediate samples.
        int steps = m_Type == PathType::CatmullRom ? m_Resolution : 1;
        // The first and last segments lack an outer neighbour, so one is mirrored through the end
        // point: points at 0 and 4 give p0 = -4.
        Vector3 p0 = i > 0 ? m_Points[i - 1] : m_Points[i] * 2.0f - m_Points[i + 1];
        Vector3 p3 = i + 2 < n ? m_Points[i + 2] : m_Points[i + 1] * 2.0f - m_Points[i];
        for (int s = 1; s <= steps; ++s)
        {
            float t = float(s) / float(steps);
            Vector3 p =
                m_Type == PathType::CatmullRom ? CatmullRom(p0, m_Points[i], m_Points[i + 1], p3, t) : m_Points[i + 1];
            if (s == steps)
                p = m_Points[i + 1]; // land exactly on the waypoint
            // The distance must be taken before the new sample is pushed, while back() is still
            // the previous one. The three tables grow together, so one index fits them all.
            m_Distances.push_back(m_Distances.back() + Vector3::Distance(m_Samples.back(), p));
            m_Samples.push_back(p);
            m_SampleSegment.push_back(static_cast<int>(i));
        }
    }
    m_Length = m_Distances.back();
    m_Waypoint = -1;
    // Comes after the sampling because it needs the finished length.
    ApplySpeed(m_Length);
    return true;
}

// With distances 0, 3 and 10, a fraction of 0.5 gives d = 5; the search returns k = 2, and u = (5
// - 3) / 7, about 0.29 of the way from sample 1 to sample 2.
Vector3 PathTweener::PointAt(float fraction, int* waypoint) const
{
    if (m_Samples.empty())
        return {};
    size_t last = m_Samples.size() - 1;
    // A path without extent has nothing to measure, so it stays at the start until the fraction
    // reaches 1.
    if (last == 0 || m_Length <= 0.0f)
    {
        if (waypoint)
            *waypoint = fraction >= 1.0f ? static_cast<int>(m_Points.size()) - 1 : 0;
        return fraction >= 1.0f ? m_Samples[last] : m_Samples[0];
    }
    if (fraction >= 1.0f)
    {
        if (waypoint)
            *waypoint = static_cast<int>(m_Points.size()) - 1;
        return m_Samples[last];
    }
    // Negative fractions stay on the start, as those above 1 stay on the end, so an overshooting
    // ease does not leave the path.
    float d = std::max(fraction, 0.0f) * m_Length;
    // Finds the first sample strictly beyond d. Standing exactly on a waypoint therefore selects
    // the segment after it, so the waypoint counts as passed.
    size_t k = static_cast<size_t>(std::upper_bound(m_Distances.begin(), m_Distances.end(), d) - m_Distances.begin());
    if (k == 0)
        k = 1;
    if (k > last)
        k = last;
    float d0 = m_Distances[k - 1], d1 = m_Distances[k];
    // Samples at the same distance, as from repeated waypoints, would divide zero by zero.
    float u = d1 > d0 ? (d - d0) / (d1 - d0) : 1.0f;
    if (waypoint)
        *waypoint = m_SampleSegment[k];
    return Vector3::LerpUnclamped(m_Samples[k - 1], m_Samples[k], u);
}

Vector3 PathTweener::Facing(Vector3 dir, PathMode mode)
{
    constexpr float r2d = Engine::MathUtil::Rad2Deg;
    switch (mode)
    {
    case PathMode::TopDown2D:
        return {0.0f, std::atan2(dir.x, dir.z) * r2d, 0.0f};
    case PathMode::Sidescroller2D:
        return {0.0f, 0.0f, std::atan2(dir.y, dir.x) * r2d};
    case PathMode::Full3D:
    {
        // Pitch is measured against the horizontal length and negated, so upward is negative: (0,
        // 1, 1) gives (-45, 0, 0).
        float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
        return {-std::atan2(dir.y, flat) * r2d, std::atan2(dir.x, dir.z) * r2d, 0.0f};
    }
    case PathMode::Ignore:
        break;
    }
    return {};
}

void PathTweener::Advance(const Playhead&, const Playhead& to, MoveMode mode)
{
    float f = EasedFraction(to);
    Vector3 offset;
    // Each further loop continues where the previous one ended: a path from x = 0 to x = 10 is
    // shifted by 20 in loop 2.
    if (m_LoopType == LoopType::Incremental && to.loop > 0)
        offset = (m_Points.back() - m_Points.front()) * static_cast<float>(to.loop);
    int waypoint = 0;
    Vector3 p = PointAt(f, &waypoint);
    Vector3 value = p + offset;
    if (m_Snapping)
        value = {std::round(value.x), std::round(value.y), std::round(value.z)};
    m_Setter(value);
    if (m_Orientation && m_Mode != PathMode::Ignore)
    {
        // Uses p, without loop offset and rounding, since PointAt works in the same unshifted
        // coordinates. Near the end it looks back instead, because points beyond 1 all equal the
        // last one and the direction would shrink to nothing.
        Vector3 dir = f + m_LookAhead <= 1.0f ? PointAt(f + m_LookAhead) - p : p - PointAt(f - m_LookAhead);
        // Too short a direction has no usable angle, so the previous facing is kept.
        if (dir.SqrMagnitude() > 1e-12f)
            m_Orientation(Facing(dir, m_Mode));
    }
    // The waypoint passed, or reached when the path ends.
    if (f >= 1.0f)
        waypoint = static_cast<int>(m_Points.size()) - 1;
    if (waypoint != m_Waypoint)
    {
        // Recorded even when the callback is not allowed to run, so a silent move is not reported
        // later. A move across several waypoints reports just the last.
        m_Waypoint = waypoint;
        if (mode.own && m_OnWaypointChange)
        {
            // Calls a copy, so the callback may replace or clear the stored delegate while it
            // runs.
            Engine::Delegate<void(int)> callback = m_OnWaypointChange;
            try
            {
                callback(waypoint);
            }
            catch (const std::exception& e)
            {
                Engine::Log::Error(std::string("Tween callback failed: ") + e.what());
            }
        }
    }
}

} // namespace TweenEngine::Detail
