#pragma once
// The framework's general list: a scroller over data items, each shown by a cell made from one
// of several cell templates chosen per item by identifier. Only cells that meet the viewport
// exist; cells that leave go to a recycled container and come back for items that scroll in.
// Cells may have fixed or measured sizes, sit several to a line, snap to lines, loop endlessly,
// and show a selection state (normal, dimmed, selected, disabled) under single or multiple
// selection. Scripts add and remove items (any Lua values) and fill cells in onCellInit.
//
// Data changes only edit the items and mark the table dirty; the cells are rebuilt once in the
// next frame step, and scroll requests made meanwhile wait for that rebuild. Listeners are
// raised only when set; a listener may change the data from inside (the change waits for the
// next rebuild). Cells are never destroyed by the table.
//
// Stored fields (besides the scroller's): "m_CellList @PATH|&PATH ...", "m_Alignment 0..8",
// "m_ChildAlignment 0..8", "m_Padding L R T B", "m_Spacing X Y", "m_MaxPerLine N",
// "m_Cancelable B", "m_MaxSelection N", "m_Snapping B", "m_SnapCellCenter B",
// "m_SnapVelocityThreshold F", "m_Loop B", "m_DelayFrames N", "m_Container @PATH",
// "m_RecycledContainer @PATH", "m_LongPressDelay S", "m_LongPressInterval S".

#include "orvia/ui/lists/ItemStore.h"
#include "orvia/ui/lists/LineLayout.h"
#include "orvia/ui/lists/RecycledPool.h"
#include "orvia/ui/lists/UIScroller.h"
#include "orvia/ui/lists/UITableViewCell.h"
#include "orvia/ui/lists/UITableViewRecycledContainer.h"
#include "platform/engine/Rect.h"
#include "platform/engine/ui/RectangleUtility.h"
#include "platform/lua/LuaValue.h"

#include <map>
#include <string>
#include <vector>

namespace Orvia
{

class UITableView : public UIScroller, public Engine::IPointerClickHandler
{
    ENGINE_TYPE(UITableView, UIScroller, "Orvia.UITableView")

public:
    using Value = LuaBind::LuaValue;
    using State = UITableViewCell::State;

    using OnCellEvent = Engine::Delegate<void(UITableView*, UITableViewCell*, Value)>;
    using OnCellTouchEvent = Engine::Delegate<void(UITableView*, UITableViewCell*, Engine::SceneObject*, Value)>;
    using OnDataEvent = Engine::Delegate<void(UITableView*, Value)>;
    using OnSelectionChanged = Engine::Delegate<void(UITableView*)>;
    using OnSnapCompleted = Engine::Delegate<void(UITableView*, int)>;
    // The text component whose link was clicked, and the link's value.
    using OnCellTextLink = Engine::Delegate<void(UITableView*, UITableViewCell*, Engine::Component*, std::string)>;

    // One item.
    struct Data
    {
        bool dirty = true;
        // The measured cell box: x the left edge, y the top edge (from the pivot), the size.
        Engine::Rect rect;
        std::string ident;
        Value userData;
        State state = State::Normal;
    };

    OnCellEvent onCellInit;
    // Assignable, never raised.
    OnCellEvent onCellShown;
    OnCellEvent onCellStateChanged;
    OnCellTouchEvent onCellClick;
    OnCellTouchEvent onCellPress;
    OnCellTouchEvent onCellDelayPress;
    OnCellTouchEvent onCellLongPress;
    OnDataEvent onSelected;
    OnDataEvent onDeselected;
    OnSelectionChanged onSelectionChanged;
    // Assignable, never raised.
    OnSnapCompleted onSnapCompleted;
    OnCellTextLink onCellTextLink;

    UITableView();

    // --- data (each only marks the table dirty) ---
    void AddData(Value data);
    void AddData(Value data, const std::string& identifier);
    // 0 <= index <= count; otherwise nothing.
    void AddDataAt(int index, Value data);
    void AddDataAt(int index, Value data, const std::string& identifier);
    void SetData(const Value& oldData, Value newData);
    void SetData(const Value& oldData, Value newData, const std::string& identifier);
    void SetDataAt(int index, Value newData);
    void SetDataAt(int index, Value newData, const std::string& identifier);
    void RemoveData(const Value& data);
    void RemoveDataAt(int dataIndex);
    // Removes every item and the selection; the position goes back to the start unless kept.
    void Clear(bool keepPosition);
    // onCellInit again for every shown cell.
    void Refresh();

    // --- lookups (none or -1 when nothing matches) ---
    Value GetData(const UITableViewCell* cell) const;
    Value GetDataAt(int dataIndex) const;
    int GetDataIndex(const Value& data) const;
    int GetDataIndex(const UITableViewCell* cell) const;
    UITableViewCell* GetCell(const Value& data) const;
    UITableViewCell* GetCellAt(int dataIndex) const;
    const std::vector<Data>& GetDatas() const { return m_Data.items; }

