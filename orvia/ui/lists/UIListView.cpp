/*
 * Keeps a pending item count with optional template identifiers, and answers the adapter's calls
 * for holders, sizes and recycling. Mutators change only the pending data and mark the view dirty;
 * RebuildData later hands the count to the adapter. With several templates an item's identifier
 * decides which template is copied, which holder may be reused and which size is known ahead.
 * Measured cells get their size after the update handler has filled them, and a second pass reads
 * it back. Delegates get category 0 for an item, as a list has no categories.
 */
#include "orvia/ui/lists/UIListView.h"

#include "orvia/ui/lists/UIRecyclableHolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"

#include <stdexcept>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIListView)

namespace
{

// Used when no changeless template gives a default item size, so that no item is empty.
constexpr float kFallbackItemSize = 60;

// The lambda runs once during static initialisation to register the stored field; the bool exists
// only to trigger that call.
const bool s_Fields = [] {
    using Engine::StoredFields;
    StoredFields::Register(UIListView::StaticType(), "cellTemplates",
                           [](Engine::Component& c, const std::vector<std::string>& v, std::string& error) {
                               auto& templates = static_cast<UIListView&>(c).GetViewParams().cellTemplates;
                               // Emptied first, so reading the field again replaces the templates
                               // instead of adding to them.
                               templates.clear();
                               for (const std::string& word : v)
                               {
                                   // Each word is resolved on its own, and the inner lambda
                                   // captures nothing: it reaches the list through the component
                                   // passed to it.
                                   bool ok = StoredFields::SetReference(
                                       c, {word},
                                       [](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
                                           auto* cell = target.GetComponent<UIRecyclableCell>();
                                           if (!cell)
                                           {
                                               err = "a cell template needs a UIRecyclableCell on its root";
                                               return false;
                                           }
                                           static_cast<UIListView&>(self).GetViewParams().cellTemplates.push_back(cell);
                                           return true;
                                       },
                                       error);
                                   // The first word that fails ends the reading, and later words
                                   // are not tried.
                                   if (!ok)
                                       return false;
                               }
                               return true;
                           });
    return true;
}();

// Builds the message from its parts: ("index", 7, 5) gives "index 7 (count 5) is out of range". As
// it never returns, callers need no else branch after a check.
[[noreturn]] void OutOfRange(const char* what, int32_t index, int32_t count)
{
    throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " (count " + std::to_string(count) +
                            ") is out of range");
}

} // namespace

// Adds items without identifiers, leaving m_DataIdents as it is. A count of 0 is accepted and
// still marks the list dirty.
void UIListView::AddRange(int32_t count)
{
    if (count < 0)
        OutOfRange("count", count, m_ItemCount);
    m_ItemCount += count;
    MarkDirty();
}

// Appends at the pending count, which InsertRange checks against the number of identifiers. After
// AddRange(3) on a new list, adding one item with an identifier asks for position 3 of 0 and
// throws.
void UIListView::AddRange(int32_t count, const std::string& ident) { InsertRange(m_ItemCount, count, ident); }

void UIListView::InsertRange(int32_t index, int32_t count)
{
    (void)index; // the items carry no identifiers, so only the count matters
    AddRange(count);
}

void UIListView::InsertRange(int32_t index, int32_t count, const std::string& ident)
{
    // A negative count has to stop here, since the size_t cast in the insert below would turn it
    // into a huge number.
    if (count < 0)
        OutOfRange("count", count, m_ItemCount);
    // The upper bound is the number of identifiers, not of items; an index equal to it appends.
    int32_t idents = m_DataIdents ? int32_t(m_DataIdents->size()) : 0;
    if (index < 0 || index > idents)
        OutOfRange("identifier index", index, idents);
    // Made only after the checks, so a refused call leaves the pointer null, which the lookups
    // read as "no identifiers".
    if (!m_DataIdents)
        m_DataIdents = std::make_unique<std::vector<std::string>>();
    m_DataIdents->insert(m_DataIdents->begin() + index, size_t(count), ident);
    m_ItemCount += count;
    MarkDirty();
}

// The bound is written as a subtraction so that index + count cannot overflow. With 5 items, (3,
// 2) passes because 3 is not above 3, while (4, 2) throws.
void UIListView::RemoveRange(int32_t index, int32_t count)
{
    // Checked before anything changes: a count below zero would reset the adapter to a negative
    // number of items.
    if (index < 0 || count < 0 || index > m_ItemCount - count)
        OutOfRange("index", index, m_ItemCount);
    if (m_DataIdents)
    {
        // Tested before the erase, so a range reaching past the last identifier throws with both
        // the identifiers and the count unchanged.
        if (index > int32_t(m_DataIdents->size()) - count)
            OutOfRange("identifier index", index, int32_t(m_DataIdents->size()));
        m_DataIdents->erase(m_DataIdents->begin() + index, m_DataIdents->begin() + index + count);
    }
    m_ItemCount -= count;
    MarkDirty();
}

