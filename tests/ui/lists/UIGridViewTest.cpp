/*
 * Drives a grid view through whole frames and checks the flat list of cell models it derives from
 * the category sizes, the cells it shows and the events it raises. A test builds a grid from
 * template text, adds categories and then runs a frame, since the models are rebuilt in the frame
 * and not at the call. It then compares model positions, scroll insets or recorded events with
 * figures worked out by hand. Most tests put four cells of 50 in a row, so row r starts at model
 * 4r and at offset 50r.
 */
#include "tests/ui/lists/GridListFixture.h"

#include "platform/recycler/Snapper.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <tuple>

namespace GridListTest
{
namespace
{

using ::testing::ElementsAre;
using CellType = UIGridView::CellType;
using Mode = Orvia::UIGridViewParams::LayoutMode;

// With `rows` the grid gets a group template, which gives a category that has items a header row;
// the Row object is in the text either way. The last brace closes the object that ViewHead opened,
// so nothing can be added after this text.
std::string GridText(bool rows, const std::string& extra = "")
{
    std::string fields = "defaultItemSize 50\n cellsPerRow 4\n cellSize 50\n cellTemplate @Cell\n" + extra;
    if (rows)
        fields += "\n m_CellGroupTemplate @Row";
    return ViewHead("Orvia.UIGridView", fields) + CellObject("Cell", "") +
           "  object Row {\n    active false\n    RectangleTransform { }\n"
           "    Orvia.UIRecyclableGroupCell {\n m_Header @Row/Header\n }\n"
           "    object Header {\n      RectangleTransform {\n sizeDelta 200 50\n }\n"
           "      LayoutElement {\n ignoreLayout true\n }\n      Image { }\n      Button { }\n    }\n  }\n}\n";
}

struct Recorded
{
    std::vector<std::string> events;
    void Add(const char* what, int a, int b)
    {
        events.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b));
    }
};

class UIGridViewTest : public GridListFixture
{
protected:
    // The listeners are set before a frame runs, so the cells made in the first rebuild are
    // recorded too. They write through `this`, which ties the grid to the life of the fixture.
    UIGridView* MakeGrid(bool rows, const std::string& extra = "")
    {
        UIGridView* grid = Build<UIGridView>(GridText(rows, extra));
        grid->onCellCreate = [this](IScrollView*, UIRecyclableCell*, int c, int d) { m_Rec.Add("create", c, d); };
        grid->onCellUpdate = [this](IScrollView*, UIRecyclableCell*, int c, int d) { m_Rec.Add("update", c, d); };
        grid->onCellRecycle = [this](IScrollView*, UIRecyclableCell*, int c, int d) { m_Rec.Add("recycle", c, d); };
        grid->onCellGroupUpdate = [this](IScrollView*, UIRecyclableCell*, int c, int d) { m_Rec.Add("group", c, d); };
        return grid;
    }
    // Writes a model as kind, category and id: f0.3 is a filler of category 0 with id 3. In a
    // header model the id holds the category number and the category stays 0, so the header of
    // category 2 reads h0.2, once for each cell of its row.
    static std::vector<std::string> Models(const UIGridView& g)
    {
        // Indexed by the number of the cell type, so the order has to follow the enum: valid,
        // filler, header.
        static const char* const kind[] = {"v", "f", "h"};
        std::vector<std::string> out;
        for (const auto& m : g.GetData())
            out.push_back(std::string(kind[int(m.type)]) + std::to_string(m.category) + "." + std::to_string(m.id));
        return out;
    }
    Recorded m_Rec;
};