    // --- states and selection ---
    void SetDisable(const Value& data, bool disabled, bool fireEvent = true);
    void SetDisableAt(int dataIndex, bool disabled, bool fireEvent = true);
    void SetSelect(const Value& data, bool selected, bool fireEvent = true);
    void SetSelectAt(int dataIndex, bool selected, bool fireEvent = true);
    bool IsSelected(int dataIndex) const;
    bool IsDisabled(int dataIndex) const;
    bool IsDimmed(int dataIndex) const;
    int GetSelectedCount() const { return int(m_SelectedIndices.size()); }
    Value GetSelectedItem() const;
    int GetSelectedIndex() const { return m_SelectedIndices.empty() ? -1 : m_SelectedIndices.front(); }
    std::vector<Value> GetSelectedItems() const;
    std::vector<int> GetSelectedIndices() const { return m_SelectedIndices; }

    // --- scrolling ---
    // Applied in the next frame step, at once or over `interval` seconds. A negative index or
    // position asks nothing.
    void JumpTo(int dataIndex, float interval = 0);
    void JumpToPosition(float position, float interval = 0);
    float GetScrollPosition() const { return m_ScrollPosition; }
    void SetScrollPosition(float value);
    float GetScrollRectSize() const;
    float GetMaxScrollPosition() const { return m_StoredMaxScrollPosition; }
    int GetDataCount() const { return int(m_Data.items.size()); }

    // --- pool ---
    // Made on first use when none is set; setting none goes back to the table's own pool.
    UITableViewRecycledContainer* GetRecycledContainer();
    void SetRecycledContainer(UITableViewRecycledContainer* container);

