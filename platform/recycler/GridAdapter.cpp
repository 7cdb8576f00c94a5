/*
 * Lays out cells in rows on top of ListAdapter, whose items are the rows. Reset turns a cell count
 * into a row count; the list then calls back into CreateHolder, OnHolderCreated, UpdateHolder and
 * BeforeRecycle, which translate row r into cells r * p to r * p + p - 1, for p cells per row, and
 * call the cell and row hooks. These steps share m_CellCount and m_CellsPerRow, so both must be up
 * to date before the list is reset.
 */
#include "platform/recycler/GridAdapter.h"

#include "platform/recycler/RecyclerFields.h"

#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/LinearLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Recycler
{

using Engine::RectangleTransform;

ENGINE_REGISTER_TYPE(GridAdapter)

namespace
{

using namespace Fields;

// The value itself is unused; its initialiser registers the fields during static initialisation.
const bool s_Fields = [] {
    using G = GridAdapter;
    ObjectField<G>("cellTemplate", [](G& g, Engine::SceneObject& o) { g.GetGridParams().cellTemplate = &o; });
    Field<G>("cellsPerRow", "expected an integer",
             [](G& g, const Words& v) { return OneInt(v, g.GetGridParams().cellsPerRow); });
    FloatField<G>("cellSize", [](G& g) -> float& { return g.GetGridParams().cellSize; });
    FloatField<G>("cellSpacing", [](G& g) -> float& { return g.GetGridParams().cellSpacing; });

    return true;
}();

} // namespace

// n cells need n * cell + (n - 1) * spacing, so one spacing is added to the width before dividing:
// 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3.
int32_t GridAdapter::CountCellsPerRow()
{
    if (m_GridParams.cellsPerRow > 0)
        return m_GridParams.cellsPerRow;
    float cell = m_GridParams.cellSize;
    if (!(cell > 0))
        return 1;
    // Bounded so that a tiny cell size cannot ask for an absurd row.
    float fit = std::floor((GetCrossSize() + m_GridParams.cellSpacing) / (cell + m_GridParams.cellSpacing));
    // A spacing that cancels the cell size divides by zero; the infinite or NaN result falls back
    // to one cell.
    return std::isfinite(fit) ? int32_t(std::clamp(fit, 1.0f, 1024.0f)) : 1;
}

// Counted once and then cached, so a later change of the grid parameters waits for a viewport
// resize. The result is at least 1, which makes it a valid divisor.
int32_t GridAdapter::GetCellsPerRow()
{
    EnsureInitialized();
    if (m_CellsPerRow <= 0)
        m_CellsPerRow = CountCellsPerRow();
    return m_CellsPerRow;
}

void GridAdapter::Reset(int32_t cellCount, bool keepEndEdge, bool keepVelocity)
{
    int32_t p = GetCellsPerRow();
    // Set before the base reset, because UpdateHolder reads it while that reset runs.
    m_CellCount = std::max(0, cellCount);
    // Rounds up: 10 cells at 4 per row give 13 / 4 = 3 rows.
    ListAdapter::Reset((m_CellCount + p - 1) / p, keepEndEdge, keepVelocity);
}

void GridAdapter::HandleViewportResize()
{
    RefreshViewportInfo();
    int32_t p = CountCellsPerRow();
    if (p != m_CellsPerRow)
    {
        // Must precede Reset, which reads this cached count. Going from 3 to 4 per row turns 10
        // cells from 4 rows into 3.
        m_CellsPerRow = p;
        Reset(m_CellCount, false, true);
    }
    OnViewportResized();
}

void GridAdapter::JumpToCell(int32_t cellIndex, float offset, float pivot)
{
    // Division truncates towards zero, so without this check cell -1 would jump to row 0. Indexes
    // whose row does not exist are refused by JumpToItem.
    if (cellIndex >= 0)
        JumpToItem(cellIndex / GetCellsPerRow(), offset, pivot);
}

bool GridAdapter::GlideToCell(int32_t cellIndex, float duration, float offset, float pivot, Engine::Action onDone,
                              Engine::Delegate<void(float)> onProgress, bool overrideRunning)
{
    if (cellIndex < 0)
        return false;
    return GlideToItem(cellIndex / GetCellsPerRow(), duration, offset, pivot, std::move(onDone), std::move(onProgress),
                       overrideRunning);
}

CellHolder* GridAdapter::GetVisibleCellHolder(int32_t cellIndex)
{
    if (cellIndex < 0)
        return nullptr;
    int32_t p = GetCellsPerRow();
    // The cast holds because CreateHolder is final and makes RowHolders.
    auto* row = static_cast<RowHolder*>(GetVisibleHolder(cellIndex / p));
    if (!row || size_t(cellIndex % p) >= row->cells.size())
        return nullptr;
    CellHolder* cell = row->cells[size_t(cellIndex % p)].get();
    // Resting cells carry index -1, so a position past the last cell of a partly filled row gives
    // null.
    return cell->GetItemIndex() == cellIndex ? cell : nullptr;
}

std::unique_ptr<CellHolder> GridAdapter::CreateCellHolder(int32_t cellIndex, Engine::Transform* row)
{
    (void)cellIndex;
    if (!m_GridParams.cellTemplate)
        return nullptr;
    auto* copy = static_cast<Engine::SceneObject*>(
        Engine::ObjectTemplate::InstantiateObject(m_GridParams.cellTemplate.Get(), row));
    return copy ? std::make_unique<CellHolder>(copy) : nullptr;
}

std::unique_ptr<RowHolder> GridAdapter::CreateRowHolder(int32_t rowIndex)
{
    (void)rowIndex;
    return std::make_unique<RowHolder>(Engine::SceneObject::CreateWithRectangle("Row", GetContentTransform()));
}

// Appends at the end, so cells[k] stays the k-th cell of its row; a placeholder is added on
// failure to keep that true.
void GridAdapter::AddCell(RowHolder& row, int32_t cellIndex)
{
    Engine::Transform* rowTransform = row.GetRoot()->GetTransform();
    std::unique_ptr<CellHolder> cell = CreateCellHolder(cellIndex, rowTransform);
    if (!cell || !cell->GetRoot())
    {
        Engine::Log::Error("GridAdapter " + GetName() + ": no cell could be made for cell " +
                           std::to_string(cellIndex));
        cell = std::make_unique<CellHolder>(Engine::SceneObject::CreateWithRectangle("EmptyCell", rowTransform));
    }
    cell->GetRoot()->GetTransform()->SetParent(rowTransform, false);
    cell->GetRoot()->SetActive(true);
    // Set before the views are collected and the hook runs, so both can read the cell's index.
    cell->SetItemIndex(cellIndex);
    cell->CollectViews();
    row.cells.push_back(std::move(cell));
    OnCellHolderCreated(*row.cells.back());
}

void GridAdapter::SizeCell(CellHolder& cell, float rowSize)
{
    RectangleTransform* rect = cell.GetRect();
    if (!rect)
        return;
    int32_t p = GetCellsPerRow();
    // Without a cell size the width left after the gaps is shared: 320 wide, 3 cells and spacing
    // 10 give (320 - 20) / 3 = 100.
    float across = m_GridParams.cellSize > 0
                       ? m_GridParams.cellSize
                       : std::max(0.0f, (GetCrossSize() - m_GridParams.cellSpacing * float(p - 1)) / float(p));
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta(IsHorizontal() ? Engine::Vector2{rowSize, across} : Engine::Vector2{across, rowSize});
}

// Returning null makes the list log the row and leave its place empty. A layout group already on
// the row keeps its own settings, cellSpacing included.
std::unique_ptr<ItemHolder> GridAdapter::CreateHolder(int32_t index)
{
    std::unique_ptr<RowHolder> row = CreateRowHolder(index);
    if (!row || !row->GetRoot())
        return nullptr;
    Engine::SceneObject* root = row->GetRoot();
    if (!root->GetComponent<Engine::LinearLayoutGroup>())
    {
        // In a horizontal list each row is a column, so its cells are stacked vertically.
        Engine::LinearLayoutGroup* group =
            IsHorizontal() ? static_cast<Engine::LinearLayoutGroup*>(root->AddComponent<Engine::VerticalLayoutGroup>())
                           : root->AddComponent<Engine::HorizontalLayoutGroup>();
        // The group may position the cells but must leave their sizes to SizeCell.
        group->SetChildControlWidth(false);
        group->SetChildControlHeight(false);
        group->SetChildForceExpandWidth(false);
        group->SetChildForceExpandHeight(false);
        group->SetSpacing(m_GridParams.cellSpacing);
    }
    return row;
}

// Makes a full row of cells even where the last row has fewer; UpdateHolder then hides the
// surplus.
void GridAdapter::OnHolderCreated(ItemHolder& holder)
{
    auto& row = static_cast<RowHolder&>(holder);
    int32_t p = GetCellsPerRow();
    for (int32_t k = 0; k < p; ++k)
        AddCell(row, row.GetItemIndex() * p + k);
    OnRowHolderCreated(row);
}

void GridAdapter::UpdateHolder(ItemHolder& holder)
{
    auto& row = static_cast<RowHolder&>(holder);
    int32_t p = GetCellsPerRow();
    int32_t r = row.GetItemIndex();
    // Rows made before the viewport changed width grow their cells here; extra ones rest.
    while (int32_t(row.cells.size()) < p)
    {
        AddCell(row, r * p + int32_t(row.cells.size()));
    }
    for (size_t k = 0; k < row.cells.size(); ++k)
    {
        CellHolder& cell = *row.cells[k];
        if (!cell.GetRoot())
            continue;
        int32_t index = r * p + int32_t(k);
        // With 10 cells at 4 per row, row 2 shows k = 0 and 1; k = 2 would be cell 10 and is
        // hidden.
        bool shown = int32_t(k) < p && index < m_CellCount;
        if (!shown)
        {
            if (cell.GetRoot()->IsActiveSelf())
            {
                BeforeRecycleCell(cell, -1);
                // Checked again because the hook may have removed the root.
                if (cell.GetRoot())
                    cell.GetRoot()->SetActive(false);
            }
            cell.SetItemIndex(-1);
            continue;
        }
        cell.GetRoot()->SetActive(true);
        cell.SetItemIndex(index);
        SizeCell(cell, row.GetSize());
        UpdateCellHolder(cell);
    }
    UpdateRowHolder(row);
    // Comes last so that the group places the cells with their new sizes and after the row hook's
    // changes.
    if (RectangleTransform* rect = row.GetRect())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void GridAdapter::BeforeRecycle(ItemHolder& holder, int32_t newIndex)
{
    auto& row = static_cast<RowHolder&>(holder);
    int32_t p = GetCellsPerRow();
    for (size_t k = 0; k < row.cells.size(); ++k)
    {
        CellHolder& cell = *row.cells[k];
        if (!cell.GetRoot() || !cell.GetRoot()->IsActiveSelf() || cell.GetItemIndex() < 0)
            continue;
        // Position k is kept across rows: moving to row 2 at 4 per row, k = 1 becomes cell 9.
        int32_t next = newIndex < 0 || int32_t(k) >= p ? -1 : newIndex * p + int32_t(k);
        if (next >= m_CellCount)
            continue; // shown no longer: the update that follows disables it
        BeforeRecycleCell(cell, next);
        // A pooled row gets no update to clear its indexes. Clearing them here also keeps the hook
        // from running again for these cells when the row leaves the pool.
        if (newIndex < 0)
            cell.SetItemIndex(-1);
    }
}

} // namespace Recycler
