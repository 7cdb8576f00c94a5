/*
 * Scrolls items along one axis and keeps holders only for those that meet the viewport. The scroll
 * state is m_Inset, the offset of the content's start from the viewport's start. Drags, wheel
 * input, glides, snapping and inertia work out a new inset and pass it to ApplyInset, which moves
 * the content and has UpdateVisible reuse, make or pool holders. Recompute derives m_Starts from
 * m_Sizes and has to run after a size or viewport change and before insets are limited. Looping
 * lists number an endless row of slots that map back onto items.
 */
#include "platform/recycler/ListAdapter.h"

#include "platform/recycler/RecyclerFields.h"

#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/LayoutMeasure.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Recycler
{

using Engine::RectangleTransform;

ENGINE_REGISTER_TYPE(ListAdapter)

namespace
{

using namespace Fields;

const bool s_Fields = [] {
    using L = ListAdapter;
    Field<L>("orientation", "expected Horizontal or Vertical", [](L& a, const Words& v) {
        if (v.size() != 1 || (v[0] != "Horizontal" && v[0] != "Vertical"))
            return false;
        a.GetParams().orientation = v[0] == "Horizontal" ? L::Orientation::Horizontal : L::Orientation::Vertical;
        return true;
    });
    Field<L>("padding", "expected four integers: left right top bottom", [](L& a, const Words& v) {
        // Parsed into a local first, so a bad fourth number leaves the stored padding untouched.
        L::Padding p;
        if (v.size() != 4 || !StoredFields::ParseInt(v[0], p.left) || !StoredFields::ParseInt(v[1], p.right) ||
            !StoredFields::ParseInt(v[2], p.top) || !StoredFields::ParseInt(v[3], p.bottom))
            return false;
        a.GetParams().padding = p;
        return true;
    });
    FloatField<L>("spacing", [](L& a) -> float& { return a.GetParams().spacing; });
    FloatField<L>("defaultItemSize", [](L& a) -> float& { return a.GetParams().defaultItemSize; });
    FloatField<L>("elasticity", [](L& a) -> float& { return a.GetParams().elasticity; });
    FloatField<L>("decelerationRate", [](L& a) -> float& { return a.GetParams().decelerationRate; });
    FloatField<L>("scrollSensitivity", [](L& a) -> float& { return a.GetParams().scrollSensitivity; });
    BoolField<L>("dragEnabled", [](L& a) -> bool& { return a.GetParams().dragEnabled; });
    BoolField<L>("loopItems", [](L& a) -> bool& { return a.GetParams().loopItems; });
    BoolField<L>("inertia", [](L& a) -> bool& { return a.GetParams().inertia; });
    ObjectField<L>("viewport",
                   [](L& a, Engine::SceneObject& o) { a.GetParams().viewport = o.GetRectangleTransform(); });
    ObjectField<L>("content", [](L& a, Engine::SceneObject& o) { a.GetParams().content = o.GetRectangleTransform(); });
    ObjectField<L>("itemTemplate", [](L& a, Engine::SceneObject& o) { a.GetParams().itemTemplate = &o; });

    return true;
}();

} // namespace

namespace
{

// Far enough apart that a mistaken reset of a huge list never builds millions of holders.
constexpr int kMaxVisibleSlots = 4096;
// A second pass can show new holders that ask for another one; this ends the nesting when sizes
// never settle.
constexpr int kMaxSecondPassDepth = 4;

// Turns the distance pulled past an edge into the distance shown, which approaches viewSize
// without reaching it: 100 past the edge of a 550 view gives (1 - 1 / 1.1) * 550 = 50.
double RubberDelta(double overStretching, double viewSize)
{
    if (viewSize <= 0)
        return 0;
    double sign = overStretching < 0 ? -1.0 : 1.0;
    return (1.0 - 1.0 / (std::fabs(overStretching) * 0.55 / viewSize + 1.0)) * viewSize * sign;
}

// A critically damped spring towards `target` that reaches it in about `smoothTime`.
double SmoothDamp(double current, double target, float& velocity, float smoothTime, float dt)
{
    // Keeps the division below away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    double omega = 2.0 / smoothTime;
    double x = omega * dt;
    // A rational approximation of e to the power -x.
    double exp = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    double change = current - target;
    double temp = (velocity + omega * change) * dt;
    velocity = float((velocity - omega * temp) * exp);
    double out = target + (change + temp) * exp;
    // True when the step has reached or passed the target from either side; stopping there
    // prevents oscillation.
    if ((target - current > 0) == (out > target))
    {
        out = target;
        velocity = 0;
    }
    return out;
}

// NaN, infinite and negative sizes become 0, since one bad size would spoil the start of every
// item after it.
float SaneSize(float s) { return std::isfinite(s) && s > 0 ? s : 0.0f; }

// C++ division truncates towards zero, but slots before the first cycle need rounding down: slot
// -1 of 5 items is in cycle -1, as item 4.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

ListAdapter::ListAdapter() = default;
ListAdapter::~ListAdapter() = default;

RectangleTransform* ListAdapter::GetViewport() const
{
    if (m_Params.viewport)
        return m_Params.viewport.Get();
    return GetSceneObject() ? GetSceneObject()->GetRectangleTransform() : nullptr;
}

Engine::Transform* ListAdapter::GetContentTransform() const { return m_Params.content.Get(); }

// Called at the start of the operations that need a viewport and content, so scrolling may be
// requested before the first frame.
void ListAdapter::EnsureInitialized()
{
    if (m_Initialized || !GetSceneObject())
        return;
    // Set first, so that calls made from OnInitialized return at once.
    m_Initialized = true;
    if (!m_Params.viewport)
        m_Params.viewport = GetSceneObject()->GetRectangleTransform();
    if (!m_Params.content && m_Params.viewport)
        m_Params.content =
            Engine::SceneObject::CreateWithRectangle("Content", m_Params.viewport.Get())->GetRectangleTransform();
    if (RectangleTransform* content = m_Params.content.Get())
    {
        // Anchor and pivot sit on the start edge (left or top), so the anchored position is the
        // inset itself and a longer content grows towards its end. Across the axis the content
        // stretches with the viewport.
        if (IsHorizontal())
        {
            content->SetAnchorMin({0, 0});
            content->SetAnchorMax({0, 1});
            content->SetPivot({0, 0.5f});
        }
        else
        {
            content->SetAnchorMin({0, 1});
            content->SetAnchorMax({1, 1});
            content->SetPivot({0.5f, 1});
        }
        content->SetSizeDelta({0, 0});
        content->SetAnchoredPosition({0, 0});
    }
    if (!m_Params.snapper)
        m_Params.snapper = GetComponent<Snapper>();
    Recompute();
    OnInitialized();
}

float ListAdapter::GetItemSize(int32_t index) const
{
    return index >= 0 && index < m_Count ? m_Sizes[size_t(index)] : 0.0f;
}

// The viewport's extent across the scrolling axis less the padding, and not below 0 when the
// padding is larger.
float ListAdapter::GetCrossSize() const
{
    RectangleTransform* vp = GetViewport();
    if (!vp)
        return 0;
    const Padding& p = m_Params.padding;
    float cross =
        IsHorizontal() ? vp->GetRect().height - float(p.top + p.bottom) : vp->GetRect().width - float(p.left + p.right);
    return std::max(0.0f, cross);
}

// Prefix sums over the sizes. With padding 10 at both ends, sizes 50 and 60 and spacing 5, the
// starts are 10 and 65, the end entry is 125 and the content size 135.
void ListAdapter::Recompute()
{
    RectangleTransform* vp = GetViewport();
    // Step compares against this size to notice a resize.
    m_LastViewportRect = vp ? vp->GetRect().Size() : Engine::Vector2();
    m_ViewportSize = IsHorizontal() ? m_LastViewportRect.x : m_LastViewportRect.y;
    const Padding& p = m_Params.padding;
    double start = IsHorizontal() ? p.left : p.top;
    double end = IsHorizontal() ? p.right : p.bottom;
    // The extra entry holds the end of the last item, so m_Starts[m_Count] is valid for an empty
    // list too.
    m_Starts.resize(size_t(m_Count) + 1);
    double pos = start;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        m_Starts[size_t(i)] = pos;
        pos += m_Sizes[size_t(i)] + m_Params.spacing;
    }
    // The loop also added a spacing after the last item; it is taken back here.
    m_Starts[size_t(m_Count)] = m_Count > 0 ? pos - m_Params.spacing : start;
    m_ContentSize = m_Starts[size_t(m_Count)] + end;
    if (RectangleTransform* content = m_Params.content.Get())
        content->SetSizeWithCurrentAnchors(IsHorizontal() ? RectangleTransform::Axis::Horizontal
                                                          : RectangleTransform::Axis::Vertical,
                                           float(m_ContentSize));
}

// Length of one cycle of a looping list, including the gap that joins last to first but not the
// padding: sizes 50 and 60 with spacing 5 give 120.
double ListAdapter::Period() const
{
    if (m_Count <= 0)
        return 0;
    double first = m_Starts[0];
    return m_Starts[size_t(m_Count)] - first + m_Params.spacing;
}

// Without looping the slot is the item index and must lie within the list. With looping, two
// items, period 120 and a second start of 65, slot -1 is item 1 of cycle -1 and starts at -120 +
// 65 = -55.
double ListAdapter::SlotStart(int64_t slot) const
{
    if (!m_Params.loopItems)
        return m_Starts[size_t(slot)];
    int64_t cycle = FloorDiv(slot, m_Count);
    return double(cycle) * Period() + m_Starts[size_t(slot - cycle * m_Count)];
}

int32_t ListAdapter::SlotItem(int64_t slot) const
{
    if (!m_Params.loopItems)
        return int32_t(slot);
    return int32_t(slot - FloorDiv(slot, m_Count) * m_Count);
}

// Lower end of the allowed range, whose upper end is 0: viewport 400 and content 1000 give -600.
// Content shorter than the viewport gives 0, which leaves no room to scroll.
double ListAdapter::MinInset() const { return std::min(0.0, m_ViewportSize - m_ContentSize); }

void ListAdapter::Reset(int32_t count, bool keepEndEdge, bool keepVelocity)
{
    // The holder pass is walking the arrays that a reset would resize.
    if (m_InPass)
    {
        Engine::Log::Warning("ListAdapter: a reset from inside a holder hook was ignored");
        return;
    }
    EnsureInitialized();
    count = std::max(0, count);
    // Read before the sizes change, because it describes the old end edge.
    double endInset = GetContentEndInset();
    m_Glide = Glide();
    if (!keepVelocity)
        m_Velocity = 0;
    m_Count = count;
    m_Sizes.assign(size_t(count), SaneSize(m_Params.defaultItemSize));
    CollectItemSizes(count, m_Sizes);
    // The hook receives the vector itself, so its length and values are put right again before
    // use.
    m_Sizes.resize(size_t(count));
    for (float& s : m_Sizes)
        s = SaneSize(s);
    Recompute();
    double inset = m_Inset;
    // Keeps the end edge where it was: with viewport 400, an endInset of -100 and a new content
    // size of 1200, the inset becomes -700 and the end stays at 500.
    if (keepEndEdge)
        inset = m_ViewportSize - m_ContentSize - endInset;
    if (m_Params.loopItems)
    {
        if (count == 0)
            inset = 0;
    }
    else if (inset < MinInset())
        inset = MinInset();
    // Keeps the jump caused by the reset from being measured as drag speed.
    m_PrevInset = inset;
    ApplyInset(inset, true);
}

// The functions here change m_Inset through this one, which keeps the content's position, the
// visible holders and the scroll report in step.
void ListAdapter::ApplyInset(double inset, bool refreshAll)
{
    if (!std::isfinite(inset))
        return;
    m_Inset = inset;
    if (RectangleTransform* content = m_Params.content.Get())
    {
        // Scrolling forward makes the inset negative, which moves the content left, or up, where y
        // grows; hence the opposite sign for vertical lists.
        if (IsHorizontal())
            content->SetAnchoredPosition({float(inset), content->GetAnchoredPosition().y});
        else
            content->SetAnchoredPosition({content->GetAnchoredPosition().x, float(-inset)});
    }
    UpdateVisible(refreshAll);
    double norm = GetNormalizedPosition();
    // Both are compared because content shorter than the viewport keeps the same normalized
    // position while its inset moves.
    if (norm != m_LastReported || inset != m_PrevReportedInset)
    {
        m_LastReported = norm;
        m_PrevReportedInset = inset;
        OnScrolled(norm);
    }
}

// Removes the holder it returns, so one holder cannot serve two slots in a pass. Holders whose
// root is gone are passed over.
ItemHolder* ListAdapter::TakeHolder(std::vector<ItemHolder*>& from, int32_t item)
{
    for (auto it = from.begin(); it != from.end(); ++it)
    {
        ItemHolder* h = *it;
        if (h->GetRoot() && CanRecycle(*h, item))
        {
            from.erase(it);
            return h;
        }
    }
    return nullptr;
}

// The size follows the item and the position follows the slot, because a looping list can show one
// item in several slots at once.
void ListAdapter::Place(ItemHolder& holder)
{
    int32_t item = holder.GetItemIndex();
    if (item < 0 || item >= m_Count)
        return;
    holder.m_Size = m_Sizes[size_t(item)];
    RectangleTransform* rect = holder.GetRect();
    if (!rect)
        return;
    const Padding& p = m_Params.padding;
    float start = float(SlotStart(holder.m_Slot));
    if (IsHorizontal())
    {
        rect->SetInsetAndSizeFromParentEdge(RectangleTransform::Edge::Left, start, holder.m_Size);
        rect->SetInsetAndSizeFromParentEdge(RectangleTransform::Edge::Top, float(p.top), GetCrossSize());
    }
    else
    {
        rect->SetInsetAndSizeFromParentEdge(RectangleTransform::Edge::Top, start, holder.m_Size);
        rect->SetInsetAndSizeFromParentEdge(RectangleTransform::Edge::Left, float(p.left), GetCrossSize());
    }
}

// Finds the slots in view, keeps holders that already show them, fills the gaps from freed
// holders, then from the pool, then with new ones, and pools what is left. A nested call returns
// at once, since it would change the lists being walked.
void ListAdapter::UpdateVisible(bool refreshAll)
{
    if (m_InPass || !m_Initialized)
        return;
    struct PassScope
    {
        bool& flag;
        explicit PassScope(bool& f) : flag(f) { flag = true; }
        // Cleared on every way out of the block, so the flag cannot stay set and stop later
        // passes.
        ~PassScope() { flag = false; }
    };

    // The slots that meet the viewport: [first, last].
    int64_t first = 0, last = -1;
    // The viewport in content space: inset -300 with a viewport of 400 covers 300 to 700.
    double a = -m_Inset, b = a + m_ViewportSize;
    if (m_Count > 0 && m_ViewportSize > 0)
    {
        // Binary search, which relies on item ends being in ascending order. Gives m_Count when no
        // item ends beyond the point.
        auto firstInCycle = [&](double from) {
            // The first item whose end lies beyond `from` (content space of one cycle).
            int32_t lo = 0, hi = m_Count;
            while (lo < hi)
            {
                int32_t mid = lo + (hi - lo) / 2;
                if (m_Starts[size_t(mid)] + m_Sizes[size_t(mid)] > from)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        if (!m_Params.loopItems)
        {
            // A result of m_Count leaves last at first - 1, which is an empty range.
            first = firstInCycle(a);
            last = first - 1;
            while (last + 1 < m_Count && m_Starts[size_t(last + 1)] < b && last + 1 - first < kMaxVisibleSlots)
                ++last;
        }
        else if (Period() > 0)
        {
            double period = Period();
            int64_t cycle = int64_t(std::floor(a / period));
            // The point is moved into one cycle before searching. With starts 10 and 65, sizes 50
            // and 60 and period 120, a = -55 lies in cycle -1 at 65, which finds item 1 and so
            // slot -2 + 1 = -1.
            int32_t item = firstInCycle(a - double(cycle) * period);
            first = cycle * m_Count + item;
            last = first - 1;
            while (SlotStart(last + 1) < b && last + 1 - first < kMaxVisibleSlots)
                ++last;
        }
    }

    {
        PassScope scope(m_InPass);
        // The pass's lists live in members, cleared and not freed, so a scrolled frame that only
        // moves holders allocates nothing.
        std::vector<ItemHolder*>& candidates = m_PassCandidates;
        std::vector<ItemHolder*>& kept = m_PassKept;
        candidates.clear();
        kept.assign(size_t(std::max<int64_t>(0, last - first + 1)), nullptr);
        for (ItemHolder* h : m_Visible)
        {
            // Holders already on a visible slot stay there, so plain scrolling does not rebind
            // them. On a refresh the item's kind may have changed, so CanRecycle is asked again.
            bool inRange = h->m_Slot >= first && h->m_Slot <= last && h->GetRoot();
            if (inRange && (!refreshAll || CanRecycle(*h, SlotItem(h->m_Slot))))
                kept[size_t(h->m_Slot - first)] = h;
            else
                candidates.push_back(h);
        }
        std::vector<ItemHolder*>& visible = m_PassVisible;
        visible.clear();
        visible.reserve(kept.size());
        for (int64_t slot = first; slot <= last; ++slot)
        {
            int32_t item = SlotItem(slot);
            ItemHolder* h = kept[size_t(slot - first)];
            if (h)
            {
                // After a reset of a looping list with another count, the same slot can stand for
                // a different item.
                if (h->GetItemIndex() != item)
                    h->SetItemIndex(item);
                // Placed even without a refresh, because sizes may have changed; the content
                // update is left to refreshes.
                Place(*h);
                if (refreshAll)
                    UpdateHolder(*h);
                visible.push_back(h);
                continue;
            }
            // Holders that just left the view come first, as they are still active; pooled ones
            // must be activated again.
            h = TakeHolder(candidates, item);
            if (!h)
            {
                h = TakeHolder(m_Pool, item);
                if (h)
                    h->GetRoot()->SetActive(true);
            }
            if (h)
            {
                // Runs before the index changes, so the hook sees the old item on the holder and
                // the new one as its argument.
                BeforeRecycle(*h, item);
                h->m_Slot = slot;
                h->SetItemIndex(item);
            }
            else
            {
                std::unique_ptr<ItemHolder> made = CreateHolder(item);
                if (!made || !made->GetRoot())
                {
                    Engine::Log::Error("ListAdapter " + GetName() + ": no holder could be made for item " +
                                       std::to_string(item));
                    // The slot stays empty, and since no holder is recorded for it, the next pass
                    // tries again.
                    continue;
                }
                h = made.get();
                // m_Holders owns the object; the visible, pool and pass lists carry plain pointers
                // to it.
                m_Holders.push_back(std::move(made));
                if (Engine::Transform* content = GetContentTransform())
                    h->GetRoot()->GetTransform()->SetParent(content, false);
                h->GetRoot()->SetActive(true);
                h->m_Slot = slot;
                // The index has to be set before the two calls below: GridAdapter derives its cell
                // indexes from it in OnHolderCreated.
                h->SetItemIndex(item);
                h->CollectViews();
                OnHolderCreated(*h);
            }
            Place(*h);
            UpdateHolder(*h);
            visible.push_back(h);
        }
        for (ItemHolder* h : candidates)
        {
            if (h->GetRoot())
                BeforeRecycle(*h, -1);
            // Tested a second time because the hook may have removed the root. Such a holder still
            // enters the pool, where TakeHolder skips it.
            if (h->GetRoot())
                h->GetRoot()->SetActive(false);
            h->m_Slot = -1;
            h->SetItemIndex(-1);
            m_Pool.push_back(h);
        }
        m_Visible.swap(visible);
        visible.clear();
        candidates.clear();
    }
    // Placed after the scope has closed, because RunSecondPass refuses to work during a pass.
    if (m_SecondPassRequested)
        RunSecondPass();
}

// Measures the holders now shown, stores sizes that differ and lays out again from the same inset.
// If nothing differs, no layout work follows.
void ListAdapter::RunSecondPass()
{
    m_SecondPassRequested = false;
    if (m_InPass || m_SecondPassDepth >= kMaxSecondPassDepth)
        return;
    ++m_SecondPassDepth;
    bool changed = false;
    for (ItemHolder* h : m_Visible)
    {
        int32_t item = h->GetItemIndex();
        if (item < 0 || item >= m_Count)
            continue;
        float s = SaneSize(GetSecondPassSize(*h));
        if (s != m_Sizes[size_t(item)])
        {
            m_Sizes[size_t(item)] = s;
            changed = true;
        }
    }
    if (changed)
    {
        Recompute();
        for (ItemHolder* h : m_Visible)
            Place(*h);
        // New sizes can bring other items into view, whose holders may request a further pass,
        // nested inside this one.
        ApplyInset(m_Inset);
    }
    --m_SecondPassDepth;
    // Drops requests raised by the correction itself, so that Step does not start over in the next
    // frame.
    m_SecondPassRequested = false;
}

float ListAdapter::RebuildHolderLayout(ItemHolder& holder)
{
    RectangleTransform* rect = holder.GetRect();
    if (!rect)
        return 0;
    // The layout must be current before it is measured; the present extent serves when no
    // preferred size is given.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    float preferred = Engine::LayoutMeasure::GetPreferredSize(rect, AxisIndex());
    if (preferred > 0)
        return preferred;
    return IsHorizontal() ? rect->GetRect().width : rect->GetRect().height;
}

// Measures the viewport again, then places the visible holders, whose cross size may have changed,
// and finally looks for slots that came into or left view.
void ListAdapter::RefreshViewportInfo()
{
    EnsureInitialized();
    Recompute();
    for (ItemHolder* h : m_Visible)
        Place(*h);
    ApplyInset(m_Inset);
}

void ListAdapter::SetContentStartInset(double inset, bool allowOutside)
{
    EnsureInitialized();
    // Looping lists have no edges, so limits apply to the others unless the caller allows
    // overshoot.
    if (!allowOutside && !m_Params.loopItems)
        inset = std::clamp(inset, MinInset(), 0.0);
    ApplyInset(inset);
}

// Horizontal lists run from 0 at the start to 1 at the end, vertical ones from 1 at the top to 0.
// With content 1000, viewport 400 and inset -150, t is 0.25, reported as 0.75 when vertical. A
// looping list uses its place within the cycle.
double ListAdapter::GetNormalizedPosition() const
{
    double t = 0;
    if (m_Params.loopItems)
    {
        double period = Period();
        if (period > 0)
        {
            t = -m_Inset / period;
            t -= std::floor(t);
        }
    }
    else
    {
        double range = m_ContentSize - m_ViewportSize;
        t = range > 0 ? -m_Inset / range : 0;
    }
    return IsHorizontal() ? t : 1.0 - t;
}

void ListAdapter::SetNormalizedPosition(double value)
{
    EnsureInitialized();
    if (!std::isfinite(value))
        return;
    double t = IsHorizontal() ? value : 1.0 - value;
    double range = m_Params.loopItems ? Period() : std::max(0.0, m_ContentSize - m_ViewportSize);
    m_Glide = Glide();
    m_Velocity = 0;
    // Inverse of GetNormalizedPosition. Values outside 0 to 1 are not limited here, so they put a
    // non-looping list past its edge until Step returns it.
    ApplyInset(-t * range);
}

// A running glide is dropped without calling its onDone. A drag in progress is not ended.
void ListAdapter::StopMovement()
{
    m_Velocity = 0;
    m_Glide = Glide();
    m_SnapPending = false;
}

void ListAdapter::SetDragEnabled(bool enabled)
{
    m_Params.dragEnabled = enabled;
    if (!enabled)
        m_Dragging = false;
}

ItemHolder* ListAdapter::GetVisibleHolder(int32_t index) const
{
    for (ItemHolder* h : m_Visible)
        if (h->GetItemIndex() == index)
            return h;
    return nullptr;
}

// Lines up a point of the item with a point of the viewport, both given as fractions. With
// viewport 400, item start 1000, size 100 and 0.5 for both, the inset is 200 - 1050 = -850.
double ListAdapter::TargetInset(int32_t index, float offset, float pivot) const
{
    double target =
        double(offset) * m_ViewportSize - (m_Starts[size_t(index)] + double(pivot) * m_Sizes[size_t(index)]);
    if (m_Params.loopItems)
    {
        double period = Period();
        if (period > 0)
            target += std::round((m_Inset - target) / period) * period;
        return target;
    }
    return std::clamp(target, MinInset(), 0.0);
}

void ListAdapter::JumpToItem(int32_t index, float offset, float pivot)
{
    EnsureInitialized();
    if (index < 0 || index >= m_Count)
        return;
    StopMovement();
    ApplyInset(TargetInset(index, offset, pivot));
}

// A glide that is replaced does not get its onDone call. The target is fixed at the start, so
// later size changes do not move it, and a duration of 0 runs the callbacks before this returns.
bool ListAdapter::GlideToItem(int32_t index, float duration, float offset, float pivot, Engine::Action onDone,
                              Engine::Delegate<void(float)> onProgress, bool overrideRunning)
{
    EnsureInitialized();
    if (m_Glide.active && !overrideRunning)
        return false;
    if (index < 0 || index >= m_Count)
        return false;
    m_Velocity = 0;
    m_SnapPending = false;
    m_Glide = Glide();
    m_Glide.active = true;
    m_Glide.from = m_Inset;
    m_Glide.to = TargetInset(index, offset, pivot);
    m_Glide.duration = std::max(0.0f, duration);
    m_Glide.onDone = std::move(onDone);
    m_Glide.onProgress = std::move(onProgress);
    if (m_Glide.duration <= 0)
        FinishGlide();
    return true;
}

void ListAdapter::FinishGlide()
{
    // Moved out first, so a callback can start another glide without having it overwritten or
    // finished here.
    Glide done = std::move(m_Glide);
    m_Glide = Glide();
    ApplyInset(done.to);
    if (done.onProgress)
        done.onProgress(1.0f);
    if (done.snapItem >= 0 && m_Params.snapper)
        m_Params.snapper->onSnappingCompleted.Invoke(done.snapItem);
    if (done.onDone)
        done.onDone();
}

// Waits until a drag or wheel turn has left a snap pending, the list lies within its bounds and
// the speed has dropped below the snapper's minimum.
void ListAdapter::TrySnap()
{
    Snapper* snapper = m_Params.snapper.Get();
    if (!m_SnapPending || !snapper || m_Dragging || m_Glide.active || m_Count == 0)
        return;
    if (!m_Params.loopItems && (m_Inset > 0 || m_Inset < MinInset()))
        return;
    if (std::fabs(m_Velocity) >= snapper->minSpeedToSnap)
        return;
    m_SnapPending = false;
    // The snap point in content space: inset -300, viewport 400 and a pivot of 0.5 give 500. The
    // visible item whose own pivot is nearest wins.
    double point = -m_Inset + double(snapper->viewportPivot) * m_ViewportSize;
    int32_t best = -1;
    double bestDistance = 0;
    for (ItemHolder* h : m_Visible)
    {
        int32_t item = h->GetItemIndex();
        double d = std::fabs(SlotStart(h->m_Slot) + double(snapper->itemPivot) * m_Sizes[size_t(item)] - point);
        if (best < 0 || d < bestDistance)
        {
            best = item;
            bestDistance = d;
        }
    }
    if (best < 0)
        return;
    m_Velocity = 0;
    m_Glide = Glide();
    m_Glide.active = true;
    m_Glide.from = m_Inset;
    m_Glide.to = TargetInset(best, snapper->viewportPivot, snapper->itemPivot);
    m_Glide.duration = std::max(0.0f, snapper->snapDuration);
    m_Glide.snapItem = best;
    // A distance under half a unit is finished at once, so the completion event is still sent.
    if (m_Glide.duration <= 0 || std::fabs(m_Glide.to - m_Glide.from) < 0.5)
        FinishGlide();
}

void ListAdapter::Update() { Step(Engine::Time::GetUnscaledDeltaTime()); }

// Handles a resize and pending sizes first, so that the movement below uses current bounds. A
// glide takes precedence over a drag, and a drag over spring and inertia.
void ListAdapter::Step(float dt)
{
    EnsureInitialized();
    if (!m_Initialized)
        return;
    if (RectangleTransform* vp = GetViewport(); vp && vp->GetRect().Size() != m_LastViewportRect)
        HandleViewportResize();
    if (m_SecondPassRequested)
        RunSecondPass();
    // Also turns away NaN. Resizes and second passes have been handled by now, even with time
    // standing still.
    if (!(dt > 0))
        return;
    if (m_Glide.active)
    {
        m_Glide.elapsed += dt;
        float t = m_Glide.duration > 0 ? std::min(1.0f, m_Glide.elapsed / m_Glide.duration) : 1.0f;
        if (t >= 1.0f)
        {
            FinishGlide();
            return;
        }
        // Cubic ease-out: at t = 0.5 the list has covered 0.875 of the way, while onProgress
        // receives the plain t.
        double eased = 1.0 - std::pow(1.0 - t, 3.0);
        ApplyInset(m_Glide.from + (m_Glide.to - m_Glide.from) * eased);
        if (m_Glide.onProgress)
            m_Glide.onProgress(t);
        return;
    }
    if (m_Dragging)
    {
        float now = float((m_Inset - m_PrevInset) / dt);
        // Smooths the measured speed, which inertia takes over after release: a frame of 0.02 s
        // moves it a fifth of the way, and one of 0.1 s or more replaces it.
        m_Velocity += (now - m_Velocity) * std::min(1.0f, dt * 10.0f);
        m_PrevInset = m_Inset;
        return;
    }
    double inset = m_Inset;
    bool elastic = m_Params.elasticity > 0;
    // Past an edge, the spring replaces inertia and starts from the current speed. It ends within
    // half a unit of the edge, as its tail would otherwise drag on.
    if (!m_Params.loopItems && (inset > 0 || inset < MinInset()))
    {
        double bound = inset > 0 ? 0.0 : MinInset();
        if (elastic)
        {
            inset = SmoothDamp(inset, bound, m_Velocity, m_Params.elasticity, dt);
            if (std::fabs(inset - bound) < 0.5)
            {
                inset = bound;
                m_Velocity = 0;
            }
        }
        else
        {
            inset = bound;
            m_Velocity = 0;
        }
    }
    else if (m_Params.inertia && m_Velocity != 0)
    {
        // decelerationRate is the share of speed left after one second, independent of frame rate:
        // at 0.25, a speed of 1000 becomes 500 after half a second.
        m_Velocity *= float(std::pow(double(m_Params.decelerationRate), double(dt)));
        if (std::fabs(m_Velocity) < 1)
            m_Velocity = 0;
        inset += double(m_Velocity) * dt;
        // With elasticity the list may run past the edge, and the branch above pulls it back in
        // the following frames.
        if (!elastic && !m_Params.loopItems)
            inset = std::clamp(inset, MinInset(), 0.0);
    }
    else
        m_Velocity = 0;
    if (inset != m_Inset)
        ApplyInset(inset);
    m_PrevInset = m_Inset;
    TrySnap();
}

void ListAdapter::HandleViewportResize()
{
    RefreshViewportInfo();
    OnViewportResized();
}

// Ends the movement without calling onDone, so the list does not resume it when enabled again.
void ListAdapter::OnDisable()
{
    m_Dragging = false;
    m_Velocity = 0;
    m_Glide = Glide();
}

bool ListAdapter::LocalCursor(const Engine::PointerEventData& e, Engine::Vector2& out) const
{
    RectangleTransform* vp = GetViewport();
    return vp &&
           Engine::RectangleUtility::ScreenPointToLocalPointInRectangle(*vp, e.position, e.pressEventCamera(), out);
}

// Pressing stops inertia at once, before it is known whether a drag follows; a glide goes on until
// OnBeginDrag.
void ListAdapter::OnInitializePotentialDrag(Engine::PointerEventData& e)
{
    if (IsPrimary(e))
        m_Velocity = 0;
}

void ListAdapter::OnBeginDrag(Engine::PointerEventData& e)
{
    if (!IsPrimary(e) || !m_Params.dragEnabled || !IsActiveAndEnabled())
        return;
    EnsureInitialized();
    if (!LocalCursor(e, m_DragStartCursor))
        return;
    // Dragging takes over from a glide. The starting cursor and inset are kept because OnDrag
    // measures from them and not from the previous event, so rounding does not add up.
    m_Glide = Glide();
    m_DragStartInset = m_Inset;
    m_PrevInset = m_Inset;
    m_Dragging = true;
    m_SnapPending = false;
}

void ListAdapter::OnDrag(Engine::PointerEventData& e)
{
    if (!m_Dragging || !IsPrimary(e))
        return;
    Engine::Vector2 local;
    if (!LocalCursor(e, local))
        return;
    Engine::Vector2 d = local - m_DragStartCursor;
    // Moving the pointer up, where y grows, scrolls a vertical list forward and so lowers the
    // inset.
    double target = m_DragStartInset + (IsHorizontal() ? d.x : -d.y);
    if (!m_Params.loopItems)
    {
        double lo = MinInset();
        if (m_Params.elasticity <= 0)
            target = std::clamp(target, lo, 0.0);
        else if (target > 0)
            target = RubberDelta(target, m_ViewportSize);
        else if (target < lo)
            target = lo + RubberDelta(target - lo, m_ViewportSize);
    }
    ApplyInset(target);
}

// The speed gathered during the drag is left in place for inertia, and snapping waits for it to
// fade.
void ListAdapter::OnEndDrag(Engine::PointerEventData& e)
{
    if (!IsPrimary(e) || !m_Dragging)
        return;
    m_Dragging = false;
    m_SnapPending = true;
}

void ListAdapter::OnScroll(Engine::PointerEventData& e)
{
    if (!IsActiveAndEnabled() || !m_Params.dragEnabled)
        return;
    EnsureInitialized();
    double delta = (IsHorizontal() ? -e.scrollDelta.x : e.scrollDelta.y) * m_Params.scrollSensitivity;
    double target = m_Inset + delta;
    if (!m_Params.loopItems)
        target = std::clamp(target, MinInset(), 0.0);
    // Clears the pending snap as well, so the flag has to be set again after the move.
    StopMovement();
    ApplyInset(target);
    m_SnapPending = true;
}

// Default holder: a copy of the item template under the content. Null, when there is no template
// or no copy, makes UpdateVisible log the item and skip its slot.
std::unique_ptr<ItemHolder> ListAdapter::CreateHolder(int32_t index)
{
    (void)index;
    if (!m_Params.itemTemplate)
        return nullptr;
    auto* copy = static_cast<Engine::SceneObject*>(
        Engine::ObjectTemplate::InstantiateObject(m_Params.itemTemplate.Get(), GetContentTransform()));
    return copy ? std::make_unique<ItemHolder>(copy) : nullptr;
}

} // namespace Recycler