void UIListView::Clear(bool keepPosition)
{
    MarkDirty();
    m_ItemCount = 0;
    m_KeepPosition = keepPosition;
    if (m_DataIdents)
        m_DataIdents->clear();
    StopMovement();
}

// Passes the pending count to the adapter, after which GetDataCount reports it. A looping list is
// first reset to 0, so its real count is applied to an empty adapter.
void UIListView::RebuildData()
{
    if (GetParams().loopItems)
        Reset(0);
    Reset(m_ItemCount, false, m_KeepVelocity);
}

// Null when the adapter has no visible holder for the index, so callers must expect it for items
// scrolled out of view.
UIRecyclableCell* UIListView::GetCellByIndex(int32_t index) const
{
    Recycler::ItemHolder* holder = GetVisibleHolder(index);
    return holder ? CellOf(*holder) : nullptr;
}

// A jump is a scroll request with duration 0 and no callback. The -1 fills the category slot,
// which ScrollTarget ignores.
void UIListView::JumpTo(int32_t dataIndex, float offset, float pivot)
{
    RequestScroll(-1, dataIndex, offset, pivot, 0, nullptr);
}

void UIListView::ScrollTo(int32_t dataIndex, float duration, Engine::Action onDone, float offset, float pivot)
{
    RequestScroll(-1, dataIndex, offset, pivot, duration, std::move(onDone));
}

// Item and adapter indices are the same in a list, so no conversion is needed.
int32_t UIListView::ScrollTarget(int32_t, int32_t dataIndex) { return dataIndex; }

void UIListView::JumpToTarget(int32_t index, float offset, float pivot) { JumpToItem(index, offset, pivot); }

bool UIListView::GlideToTarget(int32_t index, float duration, float offset, float pivot, Engine::Action onDone)
{
    return GlideToItem(index, duration, offset, pivot, std::move(onDone));
}

void UIListView::OnSnapped(int32_t itemIndex)
{
    if (onSnappingCompleted)
        onSnappingCompleted(this, 0, itemIndex);
}

// Sizes are gathered only with more than one template, because CollectItemSizes uses them only
// then. The map is filled just here, so templates changed later do not alter it.
void UIListView::OnInitialized()
{
    UIRecyclerViewBase::OnInitialized();
    auto& templates = m_ViewParams.cellTemplates;
    if (templates.size() > 1)
    {
        m_ViewParams.m_CellTemplateSizes = std::make_unique<std::map<std::string, float>>();
        bool first = true;
        for (const auto& ref : templates)
        {
            UIRecyclableCell* t = ref.Get();
            // Empty references and measured templates get no entry; their items fall back to the
            // default size.
            if (!t || !t->IsChangeless())
                continue;
            // The first changeless template sets the default: with sizes 80 and 120 in that order,
            // the default is 80 and the map holds both.
            if (first)
                GetParams().defaultItemSize = t->GetItemSize();
            first = false;
            (*m_ViewParams.m_CellTemplateSizes)[t->GetIdentifier()] = t->GetItemSize();
        }
    }
    if (GetParams().defaultItemSize <= 0)
        GetParams().defaultItemSize = kFallbackItemSize;
}

// The pointer leads into m_DataIdents, so it must not be kept across a call that changes the
// identifiers. Null means the item has none.
const std::string* UIListView::IdentOf(int32_t index) const
{
    if (!m_DataIdents || index < 0 || index >= int32_t(m_DataIdents->size()))
        return nullptr;
    return &(*m_DataIdents)[size_t(index)];
}

// A single template serves every item, whatever its identifier. With several, the first one with
// an equal identifier wins, and null tells CreateHolder to log an error.
UIRecyclableCell* UIListView::TemplateFor(int32_t index) const
{
    const auto& templates = m_ViewParams.cellTemplates;
    if (templates.size() == 1)
        return templates.front().Get();
    const std::string* ident = IdentOf(index);
    if (!ident)
        return nullptr;
    for (const auto& ref : templates)
        if (UIRecyclableCell* t = ref.Get(); t && t->GetIdentifier() == *ident)
            return t;
    return nullptr;
}

// Null for a holder of another type or one whose cell reference is empty.
UIRecyclableCell* UIListView::CellOf(const Recycler::ItemHolder& holder)
{
    auto* h = dynamic_cast<const UIListViewItemHolder*>(&holder);
    return h ? h->cell.Get() : nullptr;
}

