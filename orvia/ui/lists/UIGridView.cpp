/*
 * Shows categories of items as one flat run of grid cells, split into rows. Callers edit the item
 * count of each category, and RebuildData turns the counts into m_Data, one model per cell, adding
 * header cells and fillers so that a category starts on a new row. The create, update and recycle
 * hooks look a cell up there by its index and pass the category and item numbers on to listeners.
 * Clicks and snapping take the same way back, while scroll targets are computed from the counts by
 * GetCellIndex, which must therefore agree with the layout RebuildData makes.
 */
#include "orvia/ui/lists/UIGridView.h"

#include "orvia/ui/lists/UIRecyclableHolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"

#include <stdexcept>
#include <string>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIGridView)

namespace
{

using Words = std::vector<std::string>;

// Runs during static initialisation, so both fields are registered as a side effect of setting
// this constant.
const bool s_Fields = [] {
    using Engine::StoredFields;
    const Engine::Type& type = UIGridView::StaticType();
    // Takes whatever object the reference leads to; whether it has a UIRecyclableGroupCell is
    // checked later, in CreateRowHolder.
    StoredFields::Register(type, "m_CellGroupTemplate", [](Engine::Component& c, const Words& v, std::string& error) {
        return StoredFields::SetReference(
            c, v,
            [](Engine::Component& self, Engine::SceneObject& target, std::string&) {
                static_cast<UIGridView&>(self).GetViewParams()._CellGroupTemplate = &target;
                return true;
            },
            error);
    });
    StoredFields::Register(type, "m_InvalidCellsLayoutMode",
                           [](Engine::Component& c, const Words& v, std::string& error) {
                               // The position of a word is cast straight to LayoutMode, so this
                               // order must follow the enum: "Hide" is at 2 and becomes
                               // LayoutMode(2).
                               static const char* const names[] = {"Auto", "Show", "Hide", "Custom"};
                               for (int i = 0; i < 4; ++i)
                               {
                                   if (v.size() == 1 && v[0] == names[i])
                                   {
                                       static_cast<UIGridView&>(c).GetViewParams()._InvalidCellsLayoutMode =
                                           UIGridViewParams::LayoutMode(i);
                                       return true;
                                   }
                               }
                               error = "expected Auto, Show, Hide or Custom";
                               return false;
                           });
    return true;
}();

} // namespace

UIGridView::UIGridView() { m_Dirty = true; }

// Two kinds of bad index are told apart: a negative one throws, one past the end gives false and
// the callers then do nothing. An index equal to the count is refused too, so InsertCategory
// cannot append; AddCategory does that.
bool UIGridView::CheckIndex(int32_t index) const
{
    if (index < 0)
        throw std::out_of_range("category index " + std::to_string(index) + " is negative");
    return index < int32_t(m_Categories.size());
}

// Like the other edits, this changes only the counts and marks the view dirty. Until RebuildData
// runs, m_Data still describes the old counts, so ModelAt and GetCellIndex can disagree in
// between.
void UIGridView::AddCategory(int32_t itemCount)
{
    m_Categories.push_back(itemCount);
    MarkDirty();
}

void UIGridView::InsertCategory(int32_t index, int32_t itemCount)
{
    if (!CheckIndex(index))
        return;
    m_Categories.insert(m_Categories.begin() + index, itemCount);
    MarkDirty();
}

void UIGridView::SetCategory(int32_t index, int32_t itemCount)
{
    if (!CheckIndex(index))
        return;
    m_Categories[size_t(index)] = itemCount;
    MarkDirty();
}

void UIGridView::RemoveCategory(int32_t index)
{
    if (!CheckIndex(index))
        return;
    m_Categories.erase(m_Categories.begin() + index);
    MarkDirty();
}

// On a view without categories this returns early, leaving the movement and the stored
// keepPosition as they were.
void UIGridView::Clear(bool keepPosition)
{
    if (m_Categories.empty())
        return;
    MarkDirty();
    m_KeepPosition = keepPosition;
    m_Categories.clear();
    StopMovement();
}

