/*
 * Queues canvas elements for a layout or a graphic rebuild and works the two queues off in two
 * passes, normally from two frame loop hooks. A pass moves the living entries of its queue into a
 * shared working list, empties the queue, then calls the elements stage by stage and last their
 * completion callbacks. While a pass runs, its flag refuses new registrations of the same kind and
 * turns nested passes into no-ops. Layout goes before graphics, so graphic rebuilds queued by
 * layout elements are still handled in the same update.
 */
#include "platform/engine/ui/CanvasUpdateRegistry.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <exception>
#include <tuple>

namespace Engine
{

namespace
{
std::vector<ICanvasElement*> s_Layout;
std::vector<ICanvasElement*> s_Graphic;
// Shared by both passes, which works only because neither starts while the other's flag is set.
std::vector<ICanvasElement*> s_Working;
// (depth, place in the queue, element): sorted as a whole, equal depths keep their queue order
// without the buffer a stable sort would allocate every frame.
std::vector<std::tuple<int, size_t, ICanvasElement*>> s_ByDepth;
bool s_RebuildingLayout = false;
bool s_RebuildingGraphics = false;
int s_LayoutHook = -1;
int s_GraphicHook = -1;

bool Contains(const std::vector<ICanvasElement*>& list, const ICanvasElement* e)
{
    return std::find(list.begin(), list.end(), e) != list.end();
}

int Depth(ICanvasElement* e)
{
    // Counts the element's own transform too: a root gives 1, its grandchild 3, and a missing
    // transform 0.
    int depth = 0;
    for (Transform* t = e->GetElementTransform(); t; t = t->GetParent())
        ++depth;
    return depth;
}

// Keeps one element's exception from ending the pass. If it escaped, the pass's flag would stay
// set and every later pass would return at once.
template <class F> void Guarded(const char* what, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& ex)
    {
        Log::Error(std::string("Exception in canvas ") + what + ": " + ex.what());
    }
    catch (...)
    {
        Log::Error(std::string("Exception in canvas ") + what);
    }
}

bool Alive(ICanvasElement* e) { return e && !e->IsElementDestroyed() && e->GetElementTransform(); }
} // namespace

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    // An element already queued reports true even during a rebuild, because this test comes before
    // the flag; null reports false.
    if (!element || Contains(s_Layout, element))
        return element != nullptr;
    if (s_RebuildingLayout)
    {
        Log::Error("Trying to add an element for layout rebuild while the layout is being rebuilt");
        return false;
    }
    s_Layout.push_back(element);
    return true;
}

bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (!element || Contains(s_Graphic, element))
        return element != nullptr;
    if (s_RebuildingGraphics)
    {
        Log::Error("Trying to add an element for graphic rebuild while the graphics are being rebuilt");
        return false;
    }
    s_Graphic.push_back(element);
    return true;
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element)
{
    // During a rebuild the working copy is nulled rather than shifted.
    std::erase(s_Layout, element);
    std::erase(s_Graphic, element);
    // The passes walk this list by index, so erasing an entry here would make them skip the
    // element after it.
    for (ICanvasElement*& e : s_Working)
        if (e == element)
            e = nullptr;
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return s_RebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return s_RebuildingGraphics; }
bool CanvasUpdateRegistry::IsRegisteredForLayout(const ICanvasElement* e) { return Contains(s_Layout, e); }
bool CanvasUpdateRegistry::IsRegisteredForGraphics(const ICanvasElement* e) { return Contains(s_Graphic, e); }

