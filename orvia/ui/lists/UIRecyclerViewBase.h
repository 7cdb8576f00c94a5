/*
 * Adds a deferred rebuild and a refresh gap to whichever adapter class it is given. Changes just
 * raise flags; Update rebuilds through the derived view's RebuildData, then runs the stored scroll
 * request or restores the position, and lets the adapter update last. Drags reach the adapter
 * first and the refresh control second, which may answer by calling OnBeginRefreshing. That call
 * and OnEndRefreshing work as a pair, since the first saves the padding that the second puts back.
 */
#pragma once
// What the grid and the list view share on top of their adapter: the lazy rebuild (every
// mutation marks the view dirty, the next frame rebuilds once, with a position policy), the
// pending scroll request, scrollPosition, the cell delegates they both raise, drags handed to
// the pull-to-refresh control and the refresh gap kept in the content padding.

#include "orvia/ui/lists/IScrollView.h"
#include "orvia/ui/lists/UIRecyclableCell.h"
#include "orvia/ui/lists/UIRefreshControl.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectangleMask.h"

#include <cstdint>
#include <optional>

namespace Orvia
{

// Adapter is a template parameter, so its members are not found by bare name in here; that is why
// calls carry the Adapter:: prefix.
template <class Adapter> class UIRecyclerViewBase : public Adapter, public IScrollView
{
public:
    // The adapter's answers, which IScrollView repeats for the refresh control.
    using Adapter::GetContentEndInset;
    using Adapter::GetContentSize;
    using Adapter::GetContentStartInset;
    using Adapter::GetViewport;
    using Adapter::GetViewportSize;
    using Adapter::IsHorizontal;

    OnScrollViewCellEvent onCellCreate;
    OnScrollViewCellEvent onCellUpdate;
    OnScrollViewCellEvent onCellRecycle;
    OnScrollViewCellClickEvent onCellClick;
    OnScrollViewCellClickEvent onCellLongClick;
    OnScrollViewCellRepeatClickEvent onCellRepeatClick;
    OnSnappingCompleted onSnappingCompleted;
    // A single callback for the view's user, separate from the scrollPositionChanged list that the
    // refresh control subscribes to. OnScrolled raises both.
    OnScrollPositionChanged onScrollPositionChanged;

    Recycler::ListAdapter& GetAdapter() override { return *this; }

    bool IsDirty() const { return m_Dirty; }
    // Null when the object has no such control. For a view with loopItems set, neither Awake nor
    // OnInitialized looks for one.
    UIRefreshControl* GetRefreshControl() const { return m_RefreshControl.Get(); }

    // The position is measured when the rebuild runs, not here, so scrolling between this call and
    // the next Update is kept. With several calls before that, the last keepVelocity wins.
    void Refresh(bool keepVelocity)
    {
        m_Dirty = true;
        m_KeepPosition = true;
        m_KeepVelocity = keepVelocity;
    }

    // 0 at the start (top or left), 1 at the end.
    double GetScrollPosition() const
    {
        double p = Adapter::GetNormalizedPosition();
        // A vertical adapter counts from the bottom, so its value is flipped: 0.75 there is 0.25
        // here. Horizontal values pass unchanged.
        return Adapter::IsHorizontal() ? p : 1.0 - p;
    }
    // The same flip in reverse: 0.25 on a vertical view hands 0.75 to the adapter. The value is
    // not clamped here.
    void SetScrollPosition(double value)
    {
        Adapter::SetNormalizedPosition(Adapter::IsHorizontal() ? value : 1.0 - value);
    }

    void OnBeginDrag(Engine::PointerEventData& e) override
    {
        Adapter::OnBeginDrag(e);
        if (UIRefreshControl* control = m_RefreshControl.Get(); control && IsPrimaryButton(e))
            control->OnBeginDragInternal();
    }
    void OnEndDrag(Engine::PointerEventData& e) override
    {
        // The adapter finishes the drag first, because the control may start a refresh inside its
        // call, and OnBeginRefreshing then switches dragging off.
        Adapter::OnEndDrag(e);
        if (UIRefreshControl* control = m_RefreshControl.Get(); control && IsPrimaryButton(e))
            control->OnEndDragInternal();
    }

    // Widens the padding on the pulled side to hold the gap open: a top padding of 8 and a
    // distance of 50 give 58, with 8 saved. A second call before OnEndRefreshing would save 58 as
    // the original; the control prevents that by starting no refresh while one is running.
    void OnBeginRefreshing(UIRefreshControl::Direction dir, float distance) override
    {
        m_LastPullRefreshDistance = distance;
        m_LastPullRefreshDirection = dir;
        Adapter::SetDragEnabled(false);
        int& side = RefreshSide(dir);
        m_LastContentPaddingInset = side;
        side = m_LastContentPaddingInset + int(distance);
        Adapter::RefreshViewportInfo();
    }
    void OnEndRefreshing() override
    {
        UIRefreshControl::Direction dir = m_LastPullRefreshDirection;
        // None means no gap is open. Without this return, a stray call would write an old saved
        // inset over the current padding.
        if (dir == UIRefreshControl::Direction::None)
            return;
        Adapter::SetDragEnabled(true);
        // Puts back the whole saved value, so a change made to this side's padding during the
        // refresh is lost.
        RefreshSide(dir) = m_LastContentPaddingInset;
        Adapter::RefreshViewportInfo();
        // The content stays where it was: the gap's place is taken by the content's inset,
        // which then springs back like any pull.
        if (dir == UIRefreshControl::Direction::PullDown)
            Adapter::SetContentStartInset(m_LastPullRefreshDistance, true);
        m_LastPullRefreshDirection = UIRefreshControl::Direction::None;
    }

protected:
    // Makes the viewport and the content when none are configured.
    void Awake() override
    {
        Adapter::Awake();
        auto& params = Adapter::GetParams();
        Engine::SceneObject* self = Adapter::GetSceneObject();
        // Content decides alone: when it is missing, a new viewport is made as well and replaces
        // the one in the parameters.
        if (!params.content && self)
        {
            Engine::SceneObject* viewport = Engine::SceneObject::CreateWithRectangle("Viewport", self->GetTransform());
            viewport->AddComponent<Engine::RectangleMask>();
            Engine::RectangleTransform* rect = viewport->GetRectangleTransform();
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 1});
            rect->SetPivot({0.5f, 0.5f});
            rect->SetSizeDelta({0, 0});
            rect->SetAnchoredPosition({0, 0});
            params.viewport = rect;
            params.content = Engine::SceneObject::CreateWithRectangle("Content", rect)->GetRectangleTransform();
        }
        if (!params.loopItems && self)
            m_RefreshControl = self->GetComponent<UIRefreshControl>();
    }
    void OnInitialized() override
    {
        // A second lookup, for a control that was not yet on the object when Awake ran.
        if (!m_RefreshControl && !Adapter::GetParams().loopItems && Adapter::GetSceneObject())
            m_RefreshControl = Adapter::GetSceneObject()->template GetComponent<UIRefreshControl>();
        if (Recycler::Snapper* snapper = Adapter::GetParams().snapper.Get())
            snapper->onSnappingCompleted.Add(
                Engine::Delegate<void(int32_t)>::Member(this, &UIRecyclerViewBase::OnSnapped));
    }
    void OnDestroy() override
    {
        // Remove needs the same object and method pair that OnInitialized added. The snapper in
        // the parameters must also still be the same one, or the earlier one keeps a callback into
        // this view.
        if (Recycler::Snapper* snapper = Adapter::GetParams().snapper.Get())
            snapper->onSnappingCompleted.Remove(
                Engine::Delegate<void(int32_t)>::Member(this, &UIRecyclerViewBase::OnSnapped));
        Adapter::OnDestroy();
    }
    void Update() override
    {
        // Initialization comes before the rebuild and the rebuild before the adapter's update, so
        // the adapter works on the new data within the same frame.
        Adapter::EnsureInitialized();
        if (m_Dirty)
            RebuildNow();
        Adapter::Update();
    }
    void OnScrolled(double normalizedPosition) override
    {
        // The value goes out as received, without the vertical flip that GetScrollPosition
        // applies.
        scrollPositionChanged.Invoke(normalizedPosition);
        if (onScrollPositionChanged)
            onScrollPositionChanged(this, normalizedPosition);
    }

    // The view's own rebuild of its data, ending with the adapter's reset.
    virtual void RebuildData() = 0;
    // The adapter item (a cell index in a grid) of a scroll target, or -1 to ignore it.
    virtual int32_t ScrollTarget(int32_t categoryIndex, int32_t dataIndex) = 0;
    virtual void JumpToTarget(int32_t index, float offset, float pivot) = 0;
    // DoScrollTo ignores the result and hands onDone over, so calling it at the end of the glide
    // is up to the implementation.
    virtual bool GlideToTarget(int32_t index, float duration, float offset, float pivot, Engine::Action onDone) = 0;
    virtual void OnSnapped(int32_t itemIndex) = 0;

    // Leaves m_KeepPosition alone: an earlier Refresh still gets its position restored, and
    // without one the position is left to RebuildData.
    void MarkDirty() { m_Dirty = true; }

    // Stores the request while dirty (it runs after the next rebuild, replacing any earlier
    // one), performs it otherwise.
    void RequestScroll(int32_t categoryIndex, int32_t dataIndex, float offset, float pivot, float duration,
                       Engine::Action onDone)
    {
        m_ScrollToCategoryIndex = categoryIndex;
        m_ScrollToDataIndex = dataIndex;
        m_ScrollToNormalizedOffsetFromViewportStart = offset;
        m_ScrollToNormalizedPositionOfItemPivotToUse = pivot;
        m_ScrollToDuration = duration;
        m_ScrollToOnDone = std::move(onDone);
        if (!m_Dirty)
            DoScrollTo();
    }

    void DoScrollTo()
    {
        int32_t target = ScrollTarget(m_ScrollToCategoryIndex, m_ScrollToDataIndex);
        float offset = m_ScrollToNormalizedOffsetFromViewportStart;
        float pivot = m_ScrollToNormalizedPositionOfItemPivotToUse;
        float duration = m_ScrollToDuration;
        Engine::Action onDone = std::move(m_ScrollToOnDone);
        // The request is cleared before it is carried out. onDone may ask for another scroll, and
        // clearing afterwards would wipe that new request.
        m_ScrollToCategoryIndex = -1;
        m_ScrollToDataIndex = -1;
        m_ScrollToNormalizedOffsetFromViewportStart = 0;
        m_ScrollToNormalizedPositionOfItemPivotToUse = 0;
        m_ScrollToDuration = 0;
        m_ScrollToOnDone = nullptr;
        // An ignored target ends here, and its onDone is dropped without being called.
        if (target < 0)
            return;
        if (duration > 0)
            GlideToTarget(target, duration, offset, pivot, std::move(onDone));
        else
        {
            JumpToTarget(target, offset, pivot);
            if (onDone)
                onDone();
        }
    }

    void RebuildNow()
    {
        // Read before RebuildData, which may change the content and with it the position.
        double kept = m_KeepPosition.value_or(false) ? GetScrollPosition() : 0.0;
        // Cleared before the rebuild, so a change made during RebuildData marks the view dirty
        // again and is handled in the next Update.
        m_Dirty = false;
        RebuildData();
        // A pending scroll request takes precedence over the kept position.
        if (m_ScrollToDataIndex >= 0)
            DoScrollTo();
        else if (m_KeepPosition.has_value())
            SetScrollPosition(kept);
        m_KeepPosition.reset();
        m_KeepVelocity = false;
    }

    bool m_Dirty = false;
    bool m_KeepVelocity = false;
    // Three states: empty leaves the position to RebuildData, false moves the view to the start,
    // true restores the position from before the rebuild.
    std::optional<bool> m_KeepPosition;
    int32_t m_ScrollToCategoryIndex = -1;
    int32_t m_ScrollToDataIndex = -1;
    float m_ScrollToNormalizedOffsetFromViewportStart = 0;
    float m_ScrollToNormalizedPositionOfItemPivotToUse = 0;
    float m_ScrollToDuration = 0;
    Engine::Action m_ScrollToOnDone;
    int32_t m_LastContentPaddingInset = 0;
    float m_LastPullRefreshDistance = 0;
    UIRefreshControl::Direction m_LastPullRefreshDirection = UIRefreshControl::Direction::None;
    Engine::Ref<UIRefreshControl> m_RefreshControl;

private:
    static bool IsPrimaryButton(const Engine::PointerEventData& e)
    {
        return e.button == Engine::PointerEventData::InputButton::Left;
    }
    // Returns a reference into the parameters, so callers change the padding itself. Any direction
    // but PullDown selects the end side.
    int& RefreshSide(UIRefreshControl::Direction dir)
    {
        auto& padding = Adapter::GetParams().padding;
        bool horizontal = Adapter::IsHorizontal();
        if (dir == UIRefreshControl::Direction::PullDown)
            return horizontal ? padding.left : padding.top;
        return horizontal ? padding.right : padding.bottom;
    }
};

} // namespace Orvia