// Lays the cells out row by row. With 3 cells per row, a group template and counts {4, 0, 2}, the
// result is 3 header cells, 4 items with 2 fillers, 3 header cells, then 2 items with 1 filler: 15
// cells, 5 rows.
void UIGridView::RebuildData()
{
    int32_t p = GetCellsPerRow();
    bool headers = bool(m_ViewParams._CellGroupTemplate);
    m_Data.clear();
    for (size_t c = 0; c < m_Categories.size(); ++c)
    {
        int32_t count = m_Categories[c];
        // An empty category gets neither header nor cells but keeps its number, so the categories
        // after it are still reported under their own index.
        if (count <= 0)
            continue;
        // A header fills a whole row, and its models carry the category number in id, with
        // category left at 0. Code that reads a header must take id.
        if (headers)
            m_Data.insert(m_Data.end(), size_t(p), CellModel{int32_t(c), 0, CellType::IN_ROW_SEPARATING_CATEGORIES});
        for (int32_t i = 0; i < count; ++i)
            m_Data.push_back({i, int32_t(c), CellType::VALID});
        // Testing the total size works because the category began at a multiple of p. Filler ids
        // run on from the item count, 4 and 5 after four items, and UpdateCellHolder relies on
        // that.
        for (int32_t id = count; m_Data.size() % size_t(p) != 0; ++id)
            m_Data.push_back({id, int32_t(c), CellType::FOR_ROW_COMPLETION});
    }
    // Remembered so that OnViewportResized can tell when the fillers and header widths no longer
    // fit.
    m_LastKnownNumberOfCellsPerGroup = p;
    Reset(int32_t(m_Data.size()), false, m_KeepVelocity);
}

// A resize that leaves the number of cells per row unchanged keeps m_Data valid, so nothing is
// rebuilt.
void UIGridView::OnViewportResized()
{
    if (GetCellsPerRow() != m_LastKnownNumberOfCellsPerGroup)
        RebuildData();
}

// Finds an item's cell by adding up the full rows before it, without checking that the item
// exists. With 3 per row, headers and counts {4, 0, 2}, item 1 of category 2 gives 6 + 3 for
// category 0, nothing for the empty one, 3 for its own header and 1 for itself: cell 13.
int32_t UIGridView::GetCellIndex(int32_t categoryIndex, int32_t dataIndex)
{
    int32_t p = GetCellsPerRow();
    bool headers = bool(m_ViewParams._CellGroupTemplate);
    int32_t sum = 0;
    for (int32_t k = 0; k < categoryIndex && k < int32_t(m_Categories.size()); ++k)
    {
        int32_t b = m_Categories[size_t(k)];
        if (b <= 0)
            continue;
        // Rounds the count up to whole rows, which accounts for the fillers: 4 items at 3 per row
        // take 6 cells.
        sum += p * ((b + p - 1) / p) + (headers ? p : 0);
    }
    return dataIndex + sum + (headers ? p : 0);
}

// An index outside the data gives -1 for both numbers but the type VALID, so a missing cell is
// recognised by its numbers, not by its type.
UIGridView::CellModel UIGridView::ModelAt(int32_t cellIndex) const
{
    if (cellIndex < 0 || cellIndex >= int32_t(m_Data.size()))
        return {-1, -1, CellType::VALID};
    return m_Data[size_t(cellIndex)];
}

bool UIGridView::HasItem(int32_t categoryIndex, int32_t dataIndex) const
{
    return categoryIndex >= 0 && categoryIndex < int32_t(m_Categories.size()) && dataIndex >= 0 &&
           dataIndex < m_Categories[size_t(categoryIndex)];
}

// Null when the item does not exist, and also when it exists but no visible holder shows it at the
// moment.
UIRecyclableCell* UIGridView::GetCellByIndex(int32_t categoryIndex, int32_t dataIndex)
{
    int32_t index = HasItem(categoryIndex, dataIndex) ? GetCellIndex(categoryIndex, dataIndex) : -1;
    auto* holder = dynamic_cast<UIGridViewItemHolder*>(index < 0 ? nullptr : GetVisibleCellHolder(index));
    return holder ? holder->cell.Get() : nullptr;
}

void UIGridView::GetIndexByCell(UIRecyclableCell* cell, int32_t& categoryIndex, int32_t& dataIndex) const
{
    CellModel m = ModelAt(cell ? cell->GetItemIndex() : -1);
    categoryIndex = m.category;
    dataIndex = m.id;
}

void UIGridView::JumpTo(int32_t categoryIndex, int32_t dataIndex, float offset, float pivot)
{
    RequestScroll(categoryIndex, dataIndex, offset, pivot, 0, nullptr);
}

void UIGridView::ScrollTo(int32_t categoryIndex, int32_t dataIndex, float duration, Engine::Action onDone, float offset,
                          float pivot)
{
    RequestScroll(categoryIndex, dataIndex, offset, pivot, duration, std::move(onDone));
}

