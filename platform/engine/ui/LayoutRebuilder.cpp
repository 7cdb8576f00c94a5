/*
 * Queues and runs layout passes over trees of rectangles. A mark request climbs to its layout root
 * and registers a pooled rebuilder for it, which lays the root out in the layout stage and goes
 * back to the pool on completion. A forced request runs the same passes at once, without the
 * queue. The pool lists are static and unlocked, so calls must not overlap between threads.
 */
#include "platform/engine/ui/LayoutRebuilder.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScratchVector.h"
#include "platform/engine/ui/LayoutInterfaces.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Engine
{

namespace
{
// Owns the rebuilders and never shrinks. The free and pending lists hold plain pointers to them,
// which stay valid as this vector grows because each object has its own allocation.
std::vector<std::unique_ptr<LayoutRebuilder>> s_Pool;
std::vector<LayoutRebuilder*> s_Free;
std::vector<LayoutRebuilder*> s_Pending;
int s_Rebuilds = 0;

template <class T> bool HasEnabled(SceneObject* so)
{
    for (Component* c : so->GetComponents())
        if (dynamic_cast<T*>(c) && c->IsActiveAndEnabled())
            return true;
    return false;
}

void CalculateInputs(RectangleTransform* rect, bool horizontal)
{
    if (!rect || !rect->GetSceneObject()->IsActiveInHierarchy())
        return;
    SceneObject* so = rect->GetSceneObject();
    // An object with no enabled layout element ends the descent, so nothing below it is measured.
    if (!HasEnabled<ILayoutElement>(so))
        return;
    for (Transform* child : rect->GetChildren())
        CalculateInputs(child->GetSceneObject()->GetRectangleTransform(), horizontal);
    // Walks a copy, so a call that changes the object's component list does not invalidate the
    // loop.
    ScratchVector<Component*> comps;
    comps->assign(so->GetComponents().begin(), so->GetComponents().end());
    for (Component* c : *comps)
        if (auto* e = dynamic_cast<ILayoutElement*>(c); e && c->IsActiveAndEnabled())
        {
            if (horizontal)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        }
}

void Control(RectangleTransform* rect, bool horizontal)
{
    if (!rect || !rect->GetSceneObject()->IsActiveInHierarchy())
        return;
    SceneObject* so = rect->GetSceneObject();
    if (!HasEnabled<ILayoutController>(so))
        return;
    ScratchVector<Component*> comps;
    comps->assign(so->GetComponents().begin(), so->GetComponents().end());
    // Self controllers size the rectangle before its groups place the children in it.
    for (int pass = 0; pass < 2; ++pass)
        for (Component* c : *comps)
        {
            auto* ctl = dynamic_cast<ILayoutController*>(c);
            if (!ctl || !c->IsActiveAndEnabled())
                continue;
            bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
            // Pass 0 runs self controllers, pass 1 the others.
            if ((pass == 0) != self)
                continue;
            if (horizontal)
                ctl->SetLayoutHorizontal();
            else
                ctl->SetLayoutVertical();
        }
    // Children come last because the calls above may have just set their sizes.
    for (Transform* child : rect->GetChildren())
        Control(child->GetSceneObject()->GetRectangleTransform(), horizontal);
}

// The horizontal passes finish before the vertical ones start, so a vertical input can depend on
// the final width.
void RebuildNow(RectangleTransform* root)
{
    ++s_Rebuilds;
    CalculateInputs(root, true);
    Control(root, true);
    CalculateInputs(root, false);
    Control(root, false);
}
} // namespace

// Requests made while layout is rebuilding are dropped, so sizes set by the rebuild itself do not
// queue another one.
void LayoutRebuilder::MarkLayoutForRebuild(RectangleTransform* rect)
{
    if (!rect || CanvasUpdateRegistry::IsRebuildingLayout())
        return;
    RectangleTransform* root = rect;
    for (;;)
    {
        Transform* parent = root->GetParent();
        RectangleTransform* prt = parent ? parent->GetSceneObject()->GetRectangleTransform() : nullptr;
        if (!prt || !HasEnabled<ILayoutGroup>(prt->GetSceneObject()))
            break;
        root = prt;
    }
    // With no group above and no controller on the object itself, there is nothing to lay out.
    if (root == rect && !HasEnabled<ILayoutController>(rect->GetSceneObject()))
        return;
    // Pending rebuilders the registry no longer holds (dead roots, a reset) go back to the pool.
    std::erase_if(s_Pending, [](LayoutRebuilder* p) {
        if (CanvasUpdateRegistry::IsRegisteredForLayout(p))
            return false;
        p->m_Root.Reset();
        s_Free.push_back(p);
        return true;
    });
    // One rebuild per root is enough. This check must follow the clean-up above, or a rebuilder
    // the registry has dropped could swallow the new request.
    for (LayoutRebuilder* p : s_Pending)
        if (p->m_Root.Get() == root)
            return;
    LayoutRebuilder* r;
    if (s_Free.empty())
    {
        s_Pool.push_back(std::make_unique<LayoutRebuilder>());
        r = s_Pool.back().get();
    }
    else
    {
        r = s_Free.back();
        s_Free.pop_back();
    }
    r->m_Root = root;
    if (CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(r))
        s_Pending.push_back(r);
    else
    {
        r->m_Root.Reset();
        s_Free.push_back(r);
    }
}

// Starts at the given rectangle without climbing to its layout root, so groups above it are not
// recalculated.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectangleTransform* rect)
{
    if (rect)
        RebuildNow(rect);
}

int LayoutRebuilder::GetRebuildCount() { return s_Rebuilds; }

void LayoutRebuilder::Rebuild(CanvasUpdate stage)
{
    if (stage == CanvasUpdate::Layout && m_Root)
        RebuildNow(m_Root.Get());
}

Transform* LayoutRebuilder::GetElementTransform() const { return m_Root.Get(); }

bool LayoutRebuilder::IsElementDestroyed() const { return !m_Root; }

// Leaves the pending list before becoming free, so a later mark of the same root registers again.
void LayoutRebuilder::LayoutComplete()
{
    std::erase(s_Pending, this);
    m_Root.Reset();
    s_Free.push_back(this);
}

} // namespace Engine