TEST_F(UIGridViewTest, ModelsStartEachCategoryOnARowAndTheCellIndexFormulaFindsThem)
{
    struct Case
    {
        bool rows;
        std::vector<int> categories;
        std::vector<std::string> models;
    };
    // With four to a row, three items need one filler and five need three: 4 + 8 = 12 models. With
    // headers, {3, 0, 5} gives 4 + 4 + 4 + 8 = 20. An empty category adds no header and no filler,
    // and -2 counts as empty, but both keep their number, so the category after them is still 2.
    const Case cases[] = {
        {false,
         {3, 5},
         {"v0.0", "v0.1", "v0.2", "f0.3", "v1.0", "v1.1", "v1.2", "v1.3", "v1.4", "f1.5", "f1.6", "f1.7"}},
        {true, {3, 0, 5}, {"h0.0", "h0.0", "h0.0", "h0.0", "v0.0", "v0.1", "v0.2", "f0.3", "h0.2", "h0.2",
                           "h0.2", "h0.2", "v2.0", "v2.1", "v2.2", "v2.3", "v2.4", "f2.5", "f2.6", "f2.7"}},
        {true,
         {4, -2, 1},
         {"h0.0", "h0.0", "h0.0", "h0.0", "v0.0", "v0.1", "v0.2", "v0.3", "h0.2", "h0.2", "h0.2", "h0.2", "v2.0",
          "f2.1", "f2.2", "f2.3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.categories) + (c.rows ? " with rows" : ""));
        UIGridView* grid = MakeGrid(c.rows);
        for (int n : c.categories)
            grid->AddCategory(n);
        Frames(1);
        EXPECT_EQ(Models(*grid), c.models);
        // The items the scroller counts are rows, not cells: 12 models are 3 items.
        EXPECT_EQ(grid->GetItemCount(), int(c.models.size()) / 4);
        // The formula against a search of the models, for every item.
        for (int cat = 0; cat < int(c.categories.size()); ++cat)
            for (int i = 0; i < c.categories[size_t(cat)]; ++i)
            {
                // The braces give the id first, then the category. If the search finds nothing,
                // the position is the size of the list, which is not the index of a model, so the
                // check fails.
                auto it = std::find(grid->GetData().begin(), grid->GetData().end(),
                                    UIGridView::CellModel{i, cat, CellType::VALID});
                EXPECT_EQ(grid->GetCellIndex(cat, i), int(it - grid->GetData().begin())) << cat << "." << i;
            }
        Engine::Object::DestroyImmediate(grid->GetSceneObject());
    }
    // The figures of (1, 2) in a (3, 5) grid.
    UIGridView* plain = MakeGrid(false);
    UIGridView* headed = MakeGrid(true);
    for (UIGridView* g : {plain, headed})
    {
        g->AddCategory(3);
        g->AddCategory(5);
    }
    // No frame has run for these two grids, so the index comes from the category sizes and not
    // from built models. Plain: 4 for category 0, plus 2, is 6. Headed: 4 header + 4 items + 4
    // header + 2 is 14.
    EXPECT_EQ(plain->GetCellIndex(1, 2), 6);
    EXPECT_EQ(headed->GetCellIndex(1, 2), 14);
}

TEST_F(UIGridViewTest, MutationsWaitForTheNextFrameAndScrollRequestsWaitForTheRebuild)
{
    UIGridView* grid = MakeGrid(false);
    EXPECT_TRUE(grid->IsDirty()); // a new grid rebuilds in its first frame
    Frames(1);
    EXPECT_FALSE(grid->IsDirty());

    grid->Clear(false); // nothing to clear
    EXPECT_FALSE(grid->IsDirty());
    grid->InsertCategory(0, 4); // only below the count: cannot append
    grid->SetCategory(0, 4);
    grid->RemoveCategory(0);
    EXPECT_FALSE(grid->IsDirty());
    // A negative index throws, while an index at or past the end, as above, is ignored.
    EXPECT_THROW(grid->SetCategory(-1, 4), std::out_of_range);

    int done = 0;
    grid->AddCategory(20);
    grid->AddCategory(200);
    grid->ScrollTo(0, 10, 0.5f, [&] { done += 100; });
    grid->ScrollTo(1, 40, 0.5f, [&] { ++done; }); // replaces the first
    EXPECT_EQ(grid->GetCategoryCount(), 2);
    EXPECT_EQ(grid->GetItemCount(), 0);
    EXPECT_DOUBLE_EQ(grid->GetContentStartInset(), 0);
    Frames(1);
    // 20 / 4 + 200 / 4 = 5 + 50 rows. The held request starts its glide in this same frame, once
    // the rows it aims at exist.
    EXPECT_EQ(grid->GetItemCount(), 55);
    EXPECT_TRUE(grid->IsGliding());
    Frames(40);
    // The replaced request must not report completion; its callback would have added 100.
    EXPECT_EQ(done, 1);
    // Cell 60 is in row 15: its top at the viewport's top.
    EXPECT_DOUBLE_EQ(grid->GetContentStartInset(), -15 * 50.0);
    EXPECT_NE(grid->GetCellByIndex(1, 40), nullptr);

    // Not dirty: at once. Items outside their category are refused.
    grid->JumpTo(0, 0);
    EXPECT_DOUBLE_EQ(grid->GetContentStartInset(), 0);
    grid->JumpTo(0, 20);
    grid->JumpTo(5, 0);
    EXPECT_DOUBLE_EQ(grid->GetContentStartInset(), 0);
    EXPECT_TRUE(Logged(Engine::LogLevel::Warning, "no item 20 in category 0"));

    // Refresh keeps the position; Clear(false) goes back to the start.
    grid->JumpTo(1, 100);
    // Item 100 of category 1 is model 20 + 100 = 120, in row 30, so the inset is -1500.
    double at = grid->GetContentStartInset();
    grid->Refresh(false);
    Frames(1);
    EXPECT_NEAR(grid->GetContentStartInset(), at, 1e-6);
    grid->Clear(false);
    // 400 items make 100 rows, 5000 long, so the old offset of 1500 would still fit. The inset of
    // 0 therefore comes from Clear and not from clamping to shorter content.
    grid->AddCategory(400);
    Frames(1);
    EXPECT_DOUBLE_EQ(grid->GetContentStartInset(), 0);
}

TEST_F(UIGridViewTest, CellsAndRowsReportTheirModelsAndFillersFollowTheLayoutMode)
{
    UIGridView* grid = MakeGrid(true, "m_InvalidCellsLayoutMode Auto");
    grid->AddCategory(3);
    grid->AddCategory(5);
    // Rows 0 to 3 hold models 0 to 15; row 4 is below the view. A row makes its four cells first.
    // Then a header row raises one group event with index -1, and an item row raises an update for
    // each valid cell. Fillers are created but not updated, so there is no "update 0,3".
    Frames(1);
    // Four rows of 50 fit: header, c0, header, c1; a header position reports (0, category).
    EXPECT_THAT(m_Rec.events, ElementsAre("create 0,0", "create 0,0", "create 0,0", "create 0,0", "group 0,-1",
                                          "create 0,0", "create 0,1", "create 0,2", "create 0,3", "update 0,0",
                                          "update 0,1", "update 0,2", "create 0,1", "create 0,1", "create 0,1",
                                          "create 0,1", "group 1,-1", "create 1,0", "create 1,1", "create 1,2",
                                          "create 1,3", "update 1,0", "update 1,1", "update 1,2", "update 1,3"));
    auto cell = [&](int index) { return grid->GetVisibleCellHolder(index); };
    // c0's filler completes its only row: out of the layout. Headers' cells are out too.
    EXPECT_TRUE(cell(7)->GetIgnoreLayout());
    EXPECT_FALSE(cell(7)->IsVisible());
    EXPECT_TRUE(cell(0)->GetIgnoreLayout());
    EXPECT_FALSE(cell(5)->GetIgnoreLayout());
    // Header rows and item rows come from the same template, so child 0, the Header object, has to
    // be switched on or off to suit the row.
    auto* headerRow = static_cast<Recycler::RowHolder*>(grid->GetVisibleHolder(0));
    EXPECT_TRUE(headerRow->GetRoot()->GetTransform()->GetChild(0)->GetSceneObject()->IsActiveSelf());
    auto* itemRow = static_cast<Recycler::RowHolder*>(grid->GetVisibleHolder(1));
    EXPECT_FALSE(itemRow->GetRoot()->GetTransform()->GetChild(0)->GetSceneObject()->IsActiveSelf());

    // c1's fillers (cells 17..19, in row 4) keep their places under Auto.
    m_Rec.events.clear();
    // Item 4 of category 1 is model 12 + 4 = 16. The content is 250 long in a view of 200, so it
    // moves by 50, and header row 0 leaves the view and is reused as row 4. The recycle events
    // already carry the new places, 1,4 to 1,7, and the single update is for the one valid cell.
    grid->JumpTo(1, 4);
    EXPECT_FALSE(cell(17)->GetIgnoreLayout());
    EXPECT_FALSE(cell(17)->IsVisible());
    EXPECT_THAT(m_Rec.events, ElementsAre("recycle 1,4", "recycle 1,5", "recycle 1,6", "recycle 1,7", "update 1,4"));
    // Start values that differ from the answer, so the call has to write both.
    int32_t category = 9, index = 9;
    grid->GetIndexByCell(grid->GetCellByIndex(1, 4), category, index);
    EXPECT_EQ(std::make_pair(category, index), std::make_pair(1, 4));

    // Custom: the listener decides.
    grid->GetViewParams()._InvalidCellsLayoutMode = Mode::Custom;
    grid->onGetCellIgnoreLayout = [](UIGridView*, int c, int d) { return c == 1 && d == 6; };
    // The refresh and a frame bring the new mode to cells that are already shown. Model 17 is (1,
    // 5) and model 18 is (1, 6), the one the listener takes out of the layout.
    grid->Refresh(false);
    Frames(1);
    EXPECT_FALSE(cell(17)->GetIgnoreLayout());
    EXPECT_TRUE(cell(18)->GetIgnoreLayout());
}

TEST_F(UIGridViewTest, ClicksAndHoldsOnCellsAndHeadersReportTheirItems)
{
    UIGridView* grid = MakeGrid(true);
    std::vector<std::string> got;
    grid->onCellClick = [&](IScrollView* t, UIRecyclableCell*, Engine::SceneObject* b, int c, int d) {
        got.push_back("click " + std::to_string(c) + "," + std::to_string(d) + " " + b->GetName() +
                      (t == static_cast<IScrollView*>(grid) ? "" : " wrong view"));
    };
    grid->onCellGroupClick = [&](IScrollView*, UIRecyclableCell*, Engine::SceneObject*, int c, int d) {
        got.push_back("header " + std::to_string(c) + "," + std::to_string(d));
    };
    grid->onCellLongClick = [&](IScrollView*, UIRecyclableCell*, Engine::SceneObject*, int c, int d) {
        got.push_back("long " + std::to_string(c) + "," + std::to_string(d));
    };
    grid->onCellRepeatClick = [&](IScrollView*, UIRecyclableCell*, Engine::SceneObject*, int c, int d, int n) {
        got.push_back("repeat " + std::to_string(c) + "," + std::to_string(d) + " x" + std::to_string(n));
    };
    // The empty category gets no row, so the header of category 1 is at the top, and the events
    // must still say 1.
    grid->AddCategory(0);
    grid->AddCategory(6);
    Frames(2);
    // Rows from the top (y 300): header of category 1, then items 0..3, then 4, 5.
    Tap({125, 275});
    // Columns are 50 wide from x 100, so x 175 is column 1 and x 125 is column 0.
    Tap({175, 225});
    EXPECT_THAT(got, ElementsAre("header 1,-1", "click 1,1 Face"));

    got.clear();
    m_Events->PointerDown({125, 175}, 0, PointerEventData::InputButton::Left);
    Frames(int(0.75f / kDt)); // the delay of 0.5 s, then one interval of 0.2 s
    m_Events->PointerUp({125, 175}, 0);
    Frames(1);
    // The long click and the first repeat come after 0.5 s and the second repeat after 0.7 s; a
    // third would need 0.9 s. The release after a hold gives no click.
    EXPECT_THAT(got, ElementsAre("long 1,4", "repeat 1,4 x1", "repeat 1,4 x2"));
}

TEST_F(UIGridViewTest, SnappingReportsTheCategoryAndFirstItemOfTheRow)
{
    UIGridView* grid = MakeGrid(true);
    Recycler::Snapper* snapper = grid->GetSceneObject()->AddComponent<Recycler::Snapper>();
    grid->GetParams().snapper = snapper;
    std::vector<std::string> got;
    grid->onSnappingCompleted = [&](IScrollView*, int c, int d) {
        got.push_back(std::to_string(c) + "," + std::to_string(d));
    };
    grid->AddCategory(2);
    grid->AddCategory(9);
    Frames(1);
    // Raises the snapper's event by hand with row numbers, so nothing has to scroll. The rows are
    // header 0, items 0..1, header 1, items 0..3, items 4..7 and item 8. A header row reports -1;
    // row 4 reports its first item, 4.
    for (int row : {0, 1, 2, 4})
        snapper->onSnappingCompleted.Invoke(row);
    EXPECT_THAT(got, ElementsAre("0,-1", "0,0", "1,-1", "1,4"));
}

} // namespace
} // namespace GridListTest