int32_t UIGridView::ScrollTarget(int32_t categoryIndex, int32_t dataIndex)
{
    // The formula runs into the next category for an item past this one's end: such targets,
    // like unknown categories, are refused instead.
    if (!HasItem(categoryIndex, dataIndex))
    {
        // A request with both indices negative is refused without a warning.
        if (categoryIndex >= 0 || dataIndex >= 0)
            Engine::Log::Warning("UIGridView " + GetName() + ": no item " + std::to_string(dataIndex) +
                                 " in category " + std::to_string(categoryIndex));
        return -1;
    }
    return GetCellIndex(categoryIndex, dataIndex);
}

void UIGridView::JumpToTarget(int32_t index, float offset, float pivot) { JumpToCell(index, offset, pivot); }

bool UIGridView::GlideToTarget(int32_t index, float duration, float offset, float pivot, Engine::Action onDone)
{
    return GlideToCell(index, duration, offset, pivot, std::move(onDone));
}

// Reports the row that was snapped to: a header row as its category with item -1, another row by
// its first item. With 3 per row, id 4 gives 4 / 3 * 3 = 3.
void UIGridView::OnSnapped(int32_t rowIndex)
{
    if (!onSnappingCompleted)
        return;
    int32_t p = GetCellsPerRow();
    CellModel m = ModelAt(rowIndex * p);
    if (m.type == CellType::IN_ROW_SEPARATING_CATEGORIES)
        onSnappingCompleted(this, m.id, -1);
    else
        onSnappingCompleted(this, m.category, m.id / p * p);
}

UIRecyclableCell* UIGridView::CellOf(Recycler::CellHolder& holder)
{
    auto* h = dynamic_cast<UIGridViewItemHolder*>(&holder);
    return h ? h->cell.Get() : nullptr;
}

std::unique_ptr<Recycler::CellHolder> UIGridView::CreateCellHolder(int32_t cellIndex, Engine::Transform* row)
{
    Engine::SceneObject* source = GetGridParams().cellTemplate.Get();
    if (!source || !source->GetComponent<UIRecyclableCell>())
    {
        Engine::Log::Error("UIGridView " + GetName() + ": the cell template for cell " + std::to_string(cellIndex) +
                           (source ? " has no UIRecyclableCell on its root" : " is missing"));
        return nullptr;
    }
    auto* copy = dynamic_cast<Engine::SceneObject*>(Engine::ObjectTemplate::InstantiateObject(source, row));
    return copy ? std::make_unique<UIGridViewItemHolder>(copy) : nullptr;
}

void UIGridView::OnCellHolderCreated(Recycler::CellHolder& holder)
{
    UIRecyclableCell* cell = CellOf(holder);
    if (!cell)
        return;
    // Set before onCellCreate runs, so a listener already finds the cell attached to this view.
    cell->SetScrollView(this);
    if (onCellCreate)
    {
        CellModel m = ModelAt(holder.GetItemIndex());
        onCellCreate(this, cell, m.category, m.id);
    }
}

// Holders are reused for cells of other types, so each branch sets both visibility and layout;
// leaving one out would let the state of the previous cell show through.
void UIGridView::UpdateCellHolder(Recycler::CellHolder& holder)
{
    UIRecyclableCell* cell = CellOf(holder);
    CellModel m = ModelAt(holder.GetItemIndex());
    switch (m.type)
    {
    case CellType::VALID:
        holder.SetVisible(true);
        holder.SetIgnoreLayout(false);
        if (onCellUpdate)
        {
            onCellUpdate(this, cell, m.category, m.id);
            // Asked for only after a listener ran, since it may have altered the cell's content; a
            // changeless cell is exempt.
            if (cell && !cell->IsChangeless())
                RequestSecondPass();
        }
        break;
    case CellType::IN_ROW_SEPARATING_CATEGORIES:
        // The header cells themselves stay hidden and out of the layout; what the user sees is the
        // row's group cell, switched on in UpdateRowHolder.
        holder.SetVisible(false);
        holder.SetIgnoreLayout(true);
        break;
    case CellType::FOR_ROW_COMPLETION:
    {
        holder.SetVisible(false);
        bool ignore = false;
        switch (m_ViewParams._InvalidCellsLayoutMode)
        {
        case UIGridViewParams::LayoutMode::Auto:
            // A filler id below the row length occurs only in a category shorter than one row.
            // With 3 per row, 2 items leave filler 2, which drops out of the layout, while 4 items
            // leave fillers 4 and 5, which keep their places.
            ignore = m.id < GetCellsPerRow();
            break;
        case UIGridViewParams::LayoutMode::Show:
            break;
        case UIGridViewParams::LayoutMode::Hide:
            ignore = true;
            break;
        case UIGridViewParams::LayoutMode::Custom:
            ignore = onGetCellIgnoreLayout ? onGetCellIgnoreLayout(this, m.category, m.id) : false;
            break;
        }
        holder.SetIgnoreLayout(ignore);
        break;
    }
    }
}