std::unique_ptr<Recycler::ItemHolder> UIListView::CreateHolder(int32_t index)
{
    UIRecyclableCell* source = TemplateFor(index);
    if (!source)
    {
        const std::string* ident = IdentOf(index);
        Engine::Log::Error("UIListView " + GetName() + ": no cell template for item " + std::to_string(index) +
                           (ident ? " (identifier '" + *ident + "')" : std::string(" (no identifier)")));
        return nullptr;
    }
    // The copy is created under the content transform; if the result is not a scene object, no
    // holder is returned.
    auto* copy = dynamic_cast<Engine::SceneObject*>(
        Engine::ObjectTemplate::InstantiateObject(source->GetSceneObject(), GetContentTransform()));
    return copy ? std::make_unique<UIListViewItemHolder>(copy) : nullptr;
}

void UIListView::OnHolderCreated(Recycler::ItemHolder& holder)
{
    // The view is set before the delegate runs, so a handler can already read it from the cell.
    // The delegate is called even when the cell is null.
    UIRecyclableCell* cell = CellOf(holder);
    if (cell)
        cell->SetScrollView(this);
    if (onCellCreate)
        onCellCreate(this, cell, 0, holder.GetItemIndex());
}

// Without an update handler nothing is filled, so nothing is measured either.
void UIListView::UpdateHolder(Recycler::ItemHolder& holder)
{
    if (!onCellUpdate)
        return;
    UIRecyclableCell* cell = CellOf(holder);
    onCellUpdate(this, cell, 0, holder.GetItemIndex());
    if (cell && !cell->IsChangeless() && holder.GetRoot())
    {
        // Measured after the handler, because its content decides the size. The result must be on
        // the cell before the second pass, where GetSecondPassSize reads it: a layout of 96 is
        // stored and returned as 96.
        cell->SetItemSize(RebuildHolderLayout(holder));
        RequestSecondPass();
    }
}

// The handler gets the index the holder is moving to, not the one it leaves: 7 is reported as (0,
// 7), and -1 as (-1, -1).
void UIListView::BeforeRecycle(Recycler::ItemHolder& holder, int32_t newIndex)
{
    if (onCellRecycle)
        onCellRecycle(this, CellOf(holder), newIndex < 0 ? -1 : 0, newIndex);
}

// With several templates a holder fits only an item with its own cell's identifier, or content
// would land in the wrong layout. Items without an identifier accept any holder.
bool UIListView::CanRecycle(const Recycler::ItemHolder& holder, int32_t index) const
{
    if (m_ViewParams.cellTemplates.size() <= 1)
        return true;
    const std::string* ident = IdentOf(index);
    if (!ident)
        return true;
    UIRecyclableCell* cell = CellOf(holder);
    return cell && cell->GetIdentifier() == *ident;
}

// Leaves the sizes untouched unless there are several templates and an identifier for each item.
// The vector must already hold count entries. With a default of 80 and a map entry of 120 for "c",
// items "c" and "b" get 120 and 80.
void UIListView::CollectItemSizes(int32_t count, std::vector<float>& sizes)
{
    if (count <= 0 || m_ViewParams.cellTemplates.size() < 2 || !m_DataIdents || int32_t(m_DataIdents->size()) < count)
        return;
    float fallback = GetParams().defaultItemSize;
    for (int32_t k = 0; k < count; ++k)
    {
        float size = 0;
        sizes[size_t(k)] = m_ViewParams.TryGetCellSize((*m_DataIdents)[size_t(k)], size) ? size : fallback;
    }
}

// Only measured cells report a new size; the others keep the size their holder has.
float UIListView::GetSecondPassSize(Recycler::ItemHolder& holder)
{
    UIRecyclableCell* cell = CellOf(holder);
    return cell && !cell->IsChangeless() ? cell->GetItemSize() : holder.GetSize();
}

void UIListView::OnCellClick(UIRecyclableCell* cell, Engine::SceneObject* go)
{
    if (cell && onCellClick)
        onCellClick(this, cell, go, 0, cell->GetItemIndex());
}

// The long click fires only for repeat count 1, the repeat event on each call: counts 1, 2 and 3
// give one long click and three repeats.
void UIListView::OnCellLongClick(UIRecyclableCell* cell, Engine::SceneObject* go, int32_t repeatCount)
{
    if (!cell)
        return;
    if (repeatCount == 1 && onCellLongClick)
        onCellLongClick(this, cell, go, 0, cell->GetItemIndex());
    if (onCellRepeatClick)
        onCellRepeatClick(this, cell, go, 0, cell->GetItemIndex(), repeatCount);
}

} // namespace Orvia
