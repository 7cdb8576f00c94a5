/*
 * Checks the grid adapter, which lays cells out in rows and lets the list underneath scroll and
 * recycle whole rows as items. Tests build a grid in the fixture's 200x200 viewport with cells of
 * 50, so four cells make a row, then compare cell positions and recorded hook calls. Item indexes
 * therefore mean rows (columns when horizontal), while cell indexes run through all of them: cell
 * 41 lies in row 10.
 */
#include "tests/platform/recycler/RecyclerFixture.h"

#include "platform/engine/ui/LayoutElement.h"

#include <gmock/gmock.h>

namespace RecyclerTest
{
namespace
{

using Recycler::CellHolder;
using ::testing::ElementsAre;

// Logs each cell hook as text, such as "recycle 40>56", so that a test can compare both the calls
// and their order.
class CellRecordingGrid : public Recycler::GridAdapter
{
    ENGINE_TYPE(CellRecordingGrid, Recycler::GridAdapter, "Test.CellRecordingGrid")

public:
    std::vector<std::string> calls;
    // The default lies far above the indexes used here, so nothing hides unless a test lowers it.
    int hideFrom = 1 << 30; // cells from this index on hide and leave the layout

protected:
    void OnCellHolderCreated(CellHolder& c) override { calls.push_back("create " + std::to_string(c.GetItemIndex())); }
    void UpdateCellHolder(CellHolder& c) override
    {
        calls.push_back("update " + std::to_string(c.GetItemIndex()));
        // Both flags are set on every update, not just when hiding, because a holder hidden for
        // one index may later be reused for one that must show.
        c.SetVisible(c.GetItemIndex() < hideFrom);
        c.SetIgnoreLayout(c.GetItemIndex() >= hideFrom);
    }
    void BeforeRecycleCell(CellHolder& c, int32_t next) override
    {
        calls.push_back("recycle " + std::to_string(c.GetItemIndex()) + ">" + std::to_string(next));
    }
};

class GridAdapterTest : public RecyclerFixture
{
protected:
    CellRecordingGrid* MakeGrid(bool horizontal = false)
    {
        auto* grid = Make<CellRecordingGrid>(horizontal);
        // A cell with something to show below its root.
        Engine::SceneObject* cell = Engine::SceneObject::CreateWithRectangle("Cell", m_Canvas);
        Engine::SceneObject::CreateWithRectangle("Face", cell->GetTransform());
        // The original only serves as the source for copies, so it stays inactive.
        cell->SetActive(false);
        grid->GetGridParams().cellTemplate = cell;
        grid->GetGridParams().cellSize = 50;
        return grid;
    }
    static float CellLeft(CellHolder* c)
    {
        auto* r = c->GetRect();
        // The anchored position refers to the pivot, so the pivot's share of the width is taken
        // off to get the left edge: 75 with width 50 and pivot 0.5 gives 50.
        return r->GetAnchoredPosition().x - r->GetRect().width * r->GetPivot().x;
    }
};

TEST_F(GridAdapterTest, RowsHoldTheirCellsAndTheLastRowHidesCellsPastTheCount)
{
    auto* grid = MakeGrid();
    EXPECT_EQ(grid->GetCellsPerRow(), 4); // 200 across, cells of 50
    grid->Reset(10);
    // Ten cells at four per row need three rows, the last holding only cells 8 and 9.
    EXPECT_EQ(grid->GetItemCount(), 3);
    EXPECT_THAT(VisibleItems(*grid), ElementsAre(0, 1, 2));
    for (int i = 0; i < 10; ++i)
    {
        CellHolder* c = grid->GetVisibleCellHolder(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_TRUE(c->GetRoot()->IsActiveSelf());
        EXPECT_FLOAT_EQ(CellLeft(c), float(i % 4) * 50) << i;
    }
    // The last row has room for a cell 10, but a place past the count must not be reported as a
    // cell.
    EXPECT_EQ(grid->GetVisibleCellHolder(10), nullptr);
    auto* lastRow = static_cast<Recycler::RowHolder*>(grid->GetVisibleHolder(2));
    EXPECT_EQ(lastRow->ActiveCellCount(), 2);

    // A cell that leaves the layout gives its place to the next one.
    grid->hideFrom = 5;
    grid->Reset(10);
    EXPECT_FALSE(
        grid->GetVisibleCellHolder(5)->GetRoot()->GetTransform()->GetChild(0)->GetSceneObject()->IsActiveSelf());
    EXPECT_TRUE(grid->GetVisibleCellHolder(5)->GetIgnoreLayout());
    // Cell 4 opens the second row, ahead of the hidden ones, and keeps its place at the left.
    EXPECT_FLOAT_EQ(CellLeft(grid->GetVisibleCellHolder(4)), 0);
}

TEST_F(GridAdapterTest, ScrollOperationsTakeCellIndexes)
{
    auto* grid = MakeGrid();
    grid->Reset(400);     // 100 rows of 50
    grid->JumpToCell(41); // row 10
    // Row 10 times 50. The view now covers rows 10 to 13, that is cells 40 to 55.
    EXPECT_DOUBLE_EQ(grid->GetContentStartInset(), -500);
    EXPECT_NE(grid->GetVisibleCellHolder(41), nullptr);
    EXPECT_EQ(grid->GetVisibleCellHolder(3), nullptr);
    // Drops the entries from the reset and first jump, so only the next jump is compared.
    grid->calls.clear();
    grid->JumpToCell(45); // one row on: the row of cells 40..43 is recycled for 56..59
    // All four cells of a row are announced as recycled before the first of them is updated.
    EXPECT_THAT(grid->calls, ElementsAre("recycle 40>56", "recycle 41>57", "recycle 42>58", "recycle 43>59",
                                         "update 56", "update 57", "update 58", "update 59"));
}

TEST_F(GridAdapterTest, AWiderViewportFitsMoreCellsPerRow)
{
    auto* grid = MakeGrid();
    grid->Reset(10);
    Frames(1);
    // No Reset follows: the next frame alone has to notice the new width and regroup the cells,
    // 300 / 50 = 6 per row and so two rows.
    grid->GetSceneObject()->GetRectangleTransform()->SetSizeDelta({300, 200});
    Frames(1);
    EXPECT_EQ(grid->GetCellsPerRow(), 6);
    EXPECT_EQ(grid->GetItemCount(), 2);
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(grid->GetVisibleCellHolder(i), nullptr) << i;
    // Cell 5 was second in row 1 and is now last in row 0, at 5 * 50.
    EXPECT_FLOAT_EQ(CellLeft(grid->GetVisibleCellHolder(5)), 250);
}

TEST_F(GridAdapterTest, AHorizontalGridFillsColumnsFromTheTop)
{
    auto* grid = MakeGrid(true);
    grid->Reset(10);
    EXPECT_EQ(grid->GetCellsPerRow(), 4);
    EXPECT_THAT(VisibleItems(*grid), ElementsAre(0, 1, 2));
    // Cell 5: the second column (50 from the left), the second place from the top.
    Engine::RectangleTransform* column = grid->GetVisibleHolder(1)->GetRect();
    Engine::RectangleTransform* cell = grid->GetVisibleCellHolder(5)->GetRect();
    EXPECT_FLOAT_EQ(column->GetAnchoredPosition().x - column->GetRect().width * column->GetPivot().x, 50);
    // The top edge is the pivot position plus the part of the height above the pivot; y grows
    // upward, so one cell down is -50.
    EXPECT_FLOAT_EQ(cell->GetAnchoredPosition().y + cell->GetRect().height * (1 - cell->GetPivot().y), -50);
    // Three columns of 50; in a horizontal grid the content size runs along x.
    EXPECT_DOUBLE_EQ(grid->GetContentSize(), 150);
}

} // namespace
} // namespace RecyclerTest