void UIGridView::BeforeRecycleCell(Recycler::CellHolder& holder, int32_t newCellIndex)
{
    if (!onCellRecycle)
        return;
    // A negative new index means no cell follows, and listeners then receive -1 for both numbers.
    CellModel m = newCellIndex < 0 ? CellModel{-1, -1, CellType::VALID} : ModelAt(newCellIndex);
    onCellRecycle(this, CellOf(holder), m.category, m.id);
}

std::unique_ptr<Recycler::RowHolder> UIGridView::CreateRowHolder(int32_t rowIndex)
{
    Engine::SceneObject* source = m_ViewParams._CellGroupTemplate.Get();
    // Without a group template the rows come from the base adapter, and UpdateRowHolder leaves
    // them alone.
    if (!source)
        return GridAdapter::CreateRowHolder(rowIndex);
    if (!source->GetComponent<UIRecyclableGroupCell>())
    {
        Engine::Log::Error("UIGridView " + GetName() + ": the row template has no UIRecyclableGroupCell on its root");
        return nullptr;
    }
    auto* copy = dynamic_cast<Engine::SceneObject*>(Engine::ObjectTemplate::InstantiateObject(source, GetTransform()));
    return copy ? std::make_unique<UIGridViewItemGroupHolder>(copy) : nullptr;
}

void UIGridView::OnRowHolderCreated(Recycler::RowHolder& row)
{
    if (auto* h = dynamic_cast<UIGridViewItemGroupHolder*>(&row); h && h->cell)
        h->cell->SetScrollView(this);
}

void UIGridView::UpdateRowHolder(Recycler::RowHolder& row)
{
    auto* h = dynamic_cast<UIGridViewItemGroupHolder*>(&row);
    if (!h || !m_ViewParams._CellGroupTemplate)
        return;
    if (UIRecyclableGroupCell* cell = h->cell.Get(); cell && row.ActiveCellCount() > 0)
    {
        // The first cell speaks for the whole row, because RebuildData never mixes header cells
        // with others in one row.
        CellModel m = ModelAt(row.cells.front()->GetItemIndex());
        if (m.type == CellType::IN_ROW_SEPARATING_CATEGORIES)
        {
            cell->ShowHeader();
            if (onCellGroupUpdate)
                onCellGroupUpdate(this, cell, m.id, -1);
        }
        else
            cell->HideHeader();
    }
    RequestSecondPass();
}

void UIGridView::OnCellClick(UIRecyclableCell* cell, Engine::SceneObject* go)
{
    if (!cell)
        return;
    // Tested first because a group cell is also a UIRecyclableCell. Its item index counts rows, so
    // it is multiplied by the row length: at 3 per row, row 3 starts at cell 9, whose id is the
    // category. The click ends here even without a group listener.
    if (dynamic_cast<UIRecyclableGroupCell*>(cell))
    {
        if (onCellGroupClick)
            onCellGroupClick(this, cell, go, ModelAt(cell->GetItemIndex() * GetCellsPerRow()).id, -1);
        return;
    }
    if (onCellClick)
    {
        CellModel m = ModelAt(cell->GetItemIndex());
        onCellClick(this, cell, go, m.category, m.id);
    }
}

void UIGridView::OnCellLongClick(UIRecyclableCell* cell, Engine::SceneObject* go, int32_t repeatCount)
{
    if (!cell)
        return;
    bool header = dynamic_cast<UIRecyclableGroupCell*>(cell) != nullptr;
    // Repacks a header as item -1 of its category, so the calls below can pass category and id
    // alike for both kinds of cell.
    CellModel m = header ? CellModel{-1, ModelAt(cell->GetItemIndex() * GetCellsPerRow()).id, CellType::VALID}
                         : ModelAt(cell->GetItemIndex());
    const OnScrollViewCellClickEvent& first = header ? onCellGroupLongClick : onCellLongClick;
    const OnScrollViewCellRepeatClickEvent& repeat = header ? onCellGroupRepeatClick : onCellRepeatClick;
    // The long-click event fires on the first repeat only, whereas the repeat event fires on every
    // call, the first included.
    if (repeatCount == 1 && first)
        first(this, cell, go, m.category, m.id);
    if (repeat)
        repeat(this, cell, go, m.category, m.id, repeatCount);
}

} // namespace Orvia
