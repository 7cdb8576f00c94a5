#pragma once
// Pull-to-refresh and pull-to-load-more for a grid or list view on the same object. It watches
// how far the content is pulled past the viewport's start edge (refresh gizmo) or end edge
// (loading gizmo), shows and stretches that gizmo's indicator there, and when the pull passes
// the stay distance and the finger lets go (or at once, with autoTrigger) it asks the view to
// hold a gap of the stay distance open and raises onPullRefresh. The script calls
// EndRefreshing when its data has arrived.
//
// Stored fields: "refreshIndicator @PATH", "refreshStayDistance", "refreshMinDistance",
// "refreshMaxDistance", "refreshAutoTrigger", and the same with "loading" for the end edge.

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"

namespace Orvia
{

class IScrollView;

class UIRefreshControl : public Engine::Component
{
    ENGINE_TYPE(UIRefreshControl, Engine::Component, "Orvia.UIRefreshControl")

public:
    enum class Direction
    {
        None = 0,
        PullDown = 1, // away from the start edge: top, or left in a horizontal list
        PullUp = 2,   // away from the end edge: bottom, or right
    };
    using OnPullEvent = Engine::Delegate<void(Direction)>;
    using OnPullUpdateEvent = Engine::Delegate<void(Direction, float)>;

    struct GizmoConfig
    {
        Engine::Ref<Engine::RectangleTransform> indicator; // none: that edge is not handled
        int stayDistance = 50;
        int minDistance = 10;
        // Above 0: the indicator never grows past it (the pull itself still arms).
        int maxDistance = 0;
        bool autoTrigger = false;
        bool showing = false;
    };

    OnPullEvent onPullStart;
    OnPullEvent onPullEnd;
    OnPullEvent onPullRefresh;
    OnPullUpdateEvent onPullUpdate;

    GizmoConfig m_RefreshGizmo;
    GizmoConfig m_LoadingGizmo;

    void EndRefreshing();
    bool IsRefreshing() const { return m_PullRefreshing; }
    Direction GetArmedDirection() const { return m_PullRefreshDirection; }
    IScrollView* GetScrollView() const;

    // Called by the view at the start and end of every drag with the primary button.
    void OnBeginDragInternal();
    void OnEndDragInternal();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnScrollPositionChanged(double);
    void UpdateGizmo(GizmoConfig& gizmo, float distance, Direction direction);
    void CheckDoRefresh();
    static void SetIndicatorSize(GizmoConfig& gizmo, bool horizontal, float size);

    Engine::Ref<Engine::RectangleTransform> m_RT;
    Engine::Ref<Engine::Component> m_ScrollView;
    bool m_PullRefreshing = false;
    Direction m_PullRefreshDirection = Direction::None;
    bool m_Subscribed = false;
};

} // namespace Orvia
