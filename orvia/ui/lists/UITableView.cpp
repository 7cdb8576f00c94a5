/*
 * Shows a list or grid of data items through recycled cells, so that the lines in view have cells
 * and the rest exist as data. Changes to the data mark it dirty; LateUpdate then recycles the
 * shown cells, measures the items, sizes the content and applies a pending jump, in that order.
 * Scrolling arrives in OnPositionChanged, which wraps a loop, may start a snap and updates the
 * shown range. Selection is held twice, as a state on the item and as a list of indices, and both
 * must change together. Listeners run in the middle of many steps and may change the table, so
 * indices and references are checked again after them.
 */
#include "orvia/ui/lists/UITableView.h"

#include "orvia/core/Scheduler.h"
#include "orvia/runtime/TweenModule.h"
#include "orvia/ui/lists/RecycledListFields.h"
#include "orvia/ui/lists/RecycledPool.h"
#include "orvia/ui/lists/UITableViewRecycledContainer.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace Orvia
{

using Engine::Vector2;
using Engine::Vector3;

ENGINE_REGISTER_TYPE(UITableView)

namespace
{
// Length of the tween that settles the list on a line. Jumps bring their own interval instead.
constexpr float kSnapDuration = 0.2f;

// Lua tables compare by identity, numbers and strings by value (an integer and a float are
// different items).
bool SameValue(const LuaBind::LuaValue& a, const LuaBind::LuaValue& b) { return a == b; }

// Starting, killing and querying a tween must name the same address. A cast to another base class
// could yield a different one, so the key is made in this one place.
const void* TweenTarget(const UITableView* table) { return static_cast<const Engine::Object*>(table); }

// Removes each element equal to the value and keeps the order of the rest; a value that is not in
// the list changes nothing.
template <class T> void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

using Words = RecycledListFields::Words;

// Registers a whole-number field whose bounds are both inclusive. Returning false rejects the
// stored text before the setter runs, so the table keeps the value it had.
template <class S> void IntField(const char* name, int min, int max, S set)
{
    RecycledListFields::Field<UITableView>(name, "expected a whole number in range",
                                           [min, max, set](UITableView& t, const Words& v) {
                                               int n = 0;
                                               if (!RecycledListFields::OneInt(v, n) || n < min || n > max)
                                                   return false;
                                               set(t, n);
                                               return true;
                                           });
}

template <class S> void BoolField(const char* name, S set)
{
    RecycledListFields::Field<UITableView>(name, "expected true or false", [set](UITableView& t, const Words& v) {
        bool b = false;
        // The comma expression runs the setter only once the parse has succeeded, and then makes
        // the whole result true whatever the setter returns.
        return RecycledListFields::OneBool(v, b) && (set(t, b), true);
    });
}

template <class S> void SecondsField(const char* name, S set)
{
    RecycledListFields::Field<UITableView>(name, "expected a number of seconds, 0 or more",
                                           [set](UITableView& t, const Words& v) {
                                               float f = 0;
                                               // NaN fails the comparison with 0 and is rejected
                                               // here. Infinity passes, but the two long press
                                               // setters that use this helper turn it into 0.
                                               return RecycledListFields::OneFloat(v, f) && f >= 0 && (set(t, f), true);
                                           });
}

// The bool exists so that the lambda runs once during static initialization. Values go through the
// public setters, so a stored value meets the same clamping as one set from code.
[[maybe_unused]] const bool s_Fields = [] {
    RecycledListFields::CellList<UITableView, UITableViewCell>("m_CellList");
    IntField("m_Alignment", 0, 8, [](UITableView& t, int n) { t.SetAlignment(n); });
    IntField("m_ChildAlignment", 0, 8, [](UITableView& t, int n) { t.SetChildAlignment(n); });
    RecycledListFields::Padding<UITableView>("m_Padding");
    RecycledListFields::Field<UITableView>("m_Spacing", "expected two numbers", [](UITableView& t, const Words& v) {
        Vector2 spacing;
        return Engine::StoredFields::ParseVector2(v, spacing) && (t.SetSpacing(spacing), true);
    });
    // The lower bound of 1 matters: the value is a divisor wherever a cell index is turned into a
    // line, so 0 would divide by zero.
    IntField("m_MaxPerLine", 1, 10000, [](UITableView& t, int n) { t.SetMaxPerLine(n); });
    BoolField("m_Cancelable", [](UITableView& t, bool b) { t.SetCancelable(b); });
    IntField("m_MaxSelection", 0, std::numeric_limits<int>::max(), [](UITableView& t, int n) { t.SetMaxSelection(n); });
    BoolField("m_Snapping", [](UITableView& t, bool b) { t.SetSnapping(b); });
    BoolField("m_SnapCellCenter", [](UITableView& t, bool b) { t.SetSnapCellCenter(b); });
    RecycledListFields::Field<UITableView>(
        "m_SnapVelocityThreshold", "expected a number", [](UITableView& t, const Words& v) {
            float f = 0;
            return RecycledListFields::OneFloat(v, f) && (t.SetSnapVelocityThreshold(f), true);
        });
    BoolField("m_Loop", [](UITableView& t, bool b) { t.SetLoop(b); });
    IntField("m_DelayFrames", 0, std::numeric_limits<int>::max(), [](UITableView& t, int n) { t.SetDelayFrames(n); });
    RecycledListFields::Reference<UITableView, Engine::RectangleTransform>(
        "m_Container", [](UITableView& t, Engine::RectangleTransform* r) { t.SetContainer(r); });
    RecycledListFields::Reference<UITableView, UITableViewRecycledContainer>(
        "m_RecycledContainer", [](UITableView& t, UITableViewRecycledContainer* c) { t.SetRecycledContainer(c); });
    SecondsField("m_LongPressDelay", [](UITableView& t, float f) { t.SetLongPressDelay(f); });
    SecondsField("m_LongPressInterval", [](UITableView& t, float f) { t.SetLongPressInterval(f); });
    return true;
}();
} // namespace

UITableView::UITableView() = default;

// --- lifecycle ---------------------------------------------------------------------------------

void UITableView::Awake()
{
    UIScroller::Awake();
    if (!m_SelfRect)
        return;
    if (!m_Container)
    {
        // Only reached when no container was set before. The flag and the direction are noted so
        // that Start can anchor this container anew if the direction has changed by then.
        m_Container = CreateContainer();
        m_OwnContainer = true;
        m_ContainerDirection = m_Direction;
    }
    SetContent(m_Container.Get());
    // Taking the size now keeps the first LateUpdate from treating the initial size as a resize,
    // which would drop the cached bounds and measure each item again.
    m_StoredScrollRectSize = ViewportSize(Axis());
}

void UITableView::Start()
{
    // A table made in code gets its direction after it woke: its own content follows.
    if (m_OwnContainer && m_ContainerDirection != m_Direction && m_Container)
    {
        AnchorContainer(*m_Container, m_Direction);
        m_ContainerDirection = m_Direction;
        // The axis has changed, so the stored size has to be read along the new one; otherwise
        // LateUpdate would compare a width with a height.
        m_StoredScrollRectSize = ViewportSize(Axis());
    }
    RegisterTemplates();
}

// Fills the lookup from identifier to template out of m_CellList. The key is the identifier at
// this moment; changing it on the template later does not move the entry. References that are
// empty or gone are skipped.
void UITableView::RegisterTemplates()
{
    for (const auto& ref : m_CellList)
    {
        UITableViewCell* cellTemplate = ref.Get();
        if (!cellTemplate)
            continue;
        // A later template of the same identifier replaces an earlier one.
        m_CellTemplates[cellTemplate->identifier] = cellTemplate;
        UIScroller::LinkNested(cellTemplate->GetSceneObject(), GetSceneObject());
    }
}

void UITableView::OnEnable()
{
    UIScroller::OnEnable();
    TryStartSnap();
}

// The tweens are killed with the complete flag set, unlike on a touch, in Clear or in Rebuild. The
// long press has to be cancelled here because its timer callbacks check that the table exists and
// the cell is active, not that the table is enabled.
void UITableView::OnDisable()
{
    UIScroller::OnDisable();
    KillTweens(true);
    CancelLongPress();
}

void UITableView::OnDestroy() { CancelLongPress(); }

// --- designer values ---------------------------------------------------------------------------

void UITableView::AddCellTemplate(UITableViewCell* cellTemplate)
{
    if (!cellTemplate)
        return;
    m_CellList.emplace_back(cellTemplate);
    // Before Start the list entry is enough, since RegisterTemplates picks it up. Afterwards
    // nothing walks the list again, so the template is registered here.
    if (HasStarted())
    {
        m_CellTemplates[cellTemplate->identifier] = cellTemplate;
        UIScroller::LinkNested(cellTemplate->GetSceneObject(), GetSceneObject());
    }
}

// An anchor is row * 3 + column with 0 at the top left: 5 is row 1, column 2, so middle right. The
// layout code splits it with / 3 and % 3 and multiplies by 0.5, so the clamp keeps the factors at
// 0, 0.5 or 1.
void UITableView::SetAlignment(int anchor) { m_Alignment = std::clamp(anchor, 0, 8); }
void UITableView::SetChildAlignment(int anchor) { m_ChildAlignment = std::clamp(anchor, 0, 8); }

void UITableView::SetPadding(int left, int right, int top, int bottom)
{
    // Nothing here marks the data dirty, so the content length takes the new padding at the next
    // Rebuild.
    m_PaddingLeft = left;
    m_PaddingRight = right;
    m_PaddingTop = top;
    m_PaddingBottom = bottom;
}

// 0 means no limit, 1 means that a new selection replaces the old one, and a larger number is a
// cap beyond which further selections are refused. Negative values are ignored, and items already
// selected are not trimmed to a lower limit.
void UITableView::SetMaxSelection(int max)
{
    if (max >= 0)
        m_MaxSelection = max;
}

// Negative, NaN and infinite values become 0, so the scheduler gets a finite time. The interval
// setter follows the same rule.
void UITableView::SetLongPressDelay(float seconds)
{
    m_LongPressDelay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}
void UITableView::SetLongPressInterval(float seconds)
{
    m_LongPressInterval = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void UITableView::SetContainer(Engine::RectangleTransform* container)
{
    // Passing null forgets the container but leaves the scroller's current content in place.
    m_Container = container;
    if (container)
        SetContent(container);
}

UITableViewRecycledContainer* UITableView::GetRecycledContainer() { return m_RecycledContainer.Get(m_SelfRect.Get()); }

void UITableView::SetRecycledContainer(UITableViewRecycledContainer* container) { m_RecycledContainer.Set(container); }

// --- geometry helpers --------------------------------------------------------------------------

float UITableView::ViewportSize(int axis) const { return m_SelfRect ? m_SelfRect->GetRect().Size()[axis] : 0.0f; }

float UITableView::GetScrollRectSize() const { return ViewportSize(Axis()); }

// Line offsets start behind the leading padding, scroll positions at the edge of the content.
// Callers subtract this to get from a scroll position to a line offset, and add it for the way
// back.
float UITableView::PaddingOnAxis() const { return IsVertical() ? float(m_PaddingTop) : float(m_PaddingLeft); }

const std::string& UITableView::DefaultIdentifier() const
{
    return RecycledPool<UITableViewRecycledContainer>::FirstIdentifier(m_CellList);
}

// The setters do not write to the line layout, so the current settings are copied in on each
// access. Code that reads m_Lines directly sees the settings of the latest call to this method.
LineLayout& UITableView::Lines() const
{
    m_Lines.vertical = IsVertical();
    m_Lines.perLine = m_MaxPerLine;
    m_Lines.spacing = m_Spacing;
    return m_Lines;
}

// The result is a pair, not a point: x is the offset of the line along the scroll axis, y its size
// along that axis.
Vector2 UITableView::GetLineRect(int line) const { return Lines().Line(line); }

// --- data --------------------------------------------------------------------------------------

void UITableView::AddData(Value data) { AddData(std::move(data), DefaultIdentifier()); }

void UITableView::AddData(Value data, const std::string& identifier)
{
    Data item;
    item.ident = identifier;
    item.userData = std::move(data);
    m_Data.items.push_back(std::move(item));
    m_DataDirty = true;
}

void UITableView::AddDataAt(int index, Value data) { AddDataAt(index, std::move(data), DefaultIdentifier()); }

void UITableView::AddDataAt(int index, Value data, const std::string& identifier)
{
    if (index < 0 || index > int(m_Data.items.size()))
        return;
    // Asked before the insert, because the size grows with it. The selection holds indices, so
    // those at or behind the new item move up by one: inserting at 2 turns {1, 2, 5} into {1, 3,
    // 6}. An append moves none.
    bool atEnd = index == int(m_Data.items.size());
    Data item;
    item.ident = identifier;
    item.userData = std::move(data);
    m_Data.Insert(index, std::move(item), m_ActiveCells);
    if (!atEnd)
        for (int& selected : m_SelectedIndices)
            if (selected >= index)
                ++selected;
    m_DataDirty = true;
}

void UITableView::SetData(const Value& oldData, Value newData)
{
    SetData(oldData, std::move(newData), DefaultIdentifier());
}

void UITableView::SetData(const Value& oldData, Value newData, const std::string& identifier)
{
    // At most one item is replaced, even if several compare equal. A value that is not found
    // changes nothing.
    if (int i = m_Data.Find(oldData, SameValue); i >= 0)
        SetDataAt(i, std::move(newData), identifier);
}

void UITableView::SetDataAt(int index, Value newData) { SetDataAt(index, std::move(newData), DefaultIdentifier()); }

void UITableView::SetDataAt(int index, Value newData, const std::string& identifier)
{
    if (!InRange(index))
        return;
    // The state is left alone, so a selected or disabled item stays so with its new value. The
    // dirty flag makes CalculateCellSizes give the item a new size, and a cell already on screen
    // keeps the old content until the rebuild.
    Data& item = m_Data.items[size_t(index)];
    item.dirty = true;
    item.ident = identifier;
    item.userData = std::move(newData);
    m_DataDirty = true;
}

void UITableView::RemoveData(const Value& data)
{
    if (int i = m_Data.Find(data, SameValue); i >= 0)
        RemoveDataAt(i);
}

void UITableView::RemoveDataAt(int dataIndex)
{
    if (!InRange(dataIndex))
        return;
    // The selection moves before the cells: recycling a cell may raise listeners.
    for (size_t i = m_SelectedIndices.size(); i-- > 0;)
    {
        // Walking from the back lets an entry be erased without skipping its neighbour. Removing
        // item 2 turns a selection of {1, 2, 5} into {1, 4}. This step raises no onDeselected for
        // the removed item.
        if (m_SelectedIndices[i] == dataIndex)
            m_SelectedIndices.erase(m_SelectedIndices.begin() + std::ptrdiff_t(i));
        else if (m_SelectedIndices[i] > dataIndex)
            --m_SelectedIndices[i];
    }
    m_Data.Remove(dataIndex, m_ActiveCells, [this](UITableViewCell* cell) { RecycleCell(cell); });
    m_DataDirty = true;
}

void UITableView::Clear(bool keepPosition)
{
    // A tween left running would go on writing a scroll position into the emptied table. Items and
    // selection are then dropped before the cells are recycled, so a listener raised by the
    // recycling finds no stale items.
    KillTweens(false);
    CancelLongPress();
    m_Data.items.clear();
    m_SelectedIndices.clear();
    RecycleAllCells();
    m_DataDirty = true;
    if (!keepPosition)
        m_ScrollPosition = 0;
}

// Runs onCellInit again for the cells on screen, for values whose content changed in place. It
// neither measures nor moves anything; an item whose size changes needs SetDataAt.
void UITableView::Refresh()
{
    if (!onCellInit)
        return;
    // A copy is walked because onCellInit may recycle or add cells and so change m_ActiveCells.
    // For the same reason each cell is checked again: it may have been recycled or handed to
    // another table since the copy was made.
    std::vector<Engine::Ref<UITableViewCell>> shown = m_ActiveCells;
    for (const auto& ref : shown)
    {
        UITableViewCell* cell = ref.Get();
        if (cell && cell->active && cell->GetTableView() == this && InRange(cell->dataIndex))
            onCellInit(this, cell, m_Data.items[size_t(cell->dataIndex)].userData);
    }
}

// --- lookups -----------------------------------------------------------------------------------

UITableView::Value UITableView::GetData(const UITableViewCell* cell) const
{
    return cell ? GetDataAt(cell->dataIndex) : Value();
}

UITableView::Value UITableView::GetDataAt(int dataIndex) const
{
    return InRange(dataIndex) ? m_Data.items[size_t(dataIndex)].userData : Value();
}

// Shown cells are searched first, so with equal values one on screen wins over an earlier one out
// of view: if items 3 and 40 are equal and only 40 has a cell, the result is 40. Without a shown
// match the lowest index is returned, and -1 if there is none.
int UITableView::GetDataIndex(const Value& data) const
{
    for (const auto& ref : m_ActiveCells)
        if (ref && InRange(ref->dataIndex) && SameValue(m_Data.items[size_t(ref->dataIndex)].userData, data))
            return ref->dataIndex;
    for (size_t i = 0; i < m_Data.items.size(); ++i)
        if (SameValue(m_Data.items[i].userData, data))
            return int(i);
    return -1;
}

int UITableView::GetDataIndex(const UITableViewCell* cell) const { return cell ? cell->dataIndex : -1; }

// Returns null for an item that exists but has no cell at the moment, so null does not mean that
// the value is absent from the data.
UITableViewCell* UITableView::GetCell(const Value& data) const
{
    for (const auto& ref : m_ActiveCells)
        if (ref && InRange(ref->dataIndex) && SameValue(m_Data.items[size_t(ref->dataIndex)].userData, data))
            return ref.Get();
    return nullptr;
}

UITableViewCell* UITableView::GetCellAt(int dataIndex) const
{
    for (const auto& ref : m_ActiveCells)
        if (ref && ref->dataIndex == dataIndex)
            return ref.Get();
    return nullptr;
}

// --- states and selection ----------------------------------------------------------------------

bool UITableView::IsSelected(int dataIndex) const
{
    return InRange(dataIndex) && m_Data.items[size_t(dataIndex)].state == State::Selected;
}

bool UITableView::IsDisabled(int dataIndex) const
{
    return InRange(dataIndex) && m_Data.items[size_t(dataIndex)].state == State::Disabled;
}

// Dimmed is worked out here and in ApplyState, not stored on the item. The item stays Normal, so
// it needs no change when the selection drops below the limit again.
bool UITableView::IsDimmed(int dataIndex) const
{
    return InRange(dataIndex) && m_Data.items[size_t(dataIndex)].state == State::Normal && IsAtSelectionLimit();
}

UITableView::Value UITableView::GetSelectedItem() const
{
    return m_SelectedIndices.empty() ? Value() : GetDataAt(m_SelectedIndices.front());
}

std::vector<UITableView::Value> UITableView::GetSelectedItems() const
{
    std::vector<Value> items;
    items.reserve(m_SelectedIndices.size());
    for (int index : m_SelectedIndices)
        items.push_back(GetDataAt(index));
    return items;
}

void UITableView::SetDisable(const Value& data, bool disabled, bool fireEvent)
{
    SetDisableAt(GetDataIndex(data), disabled, fireEvent);
}

void UITableView::SetDisableAt(int dataIndex, bool disabled, bool fireEvent)
{
    if (!InRange(dataIndex))
        return;
    State state = m_Data.items[size_t(dataIndex)].state;
    // A selected item cannot be disabled; it has to be deselected first. A request for the state
    // the item already has ends here too, so it raises no event.
    if (state == State::Selected || (state == State::Disabled) == disabled)
        return;
    SetState(dataIndex, disabled ? State::Disabled : State::Normal, fireEvent);
}

void UITableView::SetSelect(const Value& data, bool selected, bool fireEvent)
{
    SetSelectAt(GetDataIndex(data), selected, fireEvent);
}

void UITableView::SetSelectAt(int dataIndex, bool selected, bool fireEvent)
{
    if (!InRange(dataIndex) || IsSelected(dataIndex) == selected)
        return;
    // Force lets code deselect an item even where a click may not. It does not lift the other
    // rules: a disabled item or a full selection is still refused.
    UpdateSelection(dataIndex, fireEvent, true);
}

// Toggles one item. Indices and states are brought up to date before onDeselected, onSelected and
// onSelectionChanged run, so these listeners see the new selection. fireEvent mutes those three
// only; onCellStateChanged is raised in either case. A refused change returns early and raises
// nothing.
void UITableView::UpdateSelection(int dataIndex, bool fireEvent, bool force)
{
    if (!InRange(dataIndex))
        return;
    int before = int(m_SelectedIndices.size());
    Data& item = m_Data.items[size_t(dataIndex)];
    if (item.state != State::Selected)
    {
        if (item.state == State::Disabled)
            return;
        if (m_MaxSelection == 1)
        {
            // With {4} selected and 7 chosen, the list becomes {7} first, then item 4 turns Normal
            // and item 7 Selected. The repeated range checks are needed because a state listener
            // may have removed items in between.
            int previous = m_SelectedIndices.empty() ? -1 : m_SelectedIndices.front();
            m_SelectedIndices.assign(1, dataIndex);
            if (InRange(previous))
                SetState(previous, State::Normal, true);
            SetState(dataIndex, State::Selected, true);
            if (fireEvent && InRange(previous) && onDeselected)
                onDeselected(this, m_Data.items[size_t(previous)].userData);
            if (fireEvent && onSelected && InRange(dataIndex))
                onSelected(this, m_Data.items[size_t(dataIndex)].userData);
        }
        else
        {
            // The test for more than 1 lets a limit of 0 through as unlimited. A full selection
            // refuses the new item instead of dropping an older one.
            if (m_MaxSelection > 1 && before >= m_MaxSelection)
                return;
            m_SelectedIndices.push_back(dataIndex);
            SetState(dataIndex, State::Selected, true);
            if (fireEvent && onSelected && InRange(dataIndex))
                onSelected(this, m_Data.items[size_t(dataIndex)].userData);
        }
    }
    else
    {
        // In single selection a click on the selected item leaves it selected unless the table is
        // cancelable. With another limit a click does deselect it.
        if (!force && !m_Cancelable && m_MaxSelection == 1)
            return;
        EraseValue(m_SelectedIndices, dataIndex);
        SetState(dataIndex, State::Normal, true);
        if (fireEvent && onDeselected && InRange(dataIndex))
            onDeselected(this, m_Data.items[size_t(dataIndex)].userData);
    }
    if (m_MaxSelection > 1)
    {
        int after = int(m_SelectedIndices.size());
        // Only crossing the limit changes the look of the other cells. With a limit of 3, going
        // from 2 to 3 dims the normal ones and going back to 2 restores them, while 1 to 2 needs
        // no refresh.
        if ((before < m_MaxSelection) != (after < m_MaxSelection))
            RefreshAllStates();
    }
    if (fireEvent && onSelectionChanged)
        onSelectionChanged(this);
}

// The state is stored even if the item has no cell; AddCell applies it once the item comes into
// view.
void UITableView::SetState(int dataIndex, State state, bool fireEvent)
{
    if (!InRange(dataIndex))
        return;
    m_Data.items[size_t(dataIndex)].state = state;
    if (UITableViewCell* cell = GetCellAt(dataIndex))
        ApplyState(*cell, state, fireEvent);
}

void UITableView::ApplyState(UITableViewCell& cell, State state, bool fireEvent)
{
    // Only the look of the cell becomes Dimmed. Selected and Disabled win over the limit and are
    // shown as they are.
    State shown = state == State::Normal && IsAtSelectionLimit() ? State::Dimmed : state;
    if (cell.ChangeState(shown) && fireEvent && onCellStateChanged)
        onCellStateChanged(this, &cell, GetDataAt(cell.dataIndex));
}

void UITableView::RefreshAllStates()
{
    std::vector<Engine::Ref<UITableViewCell>> shown = m_ActiveCells;
    for (const auto& ref : shown)
        if (UITableViewCell* cell = ref.Get(); cell && InRange(cell->dataIndex))
            ApplyState(*cell, m_Data.items[size_t(cell->dataIndex)].state, true);
}

// --- scroll position ---------------------------------------------------------------------------

void UITableView::SetScrollPosition(float value)
{
    if (!std::isfinite(value))
        return;
    // The limit comes from the last CalculateContainerSize, so a position set right after adding
    // data is clamped to the old length. JumpTo and JumpToPosition wait for the rebuild instead.
    float max = m_StoredMaxScrollPosition;
    if (value < 0)
        value = 0;
    else if (value > max)
        value = max;
    m_ScrollPosition = value;
    // With nothing to scroll there is only the start.
    float ratio = max != 0 ? value / max : 0.0f;
    // A vertical list has normalized position 1 at its start and 0 at its end. With a maximum of
    // 400 and a value of 100 the ratio is 0.25, so 0.75 is set; OnPositionChanged turns that back
    // into 400 * (1 - 0.75) = 100.
    SetNormalizedPosition(IsVertical() ? 1 - ratio : ratio);
}

void UITableView::OnPositionChanged(float val)
{
    // The order matters: the wrap needs the new position, and the cells are worked out last so
    // that they match the position after the wrap. The listener gets the normalized value that
    // came in, not one changed by a wrap.
    m_ScrollPosition = m_StoredMaxScrollPosition * (IsVertical() ? 1 - val : val);
    LoopWrap();
    TryStartSnap();
    CalculateActiveCells();
    if (onValueChanged)
        onValueChanged(val);
}

// Only stores the request, and LateUpdate applies it after a due rebuild. So a jump to an item
// added in the same frame finds its line already laid out. A negative index is ignored and cancels
// no earlier request.
void UITableView::JumpTo(int dataIndex, float interval)
{
    if (dataIndex < 0)
        return;
    m_JumpToIndex = dataIndex;
    m_JumpToInterval = std::isfinite(interval) && interval > 0 ? interval : 0;
}

void UITableView::JumpToPosition(float position, float interval)
{
    if (!(position >= 0) || !std::isfinite(position))
        return;
    // The upper bound is applied in ApplyPendingJump, because the content length may still change
    // with the next rebuild.
    m_JumpToPosition = position;
    m_JumpToInterval = std::isfinite(interval) && interval > 0 ? interval : 0;
}

float UITableView::CalculateScrollPosition(int lineIndex) const
{
    if (m_Lines.lineCount <= 0)
        return 0;
    // One past the last line (a snap from the last line onwards) means the last line.
    Vector2 line = GetLineRect(std::clamp(lineIndex, 0, m_Lines.lineCount - 1));
    // Without centring the offset is used without the leading padding, so the line comes to rest
    // that much behind the edge of the view.
    float position = line.x;
    // Puts the middle of the line in the middle of the view. With offset 300, size 100, padding
    // 10, no snap offset and a view of 400, the position is 300 + 10 - 150 = 160; the view's
    // middle is then at 360, as is the line's at 10 + 300 + 50.
    if (m_Snapping && m_SnapCellCenter)
        position = line.x + m_SnapOffset[Axis()] + PaddingOnAxis() - (ViewportSize(Axis()) - line.y) * 0.5f;
    return position;
}

// --- tweens and the long press -----------------------------------------------------------------

void UITableView::KillTweens(bool complete) { TweenEngine::TweenManager::Default().Kill(TweenTarget(this), complete); }

bool UITableView::IsTweening() const { return TweenEngine::TweenManager::Default().IsTweening(TweenTarget(this)); }

void UITableView::TweenScrollPosition(float target, float duration)
{
    TweenModule::Ensure();
    Engine::Ref<UITableView> self(this);
    // The tween may outlive the table, so getter, setter and the liveness check hold a reference
    // that they test, not the bare pointer. Each step goes through SetScrollPosition and is
    // clamped like any other move.
    auto getter = [self]() -> float { return self ? self->m_ScrollPosition : 0.0f; };
    auto setter = [self](float v) {
        if (UITableView* t = self.Get())
            t->SetScrollPosition(v);
    };
    TweenEngine::TweenManager::Default()
        .To<float>(getter, setter, target, duration)
        .SetTarget(TweenTarget(this), [self] { return bool(self); });
}

// Can be called at any time: a handle of 0 means that no timer is pending. The same handle stands
// first for the delay and later for the repeat, so this ends either.
void UITableView::CancelLongPress()
{
    if (m_LongPressHandle != 0)
        Scheduler::Remove(m_LongPressHandle);
    m_LongPressHandle = 0;
    m_PressedCell = nullptr;
}

void UITableView::RaiseTouch(const OnCellTouchEvent& event, UITableViewCell* cell, Engine::SceneObject* target)
{
    if (event)
        event(this, cell, target, GetData(cell));
}

void UITableView::OnCellTriggerDown(UITableViewCell* cell, Engine::SceneObject* target)
{
    // One press is tracked at a time, so a new one ends the one before. The references are taken
    // before the press event because its listener may destroy the cell or the target.
    CancelLongPress();
    Engine::Ref<UITableViewCell> cellRef(cell);
    Engine::Ref<Engine::SceneObject> targetRef(target);
    RaiseTouch(onCellPress, cell, target);
    if (!onCellDelayPress && !onCellLongPress)
        return;
    if (!cellRef || !cellRef->active)
        return; // the press handler took the cell away
    // Remembered so that RecycleCell can end the press when this very cell leaves the table.
    m_PressedCell = cellRef;
    Engine::Ref<UITableView> self(this);
    m_LongPressHandle = Scheduler::Timeout(
        [self, cellRef, targetRef] {
            UITableView* table = self.Get();
            if (!table)
                return;
            // The delay has fired, so its handle is spent. With it at 0, a handle that is not 0
            // later in this callback means that a listener started a new press, and the old one
            // must then stop instead of overwriting it.
            table->m_LongPressHandle = 0;
            UITableViewCell* pressed = cellRef.Get();
            if (!pressed || !pressed->active)
                return;
            table->RaiseTouch(table->onCellDelayPress, pressed, targetRef.Get());
            if (!table->onCellLongPress || !cellRef || !cellRef->active || table->m_LongPressHandle != 0)
                return;
            table->RaiseTouch(table->onCellLongPress, cellRef.Get(), targetRef.Get());
            // The listener may have destroyed the table or the cell, or started another press, so
            // all of this is tested before the repeating timer is set up. From then on
            // onCellLongPress repeats at m_LongPressInterval until the press is cancelled.
            if (!self || !cellRef || !cellRef->active || table->m_LongPressHandle != 0)
                return;
            table->m_LongPressHandle = Scheduler::Interval(
                [self, cellRef, targetRef] {
                    UITableView* t = self.Get();
                    if (!t)
                        return;
                    // The repeat ends by itself once the listener is taken away or the cell is
                    // gone or no longer active.
                    if (!t->onCellLongPress || !cellRef || !cellRef->active)
                    {
                        t->CancelLongPress();
                        return;
                    }
                    t->RaiseTouch(t->onCellLongPress, cellRef.Get(), targetRef.Get());
                },
                table->m_LongPressInterval);
        },
        m_LongPressDelay);
}

void UITableView::OnCellTriggerUp() { CancelLongPress(); }

void UITableView::OnCellTriggerClick(UITableViewCell* cell, Engine::SceneObject* target,
                                     Engine::PointerEventData& eventData)
{
    (void)eventData;
    if (!cell)
        return;
    Engine::Ref<UITableViewCell> cellRef(cell);
    // The touch that led to this click stopped a running snap, and without a drag no OnEndDrag
    // would start it again.
    TryStartSnap();
    RaiseTouch(onCellClick, cell, target);
    if (target != cell->GetSceneObject())
        return; // a control inside the cell: its own business, the selection stays
    // The click listener may have changed the data; only a cell still showing an item of this
    // table selects it.
    if (!cellRef || !cellRef->active || cellRef->GetTableView() != this || !InRange(cellRef->dataIndex))
        return;
    // A disabled item has already raised onCellClick above; just the selection is withheld from
    // it.
    if (m_Data.items[size_t(cellRef->dataIndex)].state == State::Disabled)
        return;
    // The index is read from the cell again, as the listener may have shifted the items. Without
    // force, m_Cancelable decides whether a click may clear a single selection.
    UpdateSelection(cellRef->dataIndex, true, false);
}

void UITableView::OnPointerClick(Engine::PointerEventData& eventData)
{
    if (eventData.button == Engine::PointerEventData::InputButton::Left)
        TryStartSnap();
}

// --- drags -------------------------------------------------------------------------------------

void UITableView::OnInitializePotentialDrag(Engine::PointerEventData& eventData)
{
    UIScroller::OnInitializePotentialDrag(eventData);
    // Touching stops a running snap or jump where it is.
    KillTweens(false);
    HandOnPotentialDrag(eventData);
}

void UITableView::OnBeginDrag(Engine::PointerEventData& eventData)
{
    // True means that the event was handed on. The scroller underneath must then not handle it
    // too, or this table would scroll along; the other drag handlers and OnScroll follow the same
    // rule.
    if (!HandOnBeginDrag(eventData))
        UIScroller::OnBeginDrag(eventData);
}

void UITableView::OnDrag(Engine::PointerEventData& eventData)
{
    if (!HandOn(Engine::EventTriggerType::Drag, eventData))
        UIScroller::OnDrag(eventData);
}

void UITableView::OnEndDrag(Engine::PointerEventData& eventData)
{
    if (HandOn(Engine::EventTriggerType::EndDrag, eventData))
        return;
    // The base goes first because TryStartSnap does nothing as long as m_Dragging is set.
    UIScroller::OnEndDrag(eventData);
    TryStartSnap();
}

void UITableView::OnScroll(Engine::PointerEventData& eventData)
{
    if (!HandOn(Engine::EventTriggerType::Scroll, eventData))
        UIScroller::OnScroll(eventData);
}

// --- snapping ----------------------------------------------------------------------------------

void UITableView::TryStartSnap()
{
    // The tween test keeps a snap from restarting itself: its steps change the scroll position and
    // can come back here through OnPositionChanged.
    if (!m_Snapping || m_Dragging || m_Lines.lineCount <= 0 || IsTweening())
        return;
    // At either end there is nothing to settle, and the test also covers a table too short to
    // scroll.
    if (!(m_ScrollPosition > 0 && m_ScrollPosition < m_StoredMaxScrollPosition))
        return;
    // A fling is left to slow down first. Later calls from OnPositionChanged try again as it moves
    // on.
    if (std::fabs(GetVelocity()) > m_SnapVelocityThreshold)
        return;
    // Leftover speed would pull against the tween.
    SetVelocity(0);
    int axis = Axis();
    float p = m_ScrollPosition - PaddingOnAxis();
    // From here on p is the middle of the view in line offsets instead of its leading edge.
    if (m_SnapCellCenter)
        p += ViewportSize(axis) * 0.5f - m_SnapOffset[axis];
    int line = Lines().FirstLineEndingAtOrAfter(p);
    Vector2 rect = GetLineRect(line);
    // Without centring the nearer line wins: for a line at 200 of size 100 the threshold is 250,
    // so 240 goes back to it and 260 on to the next. With centring the threshold is the end of the
    // line, so the line around the view's middle is taken. CalculateScrollPosition clamps a target
    // past the last line.
    float threshold = rect.x + rect.y * (m_SnapCellCenter ? 1.0f : 0.5f);
    int targetLine = p <= threshold ? line : line + 1;
    TweenScrollPosition(CalculateScrollPosition(targetLine), kSnapDuration);
}

// --- frame step --------------------------------------------------------------------------------

void UITableView::LateUpdate()
{
    UIScroller::LateUpdate();
    float size = ViewportSize(Axis());
    // After a resize the clean items are measured again as well, and the cached bounds are
    // dropped, since a cell that stretches with the table can have another size now.
    if (size != m_StoredScrollRectSize)
    {
        m_StoredScrollRectSize = size;
        m_DataDirty = true;
        m_ScrollRectSizeChanged = true;
        m_CellTemplateBounds.clear();
    }
    // Each call uses up one frame: with 2, the first two calls stop here and the third goes on. A
    // resize seen above is not lost, because its flags stay set until the rebuild.
    if (m_DelayFrames > 0)
    {
        --m_DelayFrames;
        return;
    }
    if (m_DataDirty)
        Rebuild();
    ApplyPendingJump();
}

void UITableView::Rebuild()
{
    // Cleared first, so that a change made by a listener during the rebuild sets it again.
    // CalculateCellSizes uses that to notice such a change, and the next LateUpdate can rebuild
    // once more.
    m_DataDirty = false;
    // The width of one grid column: a view of 320 with padding 10 on both sides and 3 cells per
    // line gives 300 / 3 = 100. PlaceCell uses it for vertical tables.
    if (m_MaxPerLine > 1)
        m_AdjustSpacingSize = (ViewportSize(0) - float(m_PaddingLeft) - float(m_PaddingRight)) / float(m_MaxPerLine);
    KillTweens(false);
    CancelLongPress();
    // Kept because sizing a loop moves the scroll position. It is set again below and clamped to
    // the new length.
    float remembered = m_ScrollPosition;
    RecycleAllCells();
    // The stored range has to agree with the list of cells, which is empty now.
    m_ActiveCellsStartIndex = -1;
    m_ActiveCellsEndIndex = -1;
    CalculateCellSizes();
    CalculateContainerSize();
    // A pending jump sets the position and shows the cells right after this, so cells for the old
    // position would be made for nothing. Without one they are worked out explicitly, so that they
    // appear even if the position did not change.
    if (m_JumpToIndex < 0 && m_JumpToPosition < 0)
    {
        SetScrollPosition(remembered);
        CalculateActiveCells();
    }
}

// Applies one request per call. If an index and a position are both pending, the index goes first
// and the position waits for a later frame; both use the interval given last.
void UITableView::ApplyPendingJump()
{
    float target = 0;
    if (m_JumpToIndex >= 0)
    {
        int index = m_Data.items.empty() ? 0 : std::min(m_JumpToIndex, int(m_Data.items.size()) - 1);
        target = CalculateScrollPosition(index / m_MaxPerLine);
        m_JumpToIndex = -1;
    }
    else if (m_JumpToPosition >= 0)
    {
        target = std::min(m_JumpToPosition, m_StoredMaxScrollPosition);
        m_JumpToPosition = -1;
    }
    else
        return;
    if (m_JumpToInterval > 0)
    {
        // A snap still running would write the same scroll position as the new tween.
        KillTweens(true);
        TweenScrollPosition(target, m_JumpToInterval);
    }
    else
        SetScrollPosition(target);
    CalculateActiveCells();
}

void UITableView::RecycleAllCells()
{
    // RecycleCell erases from m_ActiveCells, so a copy is walked. The final clear also drops
    // references to cells that no longer exist, which RecycleCell skips as null.
    std::vector<Engine::Ref<UITableViewCell>> shown = m_ActiveCells;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        RecycleCell(it->Get());
    m_ActiveCells.clear();
}

void UITableView::RecycleCell(UITableViewCell* cell)
{
    if (!cell)
        return;
    // The cell leaves the list before it is handed over, so a listener raised by the recycling no
    // longer finds it among the shown cells.
    EraseValue(m_ActiveCells, Engine::Ref<UITableViewCell>(cell));
    // A held cell that goes away takes its pending long press with it.
    if (m_PressedCell == Engine::Ref<UITableViewCell>(cell))
        CancelLongPress();
    if (UITableViewRecycledContainer* container = GetRecycledContainer())
        container->RecycleCell(cell);
    else
        cell->active = false;
}

// Cells can be destroyed from outside the table. Those already marked for destruction are dropped
// as well, before the shown range is compared with the list.
void UITableView::DropDeadCells()
{
    m_ActiveCells.erase(
        std::remove_if(m_ActiveCells.begin(), m_ActiveCells.end(),
                       [](const Engine::Ref<UITableViewCell>& r) { return !r || r->IsDestroyRequested(); }),
        m_ActiveCells.end());
}

// --- measuring and layout ----------------------------------------------------------------------

Engine::Bounds UITableView::MeasureCell(const UITableViewCell& cell)
{
    // The result covers the cell's own rectangle and the active rectangles below it at any depth,
    // in the cell's local space. Without a rectangle on the cell it is a default box.
    Engine::Bounds box;
    Engine::Transform* root = cell.GetTransform();
    auto* rootRect = cell.GetSceneObject()->GetRectangleTransform();
    if (!rootRect)
        return box;
    const float inf = std::numeric_limits<float>::infinity();
    // Starting from the opposite infinities lets the first corner set both limits.
    Vector3 mn(inf, inf, inf), mx(-inf, -inf, -inf);
    for (const Vector3& c : rootRect->GetLocalCorners())
    {
        mn = Vector3::Min(mn, c);
        mx = Vector3::Max(mx, c);
    }
    // Brings the children's world corners back into the cell's space, so that its place, rotation
    // and scale in the scene do not count towards its size.
    Engine::Matrix4x4 toRoot = root->GetWorldToLocalMatrix();
    // Children the cell's own flags leave on count, whether the template itself is active or not.
    std::vector<Engine::Transform*> stack(root->GetChildren().rbegin(), root->GetChildren().rend());
    while (!stack.empty())
    {
        Engine::Transform* t = stack.back();
        stack.pop_back();
        // Skipping here leaves out everything below an inactive child too, since its children are
        // never pushed.
        if (!t->GetSceneObject()->IsActiveSelf())
            continue;
        if (auto* rect = t->GetSceneObject()->GetRectangleTransform())
            for (const Vector3& c : rect->GetWorldCorners())
            {
                Vector3 p = toRoot.MultiplyPoint3x4(c);
                mn = Vector3::Min(mn, p);
                mx = Vector3::Max(mx, p);
            }
        for (auto it = t->GetChildren().rbegin(); it != t->GetChildren().rend(); ++it)
            stack.push_back(*it);
    }
    box.min = mn;
    box.max = mx;
    return box;
}

void UITableView::CalculateCellSizes()
{
    Lines().Resize(int(m_Data.items.size()), true);
    // Items a listener adds meanwhile wait for the next rebuild (the data is dirty again).
    for (size_t i = 0; i < m_Data.items.size() && int(i) < m_Lines.cellCount; ++i)
    {
        // A clean item keeps the rectangle from an earlier rebuild, so adding one item does not
        // measure the others again.
        if (m_Data.items[i].dirty || m_ScrollRectSizeChanged)
        {
            std::string ident = m_Data.items[i].ident;
            Engine::Bounds box;
            auto cached = m_CellTemplateBounds.find(ident);
            if (cached != m_CellTemplateBounds.end())
                box = cached->second;
            else
            {
                auto found = m_CellTemplates.find(ident);
                UITableViewCell* cellTemplate = found != m_CellTemplates.end() ? found->second.Get() : nullptr;
                // A fixed cell is measured straight from its template, once per identifier,
                // without calling a listener. The other modes need a cell filled by onCellInit
                // before their size is known.
                if (cellTemplate && cellTemplate->mode == UITableViewCell::Mode::Fixed)
                {
                    box = MeasureCell(*cellTemplate);
                    m_CellTemplateBounds[ident] = box;
                }
                else if (cellTemplate && onCellInit)
                {
                    // A copy, because onCellInit may change m_Data and leave a reference to the
                    // item dangling. The filled cell serves for measuring only: it is not added to
                    // the shown cells and is recycled right after.
                    Data copy = m_Data.items[i];
                    if (UITableViewCell* cell = DequeueOrCreateCell(copy))
                    {
                        Engine::Ref<UITableViewCell> cellRef(cell);
                        cell->dataIndex = int(i);
                        cell->cellIndex = int(i);
                        onCellInit(this, cell, copy.userData);
                        if (cellRef)
                        {
                            box = MeasureCell(*cell);
                            // With this mode the first filled cell stands for its whole
                            // identifier. Otherwise each item that needs measuring gets a filled
                            // cell of its own.
                            if (cell->mode == UITableViewCell::Mode::CalcOnce)
                                m_CellTemplateBounds[ident] = box;
                            RecycleCell(cell);
                        }
                    }
                }
            }
            // A listener that changed the data moved the items under this index: the box may
            // belong to another item now. The table is dirty again and measures them anew next
            // frame; the lines are sized from what is known below.
            if (m_DataDirty)
                break;
            Vector3 size = box.Size();
            // Holds the left and top edge relative to the cell's origin, then the size. A cell of
            // 100 by 40 with its origin in the middle gives x -50, y 20, width 100 and height 40.
            // PlaceCell subtracts the edges again to bring the top left corner to its place.
            m_Data.items[i].rect = Engine::Rect(box.min.x, box.max.y, size.x, size.y);
            m_Data.items[i].dirty = false;
        }
        m_Lines.Expand(int(i), m_Data.items[i].rect.width, m_Data.items[i].rect.height);
    }
    // A listener that changed the data: size the lines for what is there now.
    if (m_DataDirty)
    {
        // Starts over with the present number of items. Those not measured yet add the rectangle
        // they have and stay dirty for the next rebuild.
        Lines().Resize(int(m_Data.items.size()), true);
        for (size_t i = 0; i < m_Data.items.size(); ++i)
            m_Lines.Expand(int(i), m_Data.items[i].rect.width, m_Data.items[i].rect.height);
    }
    m_ScrollRectSizeChanged = false;
    // Comes last because the repeated lines take the sizes of the items they repeat. PlaceLoop
    // then treats the lines as three equal parts.
    if (m_Loop)
        m_Lines.ExtendLoop(int(m_Data.items.size()), ViewportSize(Axis()), [this](int item) {
            return Vector2(m_Data.items[size_t(item)].rect.width, m_Data.items[size_t(item)].rect.height);
        });
}

void UITableView::CalculateContainerSize()
{
    Vector2 extent = Lines().Offsets();
    Vector2 size = extent + Vector2(float(m_PaddingLeft + m_PaddingRight), float(m_PaddingTop + m_PaddingBottom));
    int axis = Axis();
    float view = ViewportSize(axis);
    m_SnapOffset = Vector2();
    float leadPadding = IsVertical() ? float(m_PaddingTop) : float(m_PaddingLeft);
    float tailPadding = IsVertical() ? float(m_PaddingBottom) : float(m_PaddingRight);
    // Also takes m_SnapOffset along the axis, which was reset just before. Centred snapping uses
    // this shift; a loop goes without it, having no first or last line to bring to the middle.
    size[axis] = m_Lines.ContentLength(extent[axis], leadPadding, tailPadding, view, m_SnapCellCenter && !m_Loop,
                                       m_SnapOffset[axis]);
    if (Engine::RectangleTransform* content = GetContent())
        content->SetSizeWithCurrentAnchors(IsVertical() ? Engine::RectangleTransform::Axis::Vertical
                                                        : Engine::RectangleTransform::Axis::Horizontal,
                                           size[axis]);
    // The furthest scroll position: content of 1000 in a view of 400 can scroll by 600.
    m_StoredMaxScrollPosition = size[axis] - view;

    float viewWidth = ViewportSize(0), viewHeight = ViewportSize(1);
    m_LayoutOffset = Vector2();
    if (IsVertical())
    {
        // Along the scroll axis the alignment counts only while the content is shorter than the
        // view; longer content has to start at the edge for the scroll range to fit.
        if (!m_Loop && size.y < viewHeight)
            m_LayoutOffset.y = (viewHeight - size.y) * float(m_Alignment / 3) * 0.5f;
        // Across the axis the free space is shared out by column: 200 wide content in a view of
        // 300 with column 1 moves by 100 * 0.5 = 50.
        m_LayoutOffset.x = (viewWidth - size.x) * float(m_Alignment % 3) * 0.5f;
    }
    else
    {
        if (!m_Loop && size.x < viewWidth)
            m_LayoutOffset.x = (viewWidth - size.x) * float(m_Alignment % 3) * 0.5f;
        m_LayoutOffset.y = (viewHeight - size.y) * float(m_Alignment / 3) * 0.5f;
    }
    if (m_Loop)
        PlaceLoop();
}

void UITableView::PlaceLoop()
{
    if (m_Lines.lineCount <= 0)
        return;
    int t = m_Lines.lineCount / 3;
    float view = ViewportSize(Axis());
    Vector2 line = GetLineRect(t);
    m_LoopPosition = line.x;
    m_LoopFirstJumpTrigger = m_LoopPosition - view;
    m_LoopLastJumpTrigger = GetLineRect(2 * t).x;
    float position = m_LoopPosition;
    // Moves the resting position back so that the line sits in the middle of the view: with the
    // numbers above, 400 - (300 - 100) / 2 = 300.
    if (m_SnapCellCenter)
        position -= (view - line.y) * 0.5f;
    SetScrollPosition(position);
}

void UITableView::LoopWrap()
{
    if (!m_Loop || m_Lines.lineCount <= 0)
        return;
    // A wrap moves by one third of the lines, where the same items are shown, so the jump is not
    // visible. With triggers at 100 and 800 and a resting position of 400, 90 becomes 490 and 810
    // becomes 410. Both lie between the triggers, so setting them does not wrap again.
    float position = m_ScrollPosition;
    float target;
    if (position < m_LoopFirstJumpTrigger)
        target = m_LoopPosition + position;
    else if (position > m_LoopLastJumpTrigger)
        target = m_LoopPosition + (position - m_LoopLastJumpTrigger);
    else
        return;
    // The fling goes on from the same speed on the other side.
    float velocity = GetVelocity();
    SetScrollPosition(target);
    SetVelocity(velocity);
}

// --- shown cells -------------------------------------------------------------------------------

bool UITableView::CalculateCurrentActiveCellRange(int& start, int& end) const
{
    int axis = Axis();
    // The leading edge of the view in line offsets. It is negative near the start: scroll position
    // 0 with padding 10 gives -10.
    float p = m_ScrollPosition - PaddingOnAxis() - m_SnapOffset[axis];
    return Lines().VisibleCells(p, ViewportSize(axis), start, end);
}

void UITableView::CalculateActiveCells()
{
    if (m_Data.items.empty() || m_Lines.cellCount <= 0)
        return;
    DropDeadCells();
    int start = 0, end = -1;
    if (!CalculateCurrentActiveCellRange(start, end))
        return;
    // The item count is passed as a function, not a number, because listeners called while cells
    // come and go can change it. The range members are updated along with the cells and must not
    // be set apart from them, except for the reset in Rebuild.
    ShowCellRange(
        m_ActiveCells, m_SpareCells, m_ActiveCellsStartIndex, m_ActiveCellsEndIndex, start, end,
        [this](UITableViewCell* cell) { RecycleCell(cell); }, [this](int c, int data) { AddCell(c, data); },
        [this] { return int(m_Data.items.size()); });
}

UITableViewCell* UITableView::DequeueOrCreateCell(const Data& data)
{
    UITableViewRecycledContainer* container = GetRecycledContainer();
    // A recycled cell of the same identifier is preferred to a new copy of the template. If
    // neither can be had the result is null, and the item stays without a cell.
    UITableViewCell* cell = container ? container->DequeueCell(data.ident) : nullptr;
    if (!cell)
    {
        cell =
            RecycledPool<UITableViewRecycledContainer>::CopyTemplate(m_CellTemplates, data.ident, GetContent(), *this);
        if (!cell)
            return nullptr;
    }
    cell->GetTransform()->SetParent(GetContent(), false);
    // A recycled cell may come from another table. Click handling and Refresh compare this link
    // with the table and skip a cell that belongs elsewhere.
    cell->SetTableView(this);
    return cell;
}

void UITableView::AddCell(int cellIndex, int dataIndex)
{
    if (!InRange(dataIndex))
        return;
    UITableViewCell* cell = DequeueOrCreateCell(m_Data.items[size_t(dataIndex)]);
    if (!cell)
        return;
    // Listed before its state is applied, so that a listener raised by ApplyState already finds
    // the cell among the shown ones.
    m_ActiveCells.emplace_back(cell);
    cell->dataIndex = dataIndex;
    cell->cellIndex = cellIndex;
    cell->active = true;
    ApplyState(*cell, m_Data.items[size_t(dataIndex)].state, true);
    cell->GetTransform()->SetParent(GetContent(), false);
    cell->GetTransform()->SetLocalScale({1, 1, 1});
    cell->GetSceneObject()->SetActive(true);
    // The state listener or the activation may have changed the data, so the index is read from
    // the cell again and not from the argument. If its item is gone, the cell is neither placed
    // nor filled.
    if (!InRange(cell->dataIndex))
        return;
    PlaceCell(*cell, m_Data.items[size_t(cell->dataIndex)]);
    if (onCellInit)
        onCellInit(this, cell, m_Data.items[size_t(cell->dataIndex)].userData);
}

void UITableView::PlaceCell(UITableViewCell& cell, const Data& data) const
{
    int c = cell.cellIndex;
    // Both are pairs of offset and size, as in GetLineRect, one down and one across the table.
    Vector2 row, col;
    if (IsVertical())
    {
        int line = c / m_MaxPerLine;
        row = line < int(m_Lines.rows.size()) ? m_Lines.rows[size_t(line)] : Vector2();
        if (m_MaxPerLine > 1)
            col = Vector2(m_AdjustSpacingSize * float(c % m_MaxPerLine), m_AdjustSpacingSize);
        else
            col = m_Lines.cols.empty() ? Vector2() : m_Lines.cols[0];
    }
    else
    {
        // In a horizontal table the lines are columns, so the parts swap: with 3 per line, cell 7
        // is in row 1 of column 2.
        int r = c % m_MaxPerLine, q = c / m_MaxPerLine;
        row = r < int(m_Lines.rows.size()) ? m_Lines.rows[size_t(r)] : Vector2();
        col = q < int(m_Lines.cols.size()) ? m_Lines.cols[size_t(q)] : Vector2();
    }
    const Engine::Rect& rect = data.rect;
    // The child alignment shares out the space the cell leaves in its column: a 60 wide cell in a
    // column of 100 with alignment column 1 moves by 40 * 0.5 = 20. Subtracting rect.x then makes
    // this the place of the left edge instead of the origin.
    float x = col.x + m_LayoutOffset.x + m_SnapOffset.x + (col.y - rect.width) * float(m_ChildAlignment % 3) * 0.5f -
              rect.x + float(m_PaddingLeft);
    // Offsets are counted downwards from the top while y grows upwards, hence the minus sign
    // around the whole sum.
    float y = -(row.x + m_LayoutOffset.y + m_SnapOffset.y + rect.y +
                float(m_ChildAlignment / 3) * (row.y - rect.height) * 0.5f + float(m_PaddingTop));
    Engine::Transform* t = cell.GetTransform();
    Vector3 current = t->GetLocalPosition();
    Vector3 position(x, y, 0);
    // A cell stretched across the table keeps its place across the axis.
    if (auto* rt = cell.GetSceneObject()->GetRectangleTransform())
    {
        if (IsVertical() && rt->GetAnchorMin().x != rt->GetAnchorMax().x)
            position.x = current.x;
        else if (!IsVertical() && rt->GetAnchorMin().y != rt->GetAnchorMax().y)
            position.y = current.y;
    }
    t->SetLocalPosition(position);
}

} // namespace Orvia
