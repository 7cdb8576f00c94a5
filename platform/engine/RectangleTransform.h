#pragma once
// A transform for canvas layout: a rectangle placed in its parent's rectangle by anchors (the
// corners, in fractions of the parent rectangle), a pivot (the point of its own rectangle that
// sits at its position, in fractions of its size), a size delta and an anchored position.
//
//   size                   = parentSize * (anchorMax - anchorMin) + sizeDelta
//   rect (own space)       = (-pivot * size, size)
//   localPosition.xy       = parentRect.min + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot)
//                            + anchoredPosition
//   offsetMin              = anchoredPosition - sizeDelta * pivot        (min corner to min anchor)
//   offsetMax              = anchoredPosition + sizeDelta * (1 - pivot)  (max corner to max anchor)
//
// A parent that is not a rectangle transform counts as an empty rectangle at its origin.
// Changing anchors or pivot keeps the anchored position and size delta (the rectangle moves).

#include "platform/engine/Rect.h"
#include "platform/engine/Transform.h"

#include <array>

namespace Engine
{

class RectangleTransform : public Transform
{
    ENGINE_TYPE(RectangleTransform, Transform, "RectangleTransform")

public:
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Edge
    {
        Left,
        Right,
        Top,
        Bottom,
    };

    RectangleTransform();

    Vector2 GetAnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 GetAnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 GetPivot() const { return m_Pivot; }
    void SetPivot(Vector2 v);
    Vector2 GetSizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 GetAnchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(Vector2 v);
    Vector3 GetAnchoredPosition3D() const { return {m_AnchoredPosition.x, m_AnchoredPosition.y, m_LocalPosition.z}; }
    void SetAnchoredPosition3D(Vector3 v);
    Vector2 GetOffsetMin() const { return m_AnchoredPosition - Vector2::Scale(m_SizeDelta, m_Pivot); }
    void SetOffsetMin(Vector2 v);
    Vector2 GetOffsetMax() const { return m_AnchoredPosition + Vector2::Scale(m_SizeDelta, Vector2::One() - m_Pivot); }
    void SetOffsetMax(Vector2 v);

    // The rectangle in its own space (the pivot at the origin).
    Rect GetRect() const { return m_Rect; }
    // Corners in its own space / in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends of an axis to one parent edge, `inset` from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // The parent's rectangle (empty at its origin when the parent is not a rectangle transform).
    Rect GetParentRect() const;

protected:
    void OnLocalPositionSet() override;
    void OnParentRectangleChanged() override;

private:
    // Recomputes rect and local position; tells components and rectangle children when the
    // rectangle changed.
    void Recompute();
    Vector2 AnchorReference(const Rect& parentRect) const;

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100.0f, 100.0f};
    Vector2 m_AnchoredPosition;
    Rect m_Rect{-50.0f, -50.0f, 100.0f, 100.0f};
};

} // namespace Engine
