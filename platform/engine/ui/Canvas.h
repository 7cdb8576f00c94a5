#pragma once
// A surface that graphics under it draw on. A root canvas (no enabled canvas above it) is
// placed to cover the screen: in overlay mode its rectangle is the screen in pixels divided by
// the scale factor (world units are then screen pixels); in camera mode it faces its camera at
// planeDistance and covers that camera's viewport; in world mode it stays where it is and is
// drawn through its camera (or the main camera). A nested canvas with overrideSorting draws
// and takes hits in its own place in the sorted order; without it, it is part of its parent.
// Canvases draw in ascending sorting order (ties: parents first, then hierarchy order);
// overlay canvases draw after, and on top of, every camera.

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/render/Camera.h"

#include <vector>

namespace Engine
{

class RectangleTransform;

class Canvas : public Component
{
    ENGINE_TYPE(Canvas, Component, "Canvas")

public:
    enum class RenderMode
    {
        ScreenSpaceOverlay,
        ScreenSpaceCamera,
        WorldSpace,
    };

    Canvas();

    RenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode);
    Camera* GetWorldCamera() const { return m_WorldCamera.Get(); }
    void SetWorldCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float d) { m_PlaneDistance = d; }
    int GetSortingOrder() const;
    void SetSortingOrder(int order);
    // The sorting layer (SortingLayers id); nested canvases without own sorting take their
    // parent's, like the order.
    int GetSortingLayerId() const;
    void SetSortingLayerId(int id);
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool v);
    float GetScaleFactor() const { return m_ScaleFactor; }
    // Values of 0 or below (and NaN) are refused (logged).
    void SetScaleFactor(float factor);
    float GetReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { m_ReferencePixelsPerUnit = v; }

    bool IsRootCanvas() const;
    Canvas* GetRootCanvas() const;
    // Whether it has a place of its own in the drawing order (root or overrideSorting).
    bool HasOwnSorting() const { return IsRootCanvas() || m_OverrideSorting; }
    // The camera its graphics are drawn through; null for overlay (world = screen pixels).
    Camera* GetDrawCamera() const;
    RectangleTransform* GetRectangleTransform() const;

    // Runs the canvas update (layout then graphics) now.
    static void ForceUpdateCanvases();
    // Places root canvases over the screen (the start of each layout update).
    static void UpdateRootCanvases();
    // Raised once per frame before graphics are rebuilt (and on ForceUpdateCanvases).
    static inline Event<> willRenderCanvases;
    static const std::vector<Canvas*>& GetAllCanvases();
    // The nearest enabled canvas at or above `transform`, or null.
    static Canvas* FindFor(const Transform* transform);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    void PlaceRoot();

    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_WorldCamera;
    float m_PlaneDistance = 100.0f;
    int m_SortingOrder = 0;
    int m_SortingLayer = 0;
    bool m_OverrideSorting = false;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
};

} // namespace Engine
