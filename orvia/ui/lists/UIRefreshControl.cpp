/*
 * Turns the view's scroll movements into a small state machine for pulling. Start places the
 * indicators and subscribes to the view; each position change then measures the pull, and
 * UpdateGizmo shows, sizes and arms the gizmo at that edge. Releasing the drag, or Update with
 * autoTrigger, passes an armed pull to CheckDoRefresh, and EndRefreshing returns to idle.
 * m_PullRefreshDirection holds the armed direction, and while m_PullRefreshing is set, the
 * direction being refreshed.
 */
#include "orvia/ui/lists/UIRefreshControl.h"

#include "orvia/ui/lists/IScrollView.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Orvia
{

using Engine::RectangleTransform;

ENGINE_REGISTER_TYPE(UIRefreshControl)

namespace
{

using Words = std::vector<std::string>;
using Gizmo = UIRefreshControl::GizmoConfig;

// Registers one gizmo's five fields; the member pointer selects which gizmo they write to. The
// setters capture it by value because they outlive this call.
void GizmoFields(const std::string& prefix, Gizmo UIRefreshControl::*gizmo)
{
    using Engine::StoredFields;
    const Engine::Type& type = UIRefreshControl::StaticType();
    StoredFields::Register(type, prefix + "Indicator",
                           [gizmo](Engine::Component& c, const Words& v, std::string& error) {
                               return StoredFields::SetReference(
                                   c, v,
                                   [gizmo](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
                                       RectangleTransform* rect = target.GetRectangleTransform();
                                       if (!rect)
                                       {
                                           err = "the indicator needs a rectangle transform";
                                           return false;
                                       }
                                       (static_cast<UIRefreshControl&>(self).*gizmo).indicator = rect;
                                       return true;
                                   },
                                   error);
                           });
    auto intField = [&](const char* name, int Gizmo::*member) {
        StoredFields::Register(
            type, prefix + name, [gizmo, member](Engine::Component& c, const Words& v, std::string& error) {
                // ParseInt gets the gizmo's own field to write to, and the size test ahead of it
                // ensures that v[0] exists.
                if (v.size() == 1 && StoredFields::ParseInt(v[0], (static_cast<UIRefreshControl&>(c).*gizmo).*member))
                    return true;
                error = "expected an integer";
                return false;
            });
    };
    intField("StayDistance", &Gizmo::stayDistance);
    intField("MinDistance", &Gizmo::minDistance);
    intField("MaxDistance", &Gizmo::maxDistance);
    StoredFields::Register(
        type, prefix + "AutoTrigger", [gizmo](Engine::Component& c, const Words& v, std::string& error) {
            if (v.size() == 1 && StoredFields::ParseBool(v[0], (static_cast<UIRefreshControl&>(c).*gizmo).autoTrigger))
                return true;
            error = "expected true or false";
            return false;
        });
}

const bool s_Fields = [] {
    GizmoFields("refresh", &UIRefreshControl::m_RefreshGizmo);
    GizmoFields("loading", &UIRefreshControl::m_LoadingGizmo);
    return true;
}();

// Searches this object's own components, not its parents, and takes the first match.
IScrollView* FindScrollView(Engine::SceneObject* so)
{
    if (!so)
        return nullptr;
    for (Engine::Component* c : so->GetComponents())
        if (auto* view = dynamic_cast<IScrollView*>(c))
            return view;
    return nullptr;
}

} // namespace

// The view is held as a component reference and cast again on each call. An empty reference gives
// null, so callers test the result.
IScrollView* UIRefreshControl::GetScrollView() const { return dynamic_cast<IScrollView*>(m_ScrollView.Get()); }

void UIRefreshControl::Start()
{
    m_RT = GetSceneObject()->GetRectangleTransform();
    IScrollView* view = FindScrollView(GetSceneObject());
    if (!view)
    {
        if (IsEnabled())
        {
            Engine::Log::Info("UIRefreshControl: no scrollRect provided and found no IScrollView component among "
                              "ancestors. Disabling...");
            SetEnabled(false);
        }
        return;
    }
    m_ScrollView = view->GetViewComponent();
    RectangleTransform* viewport = view->GetViewport();
    bool horizontal = view->IsHorizontal();
    auto place = [&](Gizmo& gizmo, bool start) {
        RectangleTransform* indicator = gizmo.indicator.Get();
        if (!indicator)
            return;
        if (viewport && indicator->GetParent() != viewport)
            indicator->SetParent(viewport, false);
        // The pivot sits on the edge the indicator is attached to, so a growing size extends
        // inwards: at the top of a vertical list the pivot is (0.5, 1) and the height grows
        // downwards.
        if (start)
            indicator->SetPivot(horizontal ? Engine::Vector2{0, 0.5f} : Engine::Vector2{0.5f, 1});
        else
            indicator->SetPivot(horizontal ? Engine::Vector2{1, 0.5f} : Engine::Vector2{0.5f, 0});
        indicator->SetAnchorMin({0, 0});
        indicator->SetAnchorMax({1, 1});
        indicator->SetSizeDelta({0, 0});
        indicator->SetAnchoredPosition({0, 0});
        // Comes after the stretching above: it pins the scroll axis to the edge with size 0, while
        // the other axis keeps the viewport's full extent.
        indicator->SetInsetAndSizeFromParentEdge(start ? view->GetStartEdge() : view->GetEndEdge(), 0, 0);
        indicator->GetSceneObject()->SetActive(false);
        // Must agree with the active flag set just above, because UpdateGizmo activates the
        // indicator only on a change of showing.
        gizmo.showing = false;
    };
    place(m_RefreshGizmo, true);
    place(m_LoadingGizmo, false);
    view->scrollPositionChanged.Add(
        Engine::Delegate<void(double)>::Member(this, &UIRefreshControl::OnScrollPositionChanged));
    m_Subscribed = true;
}

void UIRefreshControl::OnDestroy()
{
    // m_Subscribed is set at the end of Start, so a control destroyed before that, or one that
    // found no view, has nothing to remove.
    if (IScrollView* view = GetScrollView(); view && m_Subscribed)
        view->scrollPositionChanged.Remove(
            Engine::Delegate<void(double)>::Member(this, &UIRefreshControl::OnScrollPositionChanged));
    m_Subscribed = false;
}

// Negative sizes become 0. During a refresh with a stay distance of 50, content scrolled 80 past
// the start gives -30, and the indicator shrinks to nothing.
void UIRefreshControl::SetIndicatorSize(Gizmo& gizmo, bool horizontal, float size)
{
    if (RectangleTransform* indicator = gizmo.indicator.Get())
        indicator->SetSizeWithCurrentAnchors(horizontal ? RectangleTransform::Axis::Horizontal
                                                        : RectangleTransform::Axis::Vertical,
                                             std::max(0.0f, size));
}

void UIRefreshControl::OnScrollPositionChanged(double)
{
    IScrollView* view = GetScrollView();
    if (!view || !IsActiveAndEnabled())
        return;
    float start = float(view->GetContentStartInset());
    bool longer = view->GetContentSize() > view->GetViewportSize();
    // While a refresh runs, UpdateGizmo is not called, so scrolling can neither arm a second pull
    // nor hide the indicator in use.
    if (!m_PullRefreshing)
    {
        if (m_RefreshGizmo.indicator)
            UpdateGizmo(m_RefreshGizmo, start, Direction::PullDown);
        // Content shorter than the viewport has a gap at its end even at rest: 200 in a viewport
        // of 500 leaves 300. The upward shift of the start, -start, is used there instead, as it
        // is 0 at rest.
        if (m_LoadingGizmo.indicator)
            UpdateGizmo(m_LoadingGizmo, longer ? float(view->GetContentEndInset()) : -start, Direction::PullUp);
        return;
    }
    bool horizontal = view->IsHorizontal();
    // The indicator covers the held gap plus any further pull: 20 more on a stay distance of 50
    // makes 70.
    if (m_PullRefreshDirection == Direction::PullDown)
        SetIndicatorSize(m_RefreshGizmo, horizontal, start + float(m_RefreshGizmo.stayDistance));
    else if (m_PullRefreshDirection == Direction::PullUp)
    {
        float stay = float(m_LoadingGizmo.stayDistance);
        SetIndicatorSize(m_LoadingGizmo, horizontal,
                         longer ? float(view->GetContentEndInset()) + stay : std::max(-start, stay));
    }
}

// With the default distances, a pull of 30 shows the indicator at size 30 unarmed, 50 arms it, and
// going back to 40 disarms it. At exactly 10 it is hidden, since the minimum must be exceeded.
void UIRefreshControl::UpdateGizmo(Gizmo& gizmo, float distance, Direction direction)
{
    if (distance > float(gizmo.minDistance))
    {
        if (!gizmo.showing)
        {
            gizmo.showing = true;
            if (gizmo.indicator)
                gizmo.indicator->GetSceneObject()->SetActive(true);
            if (onPullStart)
                onPullStart(direction);
        }
        // maxDistance caps the indicator; arming goes by the real pull, so that a cap above the
        // stay distance cannot arm a refresh on every drag.
        float size = gizmo.maxDistance > 0 ? std::min(distance, float(gizmo.maxDistance)) : distance;
        if (IScrollView* view = GetScrollView())
            SetIndicatorSize(gizmo, view->IsHorizontal(), size);
        m_PullRefreshDirection = distance >= float(gizmo.stayDistance) ? direction : Direction::None;
        if (onPullUpdate)
            onPullUpdate(direction, distance);
    }
    else if (gizmo.showing)
    {
        gizmo.showing = false;
        if (gizmo.indicator)
            gizmo.indicator->GetSceneObject()->SetActive(false);
        // Only a gizmo that was showing gets here. The idle gizmo at the other edge therefore
        // cannot clear the direction that the pulled one has just set.
        m_PullRefreshDirection = Direction::None;
        if (onPullEnd)
            onPullEnd(direction);
    }
}

void UIRefreshControl::CheckDoRefresh()
{
    if (m_PullRefreshDirection == Direction::None || m_PullRefreshing)
        return;
    IScrollView* view = GetScrollView();
    if (!view)
        return;
    Direction direction = m_PullRefreshDirection;
    const Gizmo& gizmo = direction == Direction::PullDown ? m_RefreshGizmo : m_LoadingGizmo;
    // Set before the view is called, because opening the gap can move the content, and a position
    // change must then take the refreshing branch. onPullRefresh comes last, so a handler may call
    // EndRefreshing straight away.
    m_PullRefreshing = true;
    view->OnBeginRefreshing(direction, float(gizmo.stayDistance));
    if (onPullRefresh)
        onPullRefresh(direction);
}

void UIRefreshControl::OnBeginDragInternal()
{
    // Drops what an earlier drag armed. During a refresh the direction stays, as it tells which
    // indicator to size.
    if (!m_PullRefreshing)
        m_PullRefreshDirection = Direction::None;
}

void UIRefreshControl::OnEndDragInternal()
{
    if (!m_PullRefreshing && IsActiveAndEnabled())
        CheckDoRefresh();
}

void UIRefreshControl::Update()
{
    if (m_PullRefreshing || m_PullRefreshDirection == Direction::None)
        return;
    // autoTrigger is looked up on the armed gizmo, so one edge can fire at once while the other
    // waits for the release.
    const Gizmo& gizmo = m_PullRefreshDirection == Direction::PullDown ? m_RefreshGizmo : m_LoadingGizmo;
    if (gizmo.autoTrigger)
        CheckDoRefresh();
}

void UIRefreshControl::EndRefreshing()
{
    if (!m_PullRefreshing)
        return;
    // The view closes the gap while m_PullRefreshing is still true. After a pull down it sets a
    // start inset equal to the stay distance, and with the flag already cleared a position change
    // from that would count as a new armed pull.
    if (IScrollView* view = GetScrollView())
        view->OnEndRefreshing();
    m_PullRefreshing = false;
    m_PullRefreshDirection = Direction::None;
}

} // namespace Orvia