namespace GridListTest
{
namespace
{

// Without cellsPerRow the number of cells in a row follows the viewport's width: 200 / 50 = 4,
// then 300 / 50 = 6.
TEST_F(UIGridViewTest, AWiderViewportRebuildsTheModelsForItsRows)
{
    UIGridView* grid =
        Build<UIGridView>(ViewHead("Orvia.UIGridView", "defaultItemSize 50\n cellSize 50\n cellTemplate @Cell") +
                          CellObject("Cell", "") + "}\n");
    grid->AddCategory(3);
    grid->AddCategory(5);
    Frames(1);
    EXPECT_EQ(grid->GetNumCellsPerGroup(), 4);
    EXPECT_EQ(grid->GetData().size(), 12u);
    grid->GetSceneObject()->GetRectangleTransform()->SetSizeDelta({300, 200});
    Frames(1);
    EXPECT_EQ(grid->GetNumCellsPerGroup(), 6);
    EXPECT_EQ(grid->GetData().size(), 12u); // 3 + 3 fillers, 5 + 1 filler
    // There are 12 models at both widths, so the size cannot show a rebuild. Position 6 can: with
    // four to a row it holds item 2 of category 1, with six it holds item 0.
    EXPECT_EQ(grid->GetData()[6], (UIGridView::CellModel{0, 1, CellType::VALID}));
    EXPECT_EQ(grid->GetCellIndex(1, 2), 8);
    EXPECT_NE(grid->GetCellByIndex(1, 4), nullptr);
}

} // namespace
} // namespace GridListTest
