/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a local position.
 * Setters store their value and call Recompute, which reads the parent's rectangle and passes a
 * changed one down to the children. OnLocalPositionSet runs the other way, deriving the anchored
 * position from a local position set directly.
 */
#include "platform/engine/RectangleTransform.h"

#include "platform/engine/SceneObject.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(RectangleTransform)

RectangleTransform::RectangleTransform() = default;

Rect RectangleTransform::GetParentRect() const
{
    Transform* parent = GetParent();
    if (parent && parent->GetType().IsA(RectangleTransform::StaticType()))
        return static_cast<RectangleTransform*>(parent)->m_Rect;
    return Rect();
}

// The pivot picks the point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of
// the parent's size.
Vector2 RectangleTransform::AnchorReference(const Rect& p) const
{
    Vector2 anchor = m_AnchorMin + Vector2::Scale(m_AnchorMax - m_AnchorMin, m_Pivot);
    return p.Min() + Vector2::Scale(p.Size(), anchor);
}

void RectangleTransform::Recompute()
{
    Rect parent = GetParentRect();
    Vector2 size = Vector2::Scale(parent.Size(), m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    Rect rect(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
    Vector2 position = AnchorReference(parent) + m_AnchoredPosition;
    // Done before the early return below, since a move needn't change the rectangle. z is left
    // alone.
    if (position.x != m_LocalPosition.x || position.y != m_LocalPosition.y)
    {
        m_LocalPosition.x = position.x;
        m_LocalPosition.y = position.y;
        MarkDirty();
        NotifyChange(Change::Geometry);
    }
    // Children depend on this rectangle, not on its position, so an unchanged one ends the cascade
    // here.
    if (rect == m_Rect)
        return;
    // Stored before anyone is told, because children read it through GetParentRect.
    m_Rect = rect;
    // A callback may destroy this object, so the handle is tested before members are touched
    // again.
    Ref<RectangleTransform> alive(this);
    NotifyComponents(&Component::OnRectangleTransformDimensionsChanged);
    if (!alive)
        return;
    NotifyChange(Change::Dimensions);
    // Children placed by this rectangle move with it; a callback may reshape the list.
    for (size_t i = 0; alive && i < m_Children.size(); ++i)
        m_Children[i]->OnParentRectangleChanged();
}

void RectangleTransform::OnParentRectangleChanged() { Recompute(); }

void RectangleTransform::OnLocalPositionSet()
{
    m_AnchoredPosition = m_LocalPosition.XY() - AnchorReference(GetParentRect());
}

void RectangleTransform::SetAnchorMin(Vector2 v)
{
    m_AnchorMin = v;
    Recompute();
}

void RectangleTransform::SetAnchorMax(Vector2 v)
{
    m_AnchorMax = v;
    Recompute();
}

void RectangleTransform::SetPivot(Vector2 v)
{
    m_Pivot = v;
    Recompute();
}

void RectangleTransform::SetSizeDelta(Vector2 v)
{
    m_SizeDelta = v;
    Recompute();
}

void RectangleTransform::SetAnchoredPosition(Vector2 v)
{
    m_AnchoredPosition = v;
    Recompute();
}

void RectangleTransform::SetAnchoredPosition3D(Vector3 v)
{
    // Recompute compares only x and y, so a change of z has to be marked and announced here.
    if (v.z != m_LocalPosition.z)
    {
        m_LocalPosition.z = v.z;
        MarkDirty();
        NotifyChange(Change::Geometry);
    }
    SetAnchoredPosition(v.XY());
}

void RectangleTransform::SetOffsetMin(Vector2 v)
{
    Vector2 offset = v - GetOffsetMin();
    m_SizeDelta -= offset;
    // Keeps the max corner in place. Moving the min corner by 10 with pivot 0.5 shrinks the size
    // by 10 and shifts the position by 5.
    m_AnchoredPosition += Vector2::Scale(offset, Vector2::One() - m_Pivot);
    Recompute();
}

void RectangleTransform::SetOffsetMax(Vector2 v)
{
    Vector2 offset = v - GetOffsetMax();
    m_SizeDelta += offset;
    // The mirror case: shifting by the pivot's share of the growth holds the min corner still.
    m_AnchoredPosition += Vector2::Scale(offset, m_Pivot);
    Recompute();
}

std::array<Vector3, 4> RectangleTransform::GetLocalCorners() const
{
    const Rect& r = m_Rect;
    return {Vector3(r.XMin(), r.YMin(), 0.0f), Vector3(r.XMin(), r.YMax(), 0.0f), Vector3(r.XMax(), r.YMax(), 0.0f),
            Vector3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<Vector3, 4> RectangleTransform::GetWorldCorners() const
{
    auto corners = GetLocalCorners();
    const Matrix4x4& m = GetLocalToWorldMatrix();
    for (Vector3& c : corners)
        c = m.MultiplyPoint3x4(c);
    return corners;
}

void RectangleTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    int i = static_cast<int>(axis);
    Vector2 parentSize = GetParentRect().Size();
    // With a parent width of 200 and anchors 0.25 and 0.75, a size of 120 leaves a delta of 20.
    m_SizeDelta[i] = size - parentSize[i] * (m_AnchorMax[i] - m_AnchorMin[i]);
    Recompute();
}

void RectangleTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool farEdge = edge == Edge::Top || edge == Edge::Right;
    float anchor = farEdge ? 1.0f : 0.0f;
    m_AnchorMin[i] = anchor;
    m_AnchorMax[i] = anchor;
    m_SizeDelta[i] = size;
    // The position is that of the pivot, measured from the edge. For Right, inset 10, size 50 and
    // pivot 0.5 it is -35, which puts the right side at -10.
    m_AnchoredPosition[i] = farEdge ? -inset - size * (1.0f - m_Pivot[i]) : inset + size * m_Pivot[i];
    Recompute();
}

} // namespace Engine
