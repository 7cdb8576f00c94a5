/*
 * Drives a grid view from Lua: a script picks the layout mode, sets delegates and adds categories,
 * then a frame lets the grid lay out its cells. The test reads the results back through script
 * globals and the grid's own cell holders.
 */
#include "tests/common/WithScripts.h"
#include "tests/ui/lists/GridListFixture.h"

namespace GridListTest
{
namespace
{

std::string GridText()
{
    return ViewHead("Orvia.UIGridView", "defaultItemSize 50\n cellsPerRow 4\n cellTemplate @Cell") +
           CellObject("Cell", "") + "}\n";
}

class GridListLuaTest : public TestCommon::WithScripts<GridListFixture>
{
};

TEST_F(GridListLuaTest, ScriptsDecideFillerLayoutAndSeeTheViewItselfInCellsAndDelegates)
{
    UIGridView* grid = Build<UIGridView>(GridText());
    SetGlobal("grid", grid);
    // Run returns an empty string on success and the error text otherwise. With four cells per
    // row, 3 items fill cells 0 to 3 and 6 items fill cells 4 to 11.
    ASSERT_EQ(Run("grid.InvalidCellsLayoutMode = Orvia.UIGridView.LayoutMode.Custom\n"
                  "grid.onGetCellIgnoreLayout = function(g, c, d) asked = (g == grid) return d == 6 end\n"
                  "grid.onCellUpdate = function(g, cell, c, d) same = (g == grid and cell.scrollView == grid) end\n"
                  "grid:AddCategory(3)\n grid:AddCategory(6)\n"),
              "");
    Frames(1);
    EXPECT_EQ(Global("asked"), "true");
    EXPECT_EQ(Global("same"), "true");
    // Category 1's fillers are cells 10 and 11 (ids 6 and 7): the script took out id 6 only.
    EXPECT_TRUE(grid->GetVisibleCellHolder(10)->GetIgnoreLayout());
    EXPECT_FALSE(grid->GetVisibleCellHolder(11)->GetIgnoreLayout());
    EXPECT_EQ(Run("local c, i = grid:GetIndexByCell(grid:GetCellByIndex(1, 5))\n pair = c .. ',' .. i"), "");
    EXPECT_EQ(Global("pair"), "1,5");
    EXPECT_NE(Run("grid.InvalidCellsLayoutMode = 9").find("layout mode 9 is unknown"), std::string::npos);
    EXPECT_NE(Run("grid:RemoveCategory(-1)").find("category index -1 is negative"), std::string::npos);
    // The refused calls must leave both categories in place.
    EXPECT_EQ(grid->GetCategoryCount(), 2);
}

} // namespace
} // namespace GridListTest
