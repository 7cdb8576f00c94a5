/*
 * Records the places an object has been as timed points, newest at the back, and drops those older
 * than the trail's time from the front.
 */
#include "platform/engine/TrailRenderer.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(TrailRenderer)

void TrailRenderer::SetTime(float seconds) { m_Time = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

Vector3 TrailRenderer::GetPosition(int index) const
{
    return index >= 0 && index < int(m_Points.size()) ? m_Points[size_t(index)].position : Vector3();
}

void TrailRenderer::LateUpdate()
{
    double now = Time::GetTime();
    Vector3 here = GetTransform()->GetPosition();
    if (m_Points.empty() || !(m_Points.back().position == here))
        m_Points.push_back({here, now});
    else
        m_Points.back().time = now;
    while (!m_Points.empty() && now - m_Points.front().time > m_Time)
        m_Points.pop_front();
}

} // namespace Engine
