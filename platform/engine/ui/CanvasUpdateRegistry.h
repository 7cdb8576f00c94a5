#pragma once
// The canvas's per-frame rebuild: elements register for a layout rebuild or a graphic rebuild
// and are rebuilt once, in stages, in the frame loop's canvas stages (or at once through
// Canvas::ForceUpdateCanvases):
//
//   layout:   PreLayout, Layout, PostLayout for every layout element (parents before children),
//             then LayoutComplete on each
//   graphics: Canvas::willRenderCanvases, then PreRender, LatePreRender for every graphic
//             element, then GraphicUpdateComplete on each
//
// Registering twice is one registration; elements that register during the rebuild of their
// own kind are refused (logged) — except layout elements registering graphic rebuilds, which
// are the normal flow. An element being destroyed must unregister (components do in OnDisable).

#include <vector>

namespace Engine
{

class Transform;

enum class CanvasUpdate
{
    PreLayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
};

class ICanvasElement
{
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate stage) = 0;
    // The element's transform (layout elements are sorted by their depth in the hierarchy).
    virtual Transform* GetElementTransform() const = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    // Destroyed elements are skipped and dropped.
    virtual bool IsElementDestroyed() const { return false; }
};

class CanvasUpdateRegistry
{
public:
    static bool RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static bool RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();
    static bool IsRegisteredForLayout(const ICanvasElement* element);
    static bool IsRegisteredForGraphics(const ICanvasElement* element);

    static void PerformLayoutUpdate();
    static void PerformGraphicUpdate();
    // Both, in order.
    static void PerformUpdate();

    // Adds the frame loop's canvas-stage hooks unless they are installed (canvases and
    // graphics call it when enabled; after FrameLoop::RemoveAllHooks the next call adds them
    // again); `reinstall` replaces them.
    static void EnsureInstalled(bool reinstall = false);
    // Forgets every registration (a fresh engine in tests).
    static void Reset();
};

} // namespace Engine
