/*
 * Lays out items as equal pages on one content rectangle and keeps cells only for the pages near
 * the current position. Edits to the items just set a flag, and JumpTo just stores a request;
 * LateUpdate acts on both, the rebuild first and the jump second. Pages and items are counted
 * apart: in a looping view page 0 is a copy of the last item, so item i sits on page i + 1. Snaps
 * and animated jumps run as a tween keyed to the view, and LoopReset closes them, moving from a
 * copy to the page it copies.
 */
#include "orvia/ui/lists/UIScrollView.h"

#include "orvia/runtime/TweenModule.h"
#include "orvia/ui/lists/RecycledListFields.h"
#include "orvia/ui/lists/RecycledPool.h"
#include "orvia/ui/lists/UIScrollViewRecycledContainer.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace Orvia
{

using Engine::Vector2;

ENGINE_REGISTER_TYPE(UIScrollView)

namespace
{
using Words = RecycledListFields::Words;

// Starting, finding and killing tweens must all use the same key. The cast fixes which base's
// address that is, since the class has several bases.
const void* TweenTarget(const UIScrollView* view) { return static_cast<const Engine::Object*>(view); }

// The lambda runs during static initialization for its side effect, registering the stored fields;
// the bool exists only to hold its result.
[[maybe_unused]] const bool s_Fields = [] {
    RecycledListFields::CellList<UIScrollView, UIScrollViewCell>("m_CellList");
    RecycledListFields::Padding<UIScrollView>("m_Padding");
    // The word count is tested first so that w[0] exists. A stored -1 is refused here, while
    // SetDelayFrames(-1) called from code stores 0.
    RecycledListFields::Field<UIScrollView>(
        "m_DelayFrames", "expected a whole number, 0 or more", [](UIScrollView& v, const Words& w) {
            int n = 0;
            return w.size() == 1 && Engine::StoredFields::ParseInt(w[0], n) && n >= 0 && (v.SetDelayFrames(n), true);
        });
    RecycledListFields::Field<UIScrollView>("m_Loop", "expected true or false", [](UIScrollView& v, const Words& w) {
        bool b = false;
        return RecycledListFields::OneBool(w, b) && (v.SetLoop(b), true);
    });
    RecycledListFields::Field<UIScrollView>(
        "exportable", "expected true or false",
        [](UIScrollView& v, const Words& w) { return RecycledListFields::OneBool(w, v.exportable); });
    RecycledListFields::Reference<UIScrollView, UIScrollViewRecycledContainer>(
        "m_RecycledContainer", [](UIScrollView& v, UIScrollViewRecycledContainer* c) { v.SetRecycledContainer(c); });
    return true;
}();

// The walk starts at the object itself, so an object counts as below itself. A null object gives
// false.
bool IsBelow(const Engine::SceneObject* object, const Engine::SceneObject* ancestor)
{
    for (Engine::Transform* t = object ? object->GetTransform() : nullptr; t; t = t->GetParent())
        if (t->GetSceneObject() == ancestor)
            return true;
    return false;
}
} // namespace

UIScrollView::UIScrollView() = default;

// --- lifecycle ---------------------------------------------------------------------------------

void UIScrollView::Awake()
{
    UIScroller::Awake();
    // The direction used for the container is remembered, so that Start can tell whether
    // m_Direction was changed in between and anchor the content again.
    m_Container = CreateContainer();
    m_ContainerDirection = m_Direction;
    m_DirectionAxis = int(m_Direction);
    SetContent(m_Container.Get());
}

void UIScrollView::Start()
{
    // A view made in code gets its direction after it woke: its content follows.
    if (m_ContainerDirection != m_Direction && m_Container)
    {
        AnchorContainer(*m_Container, m_Direction);
        m_ContainerDirection = m_Direction;
        m_DirectionAxis = int(m_Direction);
    }
    // The page size is measured once, here. Page() and the cell sizes read this copy, so a later
    // resize of the view does not change the page length.
    if (m_SelfRect)
        m_Rect = m_SelfRect->GetRect().Size();
    for (const auto& ref : m_CellList)
    {
        UIScrollViewCell* cellTemplate = ref.Get();
        if (!cellTemplate)
            continue;
        // When two templates share an identifier, the later one in the list replaces the earlier.
        m_CellTemplates[cellTemplate->identifier] = cellTemplate;
        UIScroller::LinkNested(cellTemplate->GetSceneObject(), GetSceneObject());
        // Only templates of this view's own screen are put away; a template asset's copy is not
        // a scene object to move.
        if (exportable || !IsBelow(cellTemplate->GetSceneObject(), GetSceneObject()))
            continue;
        // The template stays in m_CellTemplates as the source for copies and also enters the pool,
        // so the template object itself can become a shown cell.
        cellTemplate->GetSceneObject()->SetActive(false);
        cellTemplate->SetScrollView(this);
        if (UIScrollViewRecycledContainer* pool = GetRecycledContainer())
            pool->RecycleCell(cellTemplate);
    }
}

void UIScrollView::OnEnable()
{
    UIScroller::OnEnable();
    // Forced, so that m_Dragging does not hold the snap back. Listeners hear onSnapCompleted each
    // time enabling the view starts a snap; a view without items starts none.
    TryStartSnap(true);
}

void UIScrollView::OnDisable()
{
    UIScroller::OnDisable();
    // Completing rather than cutting short makes LoopReset run, so a looping view is not left
    // resting on a copy.
    KillTweens(true);
}

// --- designer values ---------------------------------------------------------------------------

void UIScrollView::AddCellTemplate(UIScrollViewCell* cellTemplate)
{
    if (!cellTemplate)
        return;
    m_CellList.emplace_back(cellTemplate);
    // Before Start the list entry is enough, because Start registers the whole list. Afterwards
    // the template has to be registered here; it is then neither deactivated nor pooled.
    if (HasStarted())
    {
        m_CellTemplates[cellTemplate->identifier] = cellTemplate;
        UIScroller::LinkNested(cellTemplate->GetSceneObject(), GetSceneObject());
    }
}

// Padding is read when AddCell places a cell. Cells already shown keep their old insets until they
// are placed again.
void UIScrollView::SetPadding(int left, int right, int top, int bottom)
{
    m_PaddingLeft = left;
    m_PaddingRight = right;
    m_PaddingTop = top;
    m_PaddingBottom = bottom;
}

const std::string& UIScrollView::DefaultIdentifier() const
{
    return RecycledPool<UIScrollViewRecycledContainer>::FirstIdentifier(m_CellList);
}

UIScrollViewRecycledContainer* UIScrollView::GetRecycledContainer()
{
    return m_RecycledContainer.Get(m_SelfRect.Get());
}

void UIScrollView::SetRecycledContainer(UIScrollViewRecycledContainer* container)
{
    m_RecycledContainer.Set(container);
}

// --- data --------------------------------------------------------------------------------------

void UIScrollView::AddData(Value data) { AddData(std::move(data), DefaultIdentifier()); }

void UIScrollView::AddData(Value data, const std::string& identifier)
{
    m_Data.items.push_back({identifier, std::move(data), false});
    // No cell is touched here. However many edits are made before the next frame step, they cost a
    // single rebuild.
    m_DataDirty = true;
}

void UIScrollView::AddDataAt(int index, Value data) { AddDataAt(index, std::move(data), DefaultIdentifier()); }

void UIScrollView::AddDataAt(int index, Value data, const std::string& identifier)
{
    // An index equal to the item count is accepted: with 3 items, 0 to 3 pass, while -1 and 4 are
    // ignored without marking the view dirty.
    if (index < 0 || index > int(m_Data.items.size()))
        return;
    m_Data.Insert(index, Data{identifier, std::move(data), false}, m_ActiveCells);
    m_DataDirty = true;
}

void UIScrollView::SetData(const Value& oldData, Value newData)
{
    SetData(oldData, std::move(newData), DefaultIdentifier());
}

void UIScrollView::SetData(const Value& oldData, Value newData, const std::string& identifier)
{
    // A negative result means no match, and then nothing changes.
    if (int i = m_Data.Find(oldData, std::equal_to<Value>()); i >= 0)
        SetDataAt(i, std::move(newData), identifier);
}

// This overload also sets the identifier to the default one, so an item that used another template
// switches to the default.
void UIScrollView::SetDataAt(int index, Value newData) { SetDataAt(index, std::move(newData), DefaultIdentifier()); }

void UIScrollView::SetDataAt(int index, Value newData, const std::string& identifier)
{
    if (!InRange(index))
        return;
    m_Data.items[size_t(index)].ident = identifier;
    m_Data.items[size_t(index)].userData = std::move(newData);
    m_DataDirty = true;
}

void UIScrollView::RemoveData(const Value& data)
{
    if (int i = m_Data.Find(data, std::equal_to<Value>()); i >= 0)
        RemoveDataAt(i);
}

void UIScrollView::RemoveDataAt(int dataIndex)
{
    if (!InRange(dataIndex))
        return;
    // The callback erases from m_ActiveCells, the same list that is handed in, so no iterator into
    // it may be held across the call.
    m_Data.Remove(dataIndex, m_ActiveCells, [this](UIScrollViewCell* cell) { RecycleCell(cell); });
    m_DataDirty = true;
}

UIScrollView::Value UIScrollView::GetData(const UIScrollViewCell* cell) const
{
    return cell ? GetDataAt(cell->dataIndex) : Value();
}

UIScrollView::Value UIScrollView::GetDataAt(int dataIndex) const
{
    // An index out of range reads as an empty Value, so a cell that still has its initial
    // dataIndex of -1 needs no check by the caller.
    return InRange(dataIndex) ? m_Data.items[size_t(dataIndex)].userData : Value();
}

void UIScrollView::Clear(bool keepPosition)
{
    // Not completed, so no loop jump moves the position while the items are being dropped.
    KillTweens(false);
    m_Data.items.clear();
    RecycleAllCells();
    m_DataDirty = true;
    // With m_HasPages false the next Rebuild does not restore the old page. A kept position lasts
    // only if items are added before that rebuild, since rebuilding an empty list clears
    // m_HasPages too.
    if (!keepPosition)
    {
        m_ScrollPosition = 0;
        m_ScrollIndex = 0;
        m_HasPages = false;
    }
}

void UIScrollView::Refresh()
{
    // A dirty view is about to be rebuilt, and AddCell calls onCellInit for each cell it places.
    if (m_DataDirty || !onCellInit)
        return;
    // A copy is walked because the handler may change m_ActiveCells. The test on each cell then
    // skips those destroyed, recycled or given to another view meanwhile.
    std::vector<Engine::Ref<UIScrollViewCell>> shown = m_ActiveCells;
    for (const auto& ref : shown)
        if (UIScrollViewCell* cell = ref.Get(); cell && cell->active && cell->GetScrollView() == this)
            onCellInit(this, cell, GetDataAt(cell->dataIndex));
}

// --- position ----------------------------------------------------------------------------------

void UIScrollView::SetScrollPosition(float value)
{
    // NaN would pass both comparisons below unchanged and spread into the content's position, so
    // it is stopped here.
    if (!std::isfinite(value))
        return;
    float max = m_StoredMaxScrollPosition;
    if (value < 0)
        value = 0;
    else if (value > max)
        value = max;
    m_ScrollPosition = value;
    // A single page has nothing to scroll: the start.
    float ratio = max > 0 ? value / max : 0.0f;
    // The vertical axis counts from the bottom, so the start is 1. With a maximum of 800, position
    // 200 gives a ratio of 0.25: 0.25 for a horizontal view, 0.75 for a vertical one.
    SetNormalizedPosition(IsVertical() ? 1 - ratio : ratio);
}

void UIScrollView::OnPositionChanged(float val)
{
    // The inverse of the conversion in SetScrollPosition: a vertical 0.75 with a maximum of 800
    // gives 200 again. Cells are updated before listeners are told, so a handler sees those of the
    // new position.
    m_ScrollPosition = m_StoredMaxScrollPosition * (IsVertical() ? 1 - val : val);
    CalculateActiveCells();
    if (onValueChanged)
        onValueChanged(val);
}

int UIScrollView::GetScrollIndex() const
{
    // Before the first looping build there are no copies, and the page is returned as it is. With
    // 3 items there are 5 pages: page 4 reads as item 0, page 0 as item 2, and page 2 as item 1.
    if (!m_Loop || m_LoopDatas.empty())
        return m_ScrollIndex;
    if (m_ScrollIndex >= LoopCount() - 1)
        return 0;
    if (m_ScrollIndex <= 0)
        return LoopCount() - 3;
    return m_ScrollIndex - 1;
}

void UIScrollView::JumpTo(int dataIndex, float interval)
{
    if (dataIndex < 0)
        return;
    // One request is held, and a later call replaces it. Because it is carried out after the
    // rebuild, the index may name an item added in the same frame. An interval that is zero,
    // negative or not finite means an immediate jump.
    m_JumpToIndex = dataIndex;
    m_JumpToInterval = std::isfinite(interval) && interval > 0 ? interval : 0;
}

// --- tweens ------------------------------------------------------------------------------------

bool UIScrollView::IsTweening() const { return TweenEngine::TweenManager::Default().IsTweening(TweenTarget(this)); }

void UIScrollView::KillTweens(bool complete)
{
    TweenEngine::TweenManager::Default().Kill(TweenTarget(this), complete);
    // If the kill already ran the completion callback, LoopReset has cleared the flag, and this
    // return keeps it from running a second time.
    if (!m_PageTweenRunning)
        return;
    if (complete)
        LoopReset(); // the end the tween would have reached
    else
    {
        // A snap cut short never ends, so nothing else would let clicks through again.
        m_PageTweenRunning = false;
        m_IsInAction = false;
    }
}

void UIScrollView::TweenToPage(int page, float duration)
{
    TweenModule::Ensure();
    // The callbacks hold a Ref instead of a bare pointer, because the tween may outlive the view;
    // each checks it before use.
    Engine::Ref<UIScrollView> self(this);
    auto getter = [self]() -> float { return self ? self->m_ScrollPosition : 0.0f; };
    auto setter = [self](float v) {
        if (UIScrollView* view = self.Get())
            view->SetScrollPosition(v);
    };
    // LoopReset reads m_ScrollIndex when the tween ends, so callers must have set it to the target
    // page by then.
    m_PageTweenRunning = true;
    TweenEngine::TweenManager::Default()
        .To<float>(getter, setter, float(page) * Page(), duration)
        .SetTarget(TweenTarget(this), [self] { return bool(self); })
        .OnComplete([self] {
            if (UIScrollView* view = self.Get(); view && view->m_PageTweenRunning)
                view->LoopReset();
        });
}

void UIScrollView::LoopReset()
{
    m_PageTweenRunning = false;
    m_IsInAction = false;
    if (!m_Loop || m_LoopDatas.empty())
        return;
    // With 3 items and a page of 400, page 0 moves to 3 * 400 = 1200, the real last item, and page
    // 4 moves to 400, the real first. m_ScrollIndex keeps the copy's page, which GetScrollIndex
    // reads as the same item.
    if (m_ScrollIndex <= 0)
        SetScrollPosition(float(LoopCount() - 2) * Page());
    else if (m_ScrollIndex >= LoopCount() - 1)
        SetScrollPosition(Page());
}

void UIScrollView::RaiseSnap()
{
    if (onSnapCompleted)
        onSnapCompleted(this, GetScrollIndex());
}

void UIScrollView::TryStartSnap(bool force)
{
    // Written as !(Page() > 0) so that a NaN size is refused too. A running tween is left to
    // finish instead of being replaced.
    if (m_Data.items.empty() || !(Page() > 0) || IsTweening() || (m_Dragging && !force))
        return;
    // Half a page rounds up: 1.5 goes to page 2 and 1.4 to page 1.
    float whole = std::floor(m_CellScrollValue);
    int target = int(whole) + (m_CellScrollValue - whole >= 0.5f ? 1 : 0);
    // A flick on the last page has no page behind it.
    target = std::clamp(target, 0, m_ActiveCellMaxIndex);
    TweenToPage(target, kSnapDuration);
    // Set before RaiseSnap, which reports the item worked out from this page.
    m_ScrollIndex = target;
    RaiseSnap();
}

// --- drags and clicks --------------------------------------------------------------------------

void UIScrollView::OnInitializePotentialDrag(Engine::PointerEventData& eventData)
{
    UIScroller::OnInitializePotentialDrag(eventData);
    // A touch finishes a running snap at once, its loop jump included.
    KillTweens(true);
    HandOnPotentialDrag(eventData);
}

void UIScrollView::OnBeginDrag(Engine::PointerEventData& eventData)
{
    // A drag handed on leaves this view's state alone, so clicks stay enabled here.
    if (HandOnBeginDrag(eventData))
        return;
    // Blocks clicks in OnCellClick from the drag until the snap after it ends or is cut short, so
    // that letting go over a cell does not count as a click.
    m_IsInAction = true;
    m_OnBeginDragTime = Engine::Time::GetTime();
    m_OnBeginDragPos = eventData.position;
    UIScroller::OnBeginDrag(eventData);
}

void UIScrollView::OnDrag(Engine::PointerEventData& eventData)
{
    if (!HandOn(Engine::EventTriggerType::Drag, eventData))
        UIScroller::OnDrag(eventData);
}

void UIScrollView::OnEndDrag(Engine::PointerEventData& eventData)
{
    if (HandOn(Engine::EventTriggerType::EndDrag, eventData))
        return;
    // The unforced snap below refuses to start while m_Dragging is set, so the scroller handles
    // the end of the drag first.
    UIScroller::OnEndDrag(eventData);
    if (Engine::Time::GetTime() - m_OnBeginDragTime <= double(kFlickTime))
    {
        // Forward is the way the content moves to show the next page: left for a horizontal
        // view, up for a vertical one.
        Vector2 moved = eventData.position - m_OnBeginDragPos;
        float forward = IsVertical() ? moved.y : -moved.x;
        // Half a page tips the rounding in TryStartSnap. A forward flick from page 1 released at
        // 1.2 becomes 1.7 and goes to page 2; a backward one from page 2 released at 1.8 becomes
        // 1.3 and goes to page 1.
        if (forward < 0)
            m_CellScrollValue = std::max(m_CellScrollValue - 0.5f, 0.0f);
        else if (forward > 0)
            m_CellScrollValue += 0.5f;
    }
    TryStartSnap(false);
}

void UIScrollView::OnScroll(Engine::PointerEventData& eventData)
{
    if (!HandOn(Engine::EventTriggerType::Scroll, eventData))
        UIScroller::OnScroll(eventData);
}

void UIScrollView::OnCellClick(UIScrollViewCell* cell, Engine::SceneObject* target, Engine::PointerEventData& eventData)
{
    (void)target;
    (void)eventData;
    if (m_IsInAction || !cell || !onCellClick)
        return;
    onCellClick(this, cell, cell->GetSceneObject(), GetData(cell));
}

// --- frame step --------------------------------------------------------------------------------

void UIScrollView::LateUpdate()
{
    UIScroller::LateUpdate();
    // A delay of 2 skips two frame steps and builds in the third. A pending jump waits as well,
    // while the scroller's own step keeps running.
    if (m_DelayFrames > 0)
    {
        --m_DelayFrames;
        return;
    }
    if (m_DataDirty)
        Rebuild();
    ApplyPendingJump();
}

void UIScrollView::Rebuild()
{
    // Cleared first, so that an edit made by an onCellInit handler during the rebuild marks the
    // view again for the next frame step.
    m_DataDirty = false;
    KillTweens(false);
    // Saved before CalculateCellSizes, which sends a looping view to page 1.
    float position = m_ScrollPosition;
    int index = m_ScrollIndex;
    bool hadPages = m_HasPages;
    RecycleAllCells();
    m_ActiveCellsStartIndex = -1;
    m_ActiveCellsEndIndex = -1;
    CalculateCellSizes();
    m_HasPages = !m_Data.items.empty();
    // With a jump pending, restoring and showing cells are left to ApplyPendingJump, which avoids
    // filling cells for pages about to be left.
    if (m_JumpToIndex < 0)
    {
        // A first build keeps the start it measured (the first real item of a looping view).
        if (hadPages)
        {
            // The list may have shrunk: page 4 with a new highest page of 2 becomes 2, and
            // SetScrollPosition limits the offset in the same way.
            m_ScrollIndex = std::clamp(index, 0, m_ActiveCellMaxIndex);
            SetScrollPosition(position);
        }
        CalculateActiveCells();
    }
}

void UIScrollView::CalculateCellSizes()
{
    int n = int(m_Data.items.size());
    m_LoopDatas.clear();
    if (n == 0)
        return;
    float page = Page();
    float length = float(n) * page;
    if (m_Loop)
    {
        m_LoopDatas.reserve(size_t(n) + 2);
        // Items A B C become C A B C A, so both ends have a neighbour to scroll onto. The copies
        // are taken at build time and do not follow later edits until the next rebuild.
        m_LoopDatas.push_back(m_Data.items.back());
        m_LoopDatas.back().loop = true;
        m_LoopDatas.insert(m_LoopDatas.end(), m_Data.items.begin(), m_Data.items.end());
        m_LoopDatas.push_back(m_Data.items.front());
        m_LoopDatas.back().loop = true;
        length = float(n + 2) * page;
    }
    if (Engine::RectangleTransform* content = GetContent())
        content->SetSizeWithCurrentAnchors(IsVertical() ? Engine::RectangleTransform::Axis::Vertical
                                                        : Engine::RectangleTransform::Axis::Horizontal,
                                           length);
    // The furthest position is the start of the last page: 3 items of 400 give 1200 - 400 = 800,
    // or 1600 when looping. It must be stored before the next call, whose SetScrollPosition clamps
    // to it.
    m_StoredMaxScrollPosition = length - page;
    CalculateContainerSize();
}

void UIScrollView::CalculateContainerSize()
{
    int n = int(m_Data.items.size());
    // The highest page index: for 3 items 2, or 4 when looping. It is never below 0, which keeps
    // the clamps that use it valid.
    m_ActiveCellMaxIndex = std::max(0, m_Loop ? n + 1 : n - 1);
    if (m_Loop)
    {
        SetScrollPosition(Page());
        m_ScrollIndex = 1;
    }
}

void UIScrollView::ApplyPendingJump()
{
    if (m_JumpToIndex < 0)
        return;
    int index = m_JumpToIndex;
    // Cleared before any handler runs, so that a JumpTo made from onSnapCompleted is kept for the
    // next frame step. With no items the request is dropped.
    m_JumpToIndex = -1;
    int n = int(m_Data.items.size());
    if (n == 0)
        return;
    int target;
    if (!m_Loop)
        target = std::clamp(index, 0, n - 1);
    else
    {
        index = std::min(index, n);
        int count = LoopCount(), current = m_ScrollIndex;
        target = index + 1;
        // The first item may be nearer through its copy. With 3 items on page 3, 5 - 3 = 2 is less
        // than 3, so the view goes on to page 4; from page 2 it goes back to page 1.
        if (index == 0 && count - current < current)
            target = n + 1;
        else if (index == n && current < count - current)
            target = 0;
    }
    if (target != m_ScrollIndex)
    {
        if (m_JumpToInterval > 0)
        {
            // A snap still running ends first, with its loop jump for the page it was going to.
            KillTweens(true);
            // Only set after the kill, because the LoopReset it may run still needs the page of
            // the old tween.
            m_ScrollIndex = target;
            TweenToPage(target, m_JumpToInterval);
        }
        else
        {
            m_ScrollIndex = target;
            SetScrollPosition(float(target) * Page());
        }
    }
    RaiseSnap();
    // Needed even when the page does not change, since Rebuild shows no cells while a jump is
    // pending.
    CalculateActiveCells();
}

// --- cells -------------------------------------------------------------------------------------

void UIScrollView::CalculateActiveCells()
{
    int n = int(m_Data.items.size());
    float page = Page();
    Engine::RectangleTransform* content = GetContent();
    if (n == 0 || !(page > 0) || !content)
        return;
    // Pages scrolled, along the way the content moves forward; a pull before the first page
    // is no progress.
    Vector2 anchored = content->GetAnchoredPosition();
    float moved = IsVertical() ? anchored.y : -anchored.x;
    m_CellScrollValue = std::max(0.0f, moved / page);
    // An exact half rounds to the even page by default, but one page on each side is included, so
    // both visible pages are covered: 2.5 gives pages 1 to 3, and 2 and 3 are the ones in view.
    int r = int(std::nearbyint(m_CellScrollValue));
    int start = std::max(0, r - 1), end = std::min(m_ActiveCellMaxIndex, r + 1);
    ShowCellRange(
        m_ActiveCells, m_SpareCells, m_ActiveCellsStartIndex, m_ActiveCellsEndIndex, start, end,
        [this](UIScrollViewCell* cell) { RecycleCell(cell); }, [this](int p, int data) { AddCell(p, data); },
        [this] { return int(m_Data.items.size()); });
}

UIScrollViewCell* UIScrollView::DequeueOrCreateCell(const std::string& ident)
{
    UIScrollViewRecycledContainer* pool = GetRecycledContainer();
    // Reuse comes before copying. If neither yields a cell, AddCell leaves the page empty.
    UIScrollViewCell* cell = pool ? pool->DequeueCell(ident) : nullptr;
    if (!cell)
    {
        cell = RecycledPool<UIScrollViewRecycledContainer>::CopyTemplate(m_CellTemplates, ident, GetContent(), *this);
    }
    return cell;
}

void UIScrollView::AddCell(int page, int dataIndex)
{
    int n = int(m_Data.items.size());
    // m_LoopDatas already contains the copies, so there the page itself is the index. It is empty
    // until a rebuild with looping on, and the range check then skips the page.
    const std::vector<Data>& records = m_Loop ? m_LoopDatas : m_Data.items;
    int record = m_Loop ? page : dataIndex;
    if (record < 0 || record >= int(records.size()))
        return;
    UIScrollViewCell* cell = DequeueOrCreateCell(records[size_t(record)].ident);
    if (!cell)
        return;
    cell->GetTransform()->SetParent(GetContent(), false);
    cell->SetScrollView(this);
    m_ActiveCells.emplace_back(cell);
    cell->cellIndex = page;
    // When looping, the index handed in is one ahead because of the copy in front: with 3 items, 0
    // becomes 2, 1 becomes 0 and 2 becomes 1.
    cell->dataIndex = m_Loop ? (dataIndex == 0 ? n : dataIndex) - 1 : dataIndex;
    cell->active = true;
    cell->GetTransform()->SetLocalScale({1, 1, 1});
    cell->GetSceneObject()->SetActive(true);
    if (auto* rect = cell->GetSceneObject()->GetRectangleTransform())
    {
        float size = Page();
        // Anchors and pivot share the edge where the content starts, so the anchored position is
        // simply the distance from that edge. With a page of 400 and 10 of padding on each side, a
        // cell is 380 long and page 2 starts at 810, negative for a vertical view.
        Vector2 anchor = IsVertical() ? Vector2(0.5f, 1) : Vector2(0, 0.5f);
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetPivot(anchor);
        rect->SetSizeDelta(
            {m_Rect.x - float(m_PaddingLeft + m_PaddingRight), m_Rect.y - float(m_PaddingTop + m_PaddingBottom)});
        if (IsVertical())
            rect->SetAnchoredPosition({0, -(size * float(page) + float(m_PaddingTop))});
        else
            rect->SetAnchoredPosition({size * float(page) + float(m_PaddingLeft), 0});
    }
    // Called last, so the handler finds the cell active, listed and placed, and its own changes
    // are not overwritten.
    if (onCellInit)
        onCellInit(this, cell, GetDataAt(cell->dataIndex));
}

void UIScrollView::RecycleCell(UIScrollViewCell* cell)
{
    if (!cell)
        return;
    m_ActiveCells.erase(std::remove(m_ActiveCells.begin(), m_ActiveCells.end(), Engine::Ref<UIScrollViewCell>(cell)),
                        m_ActiveCells.end());
    if (UIScrollViewRecycledContainer* pool = GetRecycledContainer())
        pool->RecycleCell(cell);
    else
        cell->active = false;
}

void UIScrollView::RecycleAllCells()
{
    // RecycleCell erases from m_ActiveCells, so a copy is walked. Handles to destroyed cells reach
    // it as null and are skipped, which is why the list is cleared afterwards.
    std::vector<Engine::Ref<UIScrollViewCell>> shown = m_ActiveCells;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        RecycleCell(it->Get());
    m_ActiveCells.clear();
}

} // namespace Orvia
