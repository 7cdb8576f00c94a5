#pragma once
// The engine's trail as effects drive it: the positions its object passed through during the last
// `time` seconds, recorded once per frame after the updates, and cleared on request. Headless it
// keeps the points only; they are not drawn.

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

#include <deque>

namespace Engine
{

class TrailRenderer : public Component
{
    ENGINE_TYPE(TrailRenderer, Component, "TrailRenderer")

public:
    float GetTime() const { return m_Time; }
    void SetTime(float seconds);
    // Forgets every point: the trail starts again from where the object is.
    void Clear() { m_Points.clear(); }
    int GetPositionCount() const { return int(m_Points.size()); }
    Vector3 GetPosition(int index) const;

protected:
    void LateUpdate() override;

private:
    struct Point
    {
        Vector3 position;
        double time;
    };
    float m_Time = 5.0f;
    std::deque<Point> m_Points;
};

} // namespace Engine
