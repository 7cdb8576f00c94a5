#pragma once
// A paged carousel: a scroller whose items each take one page, the size of the viewport when
// the view started. At most three cells exist (the page shown and its neighbours); a release
// snaps to a whole page, a quick flick turns the page even when the finger moved less than half
// of it, jumps go to an item at once or animated, and a looping view frames the items with a
// copy of the last in front and a copy of the first behind, jumping back to the real item when
// a snap lands on a copy. Cells come from templates chosen per item by identifier; unless the
// view is `exportable`, the templates in its own hierarchy are put away as the first pooled
// cells when it starts.
//
// Stored fields (besides the scroller's): "m_CellList @PATH|&PATH ...", "m_Padding L R T B",
// "m_DelayFrames N", "m_Loop B", "m_RecycledContainer @PATH", "exportable B".

#include "orvia/ui/lists/ItemStore.h"
#include "orvia/ui/lists/RecycledPool.h"
#include "orvia/ui/lists/UIScrollViewCell.h"
#include "orvia/ui/lists/UIScrollViewRecycledContainer.h"
#include "orvia/ui/lists/UIScroller.h"
#include "platform/lua/LuaValue.h"

#include <map>
#include <string>
#include <vector>

namespace Orvia
{

class UIScrollView : public UIScroller
{
    ENGINE_TYPE(UIScrollView, UIScroller, "Orvia.UIScrollView")

public:
    using Value = LuaBind::LuaValue;
    using OnCellEvent = Engine::Delegate<void(UIScrollView*, UIScrollViewCell*, Value)>;
    using OnCellTouchEvent = Engine::Delegate<void(UIScrollView*, UIScrollViewCell*, Engine::SceneObject*, Value)>;
    using OnSnapCompleted = Engine::Delegate<void(UIScrollView*, int)>;

    static constexpr float kSnapDuration = 0.2f;
    // A drag this short (seconds of game time) is a flick.
    static constexpr float kFlickTime = 0.3f;

    struct Data
    {
        std::string ident;
        Value userData;
        // One of the two copies that frame a looping view's items.
        bool loop = false;
    };

    OnCellEvent onCellInit;
    OnCellTouchEvent onCellClick;
    // Raised when a snap or jump starts, with the item it goes to.
    OnSnapCompleted onSnapCompleted;
    // When false, the templates are deactivated at start and pooled as the first cells.
    bool exportable = false;

    UIScrollView();

    // --- data (each only marks the view dirty) ---
    void AddData(Value data);
    void AddData(Value data, const std::string& identifier);
    void AddDataAt(int index, Value data);
    void AddDataAt(int index, Value data, const std::string& identifier);
    void SetData(const Value& oldData, Value newData);
    void SetData(const Value& oldData, Value newData, const std::string& identifier);
    void SetDataAt(int index, Value newData);
    void SetDataAt(int index, Value newData, const std::string& identifier);
    void RemoveData(const Value& data);
    void RemoveDataAt(int dataIndex);
    Value GetData(const UIScrollViewCell* cell) const;
    Value GetDataAt(int dataIndex) const;
    void Clear(bool keepPosition);
    void Refresh();
    int GetDataCount() const { return int(m_Data.items.size()); }

    // Goes to an item in the next frame step, at once or over `interval` seconds; a negative
    // index asks nothing, one past the end goes to the last item (or round, when looping).
    void JumpTo(int dataIndex, float interval = 0);

    float GetScrollPosition() const { return m_ScrollPosition; }
    void SetScrollPosition(float value);
    // The item shown (the copies of a looping view read as the items they copy).
    int GetScrollIndex() const;
    // The page shown, counting a looping view's copies.
    int GetScrollPage() const { return m_ScrollIndex; }
    bool IsInAction() const { return m_IsInAction; }
    float GetCellScrollValue() const { return m_CellScrollValue; }

    UIScrollViewRecycledContainer* GetRecycledContainer();
    void SetRecycledContainer(UIScrollViewRecycledContainer* container);

    void AddCellTemplate(UIScrollViewCell* cellTemplate);
    void SetPadding(int left, int right, int top, int bottom);
    void SetDelayFrames(int frames) { m_DelayFrames = frames < 0 ? 0 : frames; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetLoop() const { return m_Loop; }

    const std::vector<Engine::Ref<UIScrollViewCell>>& GetActiveCells() const { return m_ActiveCells; }
    Engine::Vector2 GetPageSize() const { return m_Rect; }

    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnScroll(Engine::PointerEventData& eventData) override;

    // From the cells' triggers.
    void OnCellClick(UIScrollViewCell* cell, Engine::SceneObject* target, Engine::PointerEventData& eventData);
    void TryStartSnap(bool force);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPositionChanged(float val) override;

private:
    bool IsVertical() const { return m_Direction == Direction::Vertical; }
    float Page() const { return m_Rect[m_DirectionAxis]; }
    const std::string& DefaultIdentifier() const;
    bool InRange(int index) const { return index >= 0 && index < int(m_Data.items.size()); }
    int LoopCount() const { return int(m_LoopDatas.size()); }

    void Rebuild();
    void ApplyPendingJump();
    void CalculateCellSizes();
    void CalculateContainerSize();
    void CalculateActiveCells();
    void AddCell(int page, int dataIndex);
    UIScrollViewCell* DequeueOrCreateCell(const std::string& ident);
    void RecycleCell(UIScrollViewCell* cell);
    void RecycleAllCells();
    void LoopReset();
    void KillTweens(bool complete);
    bool IsTweening() const;
    void TweenToPage(int page, float duration);
    void RaiseSnap();

    std::vector<Engine::Ref<UIScrollViewCell>> m_CellList;
    int m_PaddingLeft = 0, m_PaddingRight = 0, m_PaddingTop = 0, m_PaddingBottom = 0;
    int m_DelayFrames = 0;
    bool m_Loop = false;
    // The pool in use and the list's own.
    RecycledPool<UIScrollViewRecycledContainer> m_RecycledContainer;

    std::map<std::string, Engine::Ref<UIScrollViewCell>> m_CellTemplates;
    Engine::Ref<Engine::RectangleTransform> m_Container;
    Direction m_ContainerDirection = Direction::Vertical;
    ItemStore<Data> m_Data;
    std::vector<Data> m_LoopDatas;
    std::vector<Engine::Ref<UIScrollViewCell>> m_ActiveCells;
    std::vector<Engine::Ref<UIScrollViewCell>> m_SpareCells; // reused by each pass over the shown cells
    int m_ActiveCellMaxIndex = 0;
    int m_ActiveCellsStartIndex = -1;
    int m_ActiveCellsEndIndex = -1;
    int m_DirectionAxis = 1;
    float m_CellScrollValue = 0;
    float m_StoredMaxScrollPosition = 0;
    Engine::Vector2 m_Rect;
    float m_ScrollPosition = 0;
    int m_ScrollIndex = 0;
    bool m_IsInAction = false;
    double m_OnBeginDragTime = 0;
    Engine::Vector2 m_OnBeginDragPos;
    bool m_DataDirty = false;
    // The pages were built with items, so a rebuild keeps the page shown.
    bool m_HasPages = false;
    int m_JumpToIndex = -1;
    float m_JumpToInterval = 0;
    // A snap or jump tween runs whose end has not yet reset the loop.
    bool m_PageTweenRunning = false;
};

} // namespace Orvia
