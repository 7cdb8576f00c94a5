#pragma once
// The engine's trail as effects drive it: the positions its object passed through during the last
// `time` seconds, recorded once per frame after the updates, and cleared on request. It draws a
// strip through them in the plane of the screen: startWidth and startColor where the object is
// now, narrowing to endWidth and fading to endColor at the oldest point, through the mesh renderer
// the drawing side puts beside it.

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/EffectGeometry.h"
#include "platform/engine/Vector3.h"

#include <deque>

namespace Engine
{

class TrailRenderer : public Component, public IEffectGeometrySource
{
    ENGINE_TYPE(TrailRenderer, Component, "TrailRenderer")

public:
    float GetTime() const { return m_Time; }
    void SetTime(float seconds);
    // Forgets every point: the trail starts again from where the object is.
    void Clear() { m_Points.clear(); }
    int GetPositionCount() const { return int(m_Points.size()); }
    Vector3 GetPosition(int index) const;
    float GetStartWidth() const { return m_StartWidth; }
    void SetStartWidth(float w);
    float GetEndWidth() const { return m_EndWidth; }
    void SetEndWidth(float w);
    Color GetStartColor() const { return m_StartColor; }
    void SetStartColor(Color c) { m_StartColor = c; }
    Color GetEndColor() const { return m_EndColor; }
    void SetEndColor(Color c) { m_EndColor = c; }
    void BuildGeometry(EffectGeometry& out) const override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Point
    {
        Vector3 position;
        double time;
    };
    float m_Time = 5.0f;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 0.0f;
    Color m_StartColor = Color::White();
    Color m_EndColor{1, 1, 1, 0};
    mutable std::vector<Vector3> m_Local; // the points in the object's space, newest first
    std::deque<Point> m_Points;
};

} // namespace Engine
