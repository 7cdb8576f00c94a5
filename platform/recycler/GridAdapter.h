#pragma once
// The grid variant of the adapter: cells in rows (columns, when horizontal) of cellsPerRow.
// Its items are rows, but it is driven by cell indexes: row r holds the cells r * cellsPerRow
// onward, a reset with n cells makes ceil(n / cellsPerRow) rows, and its scroll operations take
// cell indexes. A row's root carries a linear layout group (added when the row has none) that
// places its cells one after the other, leaving out cells whose layout is ignored.
//
// Cells per row: cellsPerRow when above 0, else as many cells of cellSize (plus cellSpacing)
// as fit across the viewport; counted again when the viewport changes size.

#include "platform/recycler/CellHolder.h"
#include "platform/recycler/ListAdapter.h"
#include "platform/recycler/RowHolder.h"

namespace Recycler
{

class GridAdapter : public ListAdapter
{
    ENGINE_TYPE(GridAdapter, ListAdapter, "Recycler.GridAdapter")

public:
    struct GridParams
    {
        Engine::Ref<Engine::SceneObject> cellTemplate;
        int32_t cellsPerRow = 0;
        float cellSize = 0;    // across the axis; 0 or less shares the row equally
        float cellSpacing = 0; // between the cells of a row
    };

    GridParams& GetGridParams() { return m_GridParams; }

    // Resets to `cellCount` cells (rows made as above).
    void Reset(int32_t cellCount, bool keepEndEdge = false, bool keepVelocity = false) override;
    int32_t GetCellCount() const { return m_CellCount; }
    int32_t GetCellsPerRow();

    void JumpToCell(int32_t cellIndex, float normalizedOffsetFromViewportStart = 0,
                    float normalizedPositionOfItemPivot = 0);
    bool GlideToCell(int32_t cellIndex, float duration, float normalizedOffsetFromViewportStart = 0,
                     float normalizedPositionOfItemPivot = 0, Engine::Action onDone = nullptr,
                     Engine::Delegate<void(float)> onProgress = nullptr, bool overrideRunning = false);
    CellHolder* GetVisibleCellHolder(int32_t cellIndex);

protected:
    // Cell hooks. CreateCellHolder makes a cell's object under `row` (default: a copy of the cell
    // template; null gets an empty placeholder, logged, so that the row's indexes stay right).
    virtual std::unique_ptr<CellHolder> CreateCellHolder(int32_t cellIndex, Engine::Transform* row);
    virtual void OnCellHolderCreated(CellHolder& cell) { (void)cell; }
    virtual void UpdateCellHolder(CellHolder& cell) { (void)cell; }
    // Before a cell shows another cell index, or is disabled (-1).
    virtual void BeforeRecycleCell(CellHolder& cell, int32_t newCellIndex)
    {
        (void)cell;
        (void)newCellIndex;
    }
    // Row hooks. CreateRowHolder makes a row's object under the content (default: a plain row).
    virtual std::unique_ptr<RowHolder> CreateRowHolder(int32_t rowIndex);
    virtual void OnRowHolderCreated(RowHolder& row) { (void)row; }
    virtual void UpdateRowHolder(RowHolder& row) { (void)row; }

    std::unique_ptr<ItemHolder> CreateHolder(int32_t index) final;
    void OnHolderCreated(ItemHolder& holder) final;
    void UpdateHolder(ItemHolder& holder) final;
    void BeforeRecycle(ItemHolder& holder, int32_t newIndex) final;
    void HandleViewportResize() override;

private:
    int32_t CountCellsPerRow();
    void AddCell(RowHolder& row, int32_t cellIndex);
    void SizeCell(CellHolder& cell, float rowSize);

    GridParams m_GridParams;
    int32_t m_CellCount = 0;
    int32_t m_CellsPerRow = 0;
};

} // namespace Recycler
