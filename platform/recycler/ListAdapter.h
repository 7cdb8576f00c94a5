#pragma once
// The recycling scroll-view adapter: a component on a list's object that shows `count` items
// along one axis, each with its own size, keeping objects (holders) only for the items inside
// the viewport and recycling the others. It scrolls its content by drag with inertia and
// elastic edges, by script (jump or glide to an item, normalized position), optionally snaps
// through a Snapper on the same object, and can loop its items endlessly.
//
// Geometry. The content is a child of the viewport anchored at the viewport's start edge (top,
// or left when horizontal); its inset from that edge is the scroll state: 0 at the start,
// negative when scrolled on, positive when pulled past the start. Items sit one after the other
// from the start padding on, `spacing` apart; the content is as long as the items and the
// padding. Normalized position: vertical 1 at the start and 0 at the end, horizontal 0 at the
// start and 1 at the end.
//
// Owners derive from it and override the hooks (holder made, updated, recycled; sizes; second
// pass; viewport resized; initialised; scrolled). The adapter initialises in its first frame, or
// at its first Reset, whichever comes first, so that code may set Params after adding it.
// Stored fields: see RecyclerFields.cpp and docs ("Recycler.ListAdapter").

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/recycler/ItemHolder.h"
#include "platform/recycler/Snapper.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Recycler
{

class ListAdapter : public Engine::Component,
                    public Engine::IInitializePotentialDragHandler,
                    public Engine::IBeginDragHandler,
                    public Engine::IDragHandler,
                    public Engine::IEndDragHandler,
                    public Engine::IScrollHandler
{
    ENGINE_TYPE(ListAdapter, Engine::Component, "Recycler.ListAdapter")

public:
    enum class Orientation
    {
        Horizontal = 0,
        Vertical = 1,
    };
    struct Padding
    {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    struct Params
    {
        Engine::Ref<Engine::RectangleTransform> viewport; // none: the adapter's own rectangle
        Engine::Ref<Engine::RectangleTransform> content;
        Padding padding;
        float spacing = 0;
        float defaultItemSize = 100;
        Orientation orientation = Orientation::Vertical;
        bool dragEnabled = true;
        bool loopItems = false;
        float elasticity = 0.1f; // spring time of the elastic edges, seconds
        bool inertia = true;
        float decelerationRate = 0.135f; // velocity left after one second
        float scrollSensitivity = 20;
        Engine::Ref<Snapper> snapper;                  // none: a Snapper on the same object, if any
        Engine::Ref<Engine::SceneObject> itemTemplate; // copied by the default CreateHolder
    };

    ListAdapter();
    ~ListAdapter() override;

    Params& GetParams() { return m_Params; }
    const Params& GetParams() const { return m_Params; }
    bool IsHorizontal() const { return m_Params.orientation == Orientation::Horizontal; }
    bool IsInitialized() const { return m_Initialized; }
    void EnsureInitialized();

    // Resets to `count` items (negative counts as 0): sizes are collected again and every visible
    // holder is updated (or recycled). The scroll position stays, moved back into range;
    // keepEndEdge keeps the content's end where it was instead. Velocity is kept only when asked.
    virtual void Reset(int32_t count, bool keepEndEdge = false, bool keepVelocity = false);
    int32_t GetItemCount() const { return m_Count; }
    float GetItemSize(int32_t index) const;

    // Places the item's point at itemPivot (0 start .. 1 end of the item) on the viewport's
    // point at offset (0 start .. 1 end), within the scroll range. Stops other movement.
    void JumpToItem(int32_t index, float normalizedOffsetFromViewportStart = 0,
                    float normalizedPositionOfItemPivot = 0);
    // The same over `duration` seconds; onDone runs when it arrives. False (and nothing starts)
    // while another glide runs, unless overrideRunning (the other glide's onDone is dropped).
    bool GlideToItem(int32_t index, float duration, float normalizedOffsetFromViewportStart = 0,
                     float normalizedPositionOfItemPivot = 0, Engine::Action onDone = nullptr,
                     Engine::Delegate<void(float)> onProgress = nullptr, bool overrideRunning = false);
    bool IsGliding() const { return m_Glide.active; }

    virtual double GetNormalizedPosition() const;
    virtual void SetNormalizedPosition(double value);
    void StopMovement();
    float GetVelocity() const { return m_Velocity; }
    void SetVelocity(float v) { m_Velocity = v; }
    bool IsDragging() const { return m_Dragging; }
    void SetDragEnabled(bool enabled);

    // The holder showing `index`, or null when it is not visible.
    ItemHolder* GetVisibleHolder(int32_t index) const;
    const std::vector<ItemHolder*>& GetVisibleHolders() const { return m_Visible; }
    // Lays the holder's object out now and returns its preferred size along the axis (its
    // rectangle's size when it states none).
    float RebuildHolderLayout(ItemHolder& holder);
    // After the current visibility pass (or in the next frame), sizes of the visible holders are
    // taken again from GetSecondPassSize and the items placed again.
    void RequestSecondPass() { m_SecondPassRequested = true; }
    // Takes the viewport's size and the padding again, recomputes the content size and places
    // the visible items.
    void RefreshViewportInfo();

    // The scroll state (see the top); allowOutside false keeps it inside the scroll range.
    double GetContentStartInset() const { return m_Inset; }
    void SetContentStartInset(double inset, bool allowOutside);
    // Positive when the content's end is pulled away from the viewport's end.
    double GetContentEndInset() const { return m_ViewportSize - m_ContentSize - m_Inset; }
    double GetContentSize() const { return m_ContentSize; }
    double GetViewportSize() const { return m_ViewportSize; }
    Engine::RectangleTransform* GetViewport() const;
    Engine::RectangleTransform* GetContent() const { return m_Params.content.Get(); }
    // Holders ever made (visible and pooled).
    size_t GetHolderCount() const { return m_Holders.size(); }

    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void OnScroll(Engine::PointerEventData& e) override;

    // One frame of movement and upkeep (the frame loop calls it through Update).
    void Step(float deltaTime);

protected:
    void Start() override { EnsureInitialized(); }
    void Update() override;
    void OnDisable() override;

    // Hooks. CreateHolder makes the object of a new holder (null: that item gets none, which is
    // logged); the adapter then parents it to the content, sets its item index, collects its views
    // and calls OnHolderCreated, and then UpdateHolder.
    virtual std::unique_ptr<ItemHolder> CreateHolder(int32_t index);
    virtual void OnHolderCreated(ItemHolder& holder) { (void)holder; }
    virtual void UpdateHolder(ItemHolder& holder) { (void)holder; }
    // Before a holder shows another item (newIndex), or goes to the pool (newIndex -1).
    virtual void BeforeRecycle(ItemHolder& holder, int32_t newIndex)
    {
        (void)holder;
        (void)newIndex;
    }
    virtual bool CanRecycle(const ItemHolder& holder, int32_t index) const
    {
        (void)holder;
        (void)index;
        return true;
    }
    // `sizes` holds the default item size for each of `count` items; change what differs.
    virtual void CollectItemSizes(int32_t count, std::vector<float>& sizes)
    {
        (void)count;
        (void)sizes;
    }
    virtual float GetSecondPassSize(ItemHolder& holder) { return holder.GetSize(); }
    virtual void OnViewportResized() {}
    virtual void OnInitialized() {}
    virtual void OnScrolled(double normalizedPosition) { (void)normalizedPosition; }
    // The viewport changed size: takes it again, then OnViewportResized. The grid recounts its
    // cells per row here first.
    virtual void HandleViewportResize();

    Engine::Transform* GetContentTransform() const;
    int32_t AxisIndex() const { return IsHorizontal() ? 0 : 1; }
    // Size of the viewport across the axis, less the padding on those sides.
    float GetCrossSize() const;

private:
    struct Glide
    {
        bool active = false;
        double from = 0, to = 0;
        float duration = 0, elapsed = 0;
        Engine::Action onDone;
        Engine::Delegate<void(float)> onProgress;
        int32_t snapItem = -1;
    };

    void ApplyInset(double inset, bool refreshAll = false);
    void UpdateVisible(bool refreshAll);
    void RunSecondPass();
    void Recompute();
    void Place(ItemHolder& holder);
    double SlotStart(int64_t slot) const;
    int32_t SlotItem(int64_t slot) const;
    double Period() const;
    double MinInset() const;
    double TargetInset(int32_t index, float offset, float pivot) const;
    bool LocalCursor(const Engine::PointerEventData& e, Engine::Vector2& out) const;
    bool IsPrimary(const Engine::PointerEventData& e) const
    {
        return e.button == Engine::PointerEventData::InputButton::Left;
    }
    ItemHolder* TakeHolder(std::vector<ItemHolder*>& from, int32_t item);
    void TrySnap();
    void FinishGlide();

    Params m_Params;
    bool m_Initialized = false;
    int32_t m_Count = 0;
    std::vector<float> m_Sizes;
    std::vector<double> m_Starts; // start of each item in content space, and the end after the last
    double m_ContentSize = 0;
    double m_ViewportSize = 0;
    Engine::Vector2 m_LastViewportRect;
    double m_Inset = 0;
    double m_PrevInset = 0;
    float m_Velocity = 0;
    bool m_Dragging = false;
    Engine::Vector2 m_DragStartCursor;
    double m_DragStartInset = 0;
    bool m_SnapPending = false;
    bool m_SecondPassRequested = false;
    bool m_InPass = false;
    double m_LastReported = -1e300;
    double m_PrevReportedInset = -1e300;
    int m_SecondPassDepth = 0;
    Glide m_Glide;
    std::vector<std::unique_ptr<ItemHolder>> m_Holders;
    std::vector<ItemHolder*> m_Visible; // in slot order
    std::vector<ItemHolder*> m_Pool;
    // Working lists of UpdateVisible, which never runs inside itself.
    std::vector<ItemHolder*> m_PassCandidates, m_PassKept, m_PassVisible;
};

} // namespace Recycler