void CanvasUpdateRegistry::PerformLayoutUpdate()
{
    if (s_RebuildingLayout || s_RebuildingGraphics)
        return;
    // Runs before the flag is set, so layout registrations made in here still join this pass.
    Canvas::UpdateRootCanvases();
    s_RebuildingLayout = true;
    s_Working.clear();
    for (ICanvasElement* e : s_Layout)
        if (Alive(e))
            s_Working.push_back(e);
    s_Layout.clear();
    s_ByDepth.clear();
    // The queue place is unique, so the sort never gets to comparing pointers. Depths 3, 1, 3
    // queued as A, B, C come out as B, A, C.
    for (size_t i = 0; i < s_Working.size(); ++i)
        s_ByDepth.emplace_back(Depth(s_Working[i]), i, s_Working[i]);
    std::sort(s_ByDepth.begin(), s_ByDepth.end());
    for (size_t i = 0; i < s_ByDepth.size(); ++i)
        s_Working[i] = std::get<2>(s_ByDepth[i]);
    // Every element finishes a stage before the next stage begins. The entry is read and tested
    // again each time, since an earlier callback may have unregistered or destroyed it.
    for (int stage = int(CanvasUpdate::PreLayout); stage <= int(CanvasUpdate::PostLayout); ++stage)
        for (size_t i = 0; i < s_Working.size(); ++i)
            if (ICanvasElement* e = s_Working[i]; e && Alive(e))
                Guarded("layout rebuild", [&] { e->Rebuild(CanvasUpdate(stage)); });
    for (size_t i = 0; i < s_Working.size(); ++i)
        if (ICanvasElement* e = s_Working[i]; e && Alive(e))
            Guarded("layout complete", [&] { e->LayoutComplete(); });
    s_Working.clear();
    s_RebuildingLayout = false;
}

void CanvasUpdateRegistry::PerformGraphicUpdate()
{
    if (s_RebuildingLayout || s_RebuildingGraphics)
        return;
    // Called before the flag is set, so listeners can still queue graphic rebuilds for this pass.
    Guarded("willRenderCanvases", [] { Canvas::willRenderCanvases.Invoke(); });
    s_RebuildingGraphics = true;
    s_Working.clear();
    for (ICanvasElement* e : s_Graphic)
        if (Alive(e))
            s_Working.push_back(e);
    s_Graphic.clear();
    // Unlike layout, elements run in registration order here, with no sorting by depth.
    for (int stage = int(CanvasUpdate::PreRender); stage <= int(CanvasUpdate::LatePreRender); ++stage)
        for (size_t i = 0; i < s_Working.size(); ++i)
            if (ICanvasElement* e = s_Working[i]; e && Alive(e))
                Guarded("graphic rebuild", [&] { e->Rebuild(CanvasUpdate(stage)); });
    for (size_t i = 0; i < s_Working.size(); ++i)
        if (ICanvasElement* e = s_Working[i]; e && Alive(e))
            Guarded("graphic complete", [&] { e->GraphicUpdateComplete(); });
    s_Working.clear();
    s_RebuildingGraphics = false;
}

void CanvasUpdateRegistry::PerformUpdate()
{
    PerformLayoutUpdate();
    PerformGraphicUpdate();
}

void CanvasUpdateRegistry::EnsureInstalled(bool reinstall)
{
    if (s_LayoutHook >= 0 && !reinstall && FrameLoop::HasHook(s_LayoutHook) && FrameLoop::HasHook(s_GraphicHook))
        return;
    if (s_LayoutHook >= 0)
    {
        // One of the two may survive a partial removal: never install a stage twice.
        FrameLoop::RemoveHook(s_LayoutHook);
        FrameLoop::RemoveHook(s_GraphicHook);
    }
    s_LayoutHook = FrameLoop::AddHook(FrameStage::CanvasLayout, "CanvasLayout", [] { PerformLayoutUpdate(); });
    s_GraphicHook = FrameLoop::AddHook(FrameStage::CanvasGraphics, "CanvasGraphics", [] { PerformGraphicUpdate(); });
}

void CanvasUpdateRegistry::Reset()
{
    // Leaves the hooks and the two rebuild flags as they are.
    s_Layout.clear();
    s_Graphic.clear();
    s_Working.clear();
}

} // namespace Engine
