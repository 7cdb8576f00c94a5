/*
 * Records where an object has been and turns those points into a coloured strip of triangles.
 * LateUpdate appends the current position and drops points that are too old; BuildGeometry reads
 * the same queue and writes vertices, colours, texture coordinates and indices. The queue runs
 * from oldest to newest, while the strip is built from newest to oldest. A static initialiser
 * registers the stored fields, whose setters go through the same clamping as calls from code.
 */
#include "platform/engine/TrailRenderer.h"

#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine
{

ENGINE_REGISTER_TYPE(TrailRenderer)

namespace
{
template <class V> using Setter = void (TrailRenderer::*)(V);

// The variable exists only so that its initialiser runs at start-up and registers the fields.
[[maybe_unused]] const bool s_Fields = [] {
    for (auto [name, set] : {std::pair<const char*, Setter<float>>{"time", &TrailRenderer::SetTime},
                             std::pair<const char*, Setter<float>>{"startWidth", &TrailRenderer::SetStartWidth},
                             std::pair<const char*, Setter<float>>{"endWidth", &TrailRenderer::SetEndWidth}})
    {
        auto setter = set;
        StoredFields::Register(TrailRenderer::StaticType(), name,
                               [setter](Component& c, const std::vector<std::string>& value, std::string& error) {
                                   float f;
                                   if (value.size() != 1 || !StoredFields::ParseFloat(value[0], f))
                                   {
                                       error = "expected a number";
                                       return false;
                                   }
                                   (static_cast<TrailRenderer&>(c).*setter)(f);
                                   return true;
                               });
    }
    for (auto [name, set] : {std::pair<const char*, Setter<Color>>{"startColor", &TrailRenderer::SetStartColor},
                             std::pair<const char*, Setter<Color>>{"endColor", &TrailRenderer::SetEndColor}})
    {
        auto setter = set;
        StoredFields::Register(TrailRenderer::StaticType(), name,
                               [setter](Component& c, const std::vector<std::string>& value, std::string& error) {
                                   Color col;
                                   if (!StoredFields::ParseColor(value, col))
                                   {
                                       error = "expected a colour: r g b [a], each 0 to 1";
                                       return false;
                                   }
                                   (static_cast<TrailRenderer&>(c).*setter)(col);
                                   return true;
                               });
    }
    return true;
}();
} // namespace

// Negative, infinite and NaN values become 0. With 0, earlier points expire as soon as time
// advances, leaving one point and so no strip.
void TrailRenderer::SetTime(float seconds) { m_Time = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

Vector3 TrailRenderer::GetPosition(int index) const
{
    // Index 0 is the oldest point; an index out of range gives a default vector.
    return index >= 0 && index < int(m_Points.size()) ? m_Points[size_t(index)].position : Vector3();
}

void TrailRenderer::SetStartWidth(float w) { m_StartWidth = std::isfinite(w) && w > 0 ? w : 0.0f; }
void TrailRenderer::SetEndWidth(float w) { m_EndWidth = std::isfinite(w) && w > 0 ? w : 0.0f; }

void TrailRenderer::Awake() { EffectGeometry::Attach(*this); }

void TrailRenderer::BuildGeometry(EffectGeometry& out) const
{
    out.Clear();
    size_t n = m_Points.size();
    if (n < 2)
        return;
    const Transform* t = GetTransform();
    // From the newest point (the object, the trail's start) to the oldest, in the object's space.
    m_Local.clear();
    for (size_t i = 0; i < n; ++i)
        m_Local.push_back(t->InverseTransformPoint(m_Points[n - 1 - i].position));
    for (size_t i = 0; i < n; ++i)
    {
        Vector3 a = m_Local[i];
        // The direction runs between the two neighbours, which smooths corners; at either end the
        // missing neighbour is replaced by the point itself.
        Vector3 along = m_Local[std::min(i + 1, n - 1)] - m_Local[i > 0 ? i - 1 : 0];
        Vector2 dir(along.x, along.y);
        float len = dir.Magnitude();
        // A quarter turn of the unit direction: (3, 4) has length 5 and gives (-0.8, 0.6). With no
        // movement in x and y the length is 0, and a fixed side avoids dividing by it.
        Vector2 side = len > 0 ? Vector2(-dir.y / len, dir.x / len) : Vector2(0, 1);
        // Runs from 0 at the object to 1 at the oldest point; the early return for fewer than two
        // points keeps the divisor above 0. Widths 1 and 0 give a half width of 0.25 at f = 0.5.
        float f = float(i) / float(n - 1);
        float half = (m_StartWidth + (m_EndWidth - m_StartWidth) * f) * 0.5f;
        Color32 c(Color::Lerp(m_StartColor, m_EndColor, f));
        out.vertices.push_back({a.x + side.x * half, a.y + side.y * half, a.z});
        out.vertices.push_back({a.x - side.x * half, a.y - side.y * half, a.z});
        out.colors.push_back(c);
        out.colors.push_back(c);
        out.uvs.push_back({f, 1});
        out.uvs.push_back({f, 0});
        if (i > 0)
        {
            // Each point owns two vertices, so k is this point's first and k - 2 the previous
            // point's. For i = 1 the triangles are 0, 1, 3 and 3, 2, 0.
            int k = int(i) * 2;
            for (int v : {k - 2, k - 1, k + 1, k + 1, k, k - 2})
                out.triangles.push_back(v);
        }
    }
}

void TrailRenderer::LateUpdate()
{
    double now = Time::GetTime();
    Vector3 here = GetTransform()->GetPosition();
    // An object at rest refreshes its last point instead of adding duplicates, so that point does
    // not age while the older ones run out.
    if (m_Points.empty() || !(m_Points.back().position == here))
        m_Points.push_back({here, now});
    else
        m_Points.back().time = now;
    // Times rise towards the back, so trimming the front is enough. With a limit of 5 at time 12,
    // a point from 6.9 goes and one from 7 stays.
    while (!m_Points.empty() && now - m_Points.front().time > m_Time)
        m_Points.pop_front();
}

} // namespace Engine