    // --- designer values ---
    bool GetCancelable() const { return m_Cancelable; }
    void SetCancelable(bool cancelable) { m_Cancelable = cancelable; }
    int GetMaxSelection() const { return m_MaxSelection; }
    // Negative values are ignored; a limit below the current selection keeps it.
    void SetMaxSelection(int max);
    void AddCellTemplate(UITableViewCell* cellTemplate);
    const std::vector<Engine::Ref<UITableViewCell>>& GetCellList() const { return m_CellList; }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int anchor);
    int GetChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(int anchor);
    // Left, right, top, bottom.
    void SetPadding(int left, int right, int top, int bottom);
    Engine::Vector2 GetSpacing() const { return m_Spacing; }
    void SetSpacing(Engine::Vector2 spacing) { m_Spacing = spacing; }
    int GetMaxPerLine() const { return m_MaxPerLine; }
    // At least 1.
    void SetMaxPerLine(int n) { m_MaxPerLine = n < 1 ? 1 : n; }
    void SetSnapping(bool snapping) { m_Snapping = snapping; }
    void SetSnapCellCenter(bool centre) { m_SnapCellCenter = centre; }
    void SetSnapVelocityThreshold(float speed) { m_SnapVelocityThreshold = speed; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetLoop() const { return m_Loop; }
    void SetDelayFrames(int frames) { m_DelayFrames = frames < 0 ? 0 : frames; }
    void SetLongPressDelay(float seconds);
    void SetLongPressInterval(float seconds);
    void SetContainer(Engine::RectangleTransform* container);

    // --- run-time state, read by tests and tools ---
    const std::vector<Engine::Ref<UITableViewCell>>& GetActiveCells() const { return m_ActiveCells; }
    int GetActiveCellsStartIndex() const { return m_ActiveCellsStartIndex; }
    int GetActiveCellsEndIndex() const { return m_ActiveCellsEndIndex; }
    int GetCellCount() const { return m_Lines.cellCount; }
    int GetLineCount() const { return m_Lines.lineCount; }
    bool IsDataDirty() const { return m_DataDirty; }
    // Start and size of a line along the scrolling axis.
    Engine::Vector2 GetLineRect(int line) const;
    // The scroll position that shows a line (at its start, or centred with centre snapping).
    float CalculateScrollPosition(int lineIndex) const;
    Engine::Vector2 GetSnapOffset() const { return m_SnapOffset; }
    Engine::Vector2 GetLayoutOffset() const { return m_LayoutOffset; }
    float GetLoopPosition() const { return m_LoopPosition; }
    float GetLoopFirstJumpTrigger() const { return m_LoopFirstJumpTrigger; }
    float GetLoopLastJumpTrigger() const { return m_LoopLastJumpTrigger; }
    bool HasLongPressTask() const { return m_LongPressHandle != 0; }

    // --- events ---
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnScroll(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    // From the cell triggers: `target` is the object touched (the cell's or a control's).
    void OnCellTriggerClick(UITableViewCell* cell, Engine::SceneObject* target, Engine::PointerEventData& eventData);
    void OnCellTriggerDown(UITableViewCell* cell, Engine::SceneObject* target);
    void OnCellTriggerUp();
    // Snaps to the nearest line when the table may (see the snapping rules).
    void TryStartSnap();
    // Returns a shown cell to the pool.
    void RecycleCell(UITableViewCell* cell);

    // The box of a cell's rectangle and every rectangle below it that its own flags leave
    // active, in the cell's own space.
    static Engine::Bounds MeasureCell(const UITableViewCell& cell);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnPositionChanged(float val) override;

private:
    int Axis() const { return int(m_Direction); }
    bool IsVertical() const { return m_Direction == Direction::Vertical; }
    float ViewportSize(int axis) const;
    float PaddingOnAxis() const;
    // The line geometry in the table's current shape (direction, cells per line, spacing).
    LineLayout& Lines() const;
    const std::string& DefaultIdentifier() const;
    bool InRange(int index) const { return index >= 0 && index < int(m_Data.items.size()); }

    void RegisterTemplates();
    void Rebuild();
    void ApplyPendingJump();
    void CalculateCellSizes();
    void CalculateContainerSize();
    void PlaceLoop();
    void LoopWrap();
    void CalculateActiveCells();
    bool CalculateCurrentActiveCellRange(int& start, int& end) const;
    void AddCell(int cellIndex, int dataIndex);
    void PlaceCell(UITableViewCell& cell, const Data& data) const;
    UITableViewCell* DequeueOrCreateCell(const Data& data);
    void RecycleAllCells();
    void DropDeadCells();

    void UpdateSelection(int dataIndex, bool fireEvent, bool force);
    void SetState(int dataIndex, State state, bool fireEvent);
    void ApplyState(UITableViewCell& cell, State state, bool fireEvent);
    void RefreshAllStates();
    bool IsAtSelectionLimit() const { return m_MaxSelection > 1 && int(m_SelectedIndices.size()) >= m_MaxSelection; }

    void KillTweens(bool complete);
    bool IsTweening() const;
    void TweenScrollPosition(float target, float duration);
    void CancelLongPress();
    void RaiseTouch(const OnCellTouchEvent& event, UITableViewCell* cell, Engine::SceneObject* target);

    // Designer values.
    std::vector<Engine::Ref<UITableViewCell>> m_CellList;
    int m_Alignment = 0;
    int m_ChildAlignment = 0;
    int m_PaddingLeft = 0, m_PaddingRight = 0, m_PaddingTop = 0, m_PaddingBottom = 0;
    Engine::Vector2 m_Spacing;
    int m_MaxPerLine = 1;
    bool m_Cancelable = false;
    int m_MaxSelection = 1;
    bool m_Snapping = false;
    bool m_SnapCellCenter = false;
    float m_SnapVelocityThreshold = 5.0f;
    bool m_Loop = false;
    int m_DelayFrames = 0;
    Engine::Ref<Engine::RectangleTransform> m_Container;
    bool m_OwnContainer = false;
    Direction m_ContainerDirection = Direction::Vertical;
    // The pool in use and the list's own.
    RecycledPool<UITableViewRecycledContainer> m_RecycledContainer;
    float m_LongPressDelay = 0.5f;
    float m_LongPressInterval = 0.2f;

    // Run-time state.
    std::map<std::string, Engine::Ref<UITableViewCell>> m_CellTemplates;
    std::map<std::string, Engine::Bounds> m_CellTemplateBounds;
    Engine::Vector2 m_SnapOffset;
    Engine::Vector2 m_LayoutOffset;
    ItemStore<Data> m_Data;
    std::vector<Engine::Ref<UITableViewCell>> m_ActiveCells;
    std::vector<Engine::Ref<UITableViewCell>> m_SpareCells; // reused by each pass over the shown cells
    int m_ActiveCellsStartIndex = -1;
    int m_ActiveCellsEndIndex = -1;
    float m_ScrollPosition = 0;
    std::vector<int> m_SelectedIndices;
    bool m_DataDirty = false;
    int m_JumpToIndex = -1;
    float m_JumpToPosition = -1;
    float m_JumpToInterval = 0;
    int m_LongPressHandle = 0;
    Engine::Ref<UITableViewCell> m_PressedCell;
    float m_StoredScrollRectSize = 0;
    float m_StoredMaxScrollPosition = 0;
    float m_AdjustSpacingSize = 0;
    // Mutable only so that readers see the shape the settings have now.
    mutable LineLayout m_Lines;
    float m_LoopPosition = 0;
    float m_LoopFirstJumpTrigger = 0;
    float m_LoopLastJumpTrigger = 0;
    bool m_ScrollRectSizeChanged = false;
};

} // namespace Orvia
