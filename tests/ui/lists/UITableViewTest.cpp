// The table view on a 200 x 200 viewport at (100, 100) of a 400 x 400 overlay canvas, built from
// template text with its cell templates inside: layout, recycling, data changes against the
// selection and the shown cells, states, touches and long presses, snapping, jumps and loops.
#include "orvia/ui/lists/UITableView.h"
#include "orvia/ui/lists/UITableViewRecycledContainer.h"
#include "orvia/ui/text/UIText.h"
#include "platform/engine/ui/Button.h"
#include "tests/ui/lists/TableFixture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ListsTest
{
namespace
{

ENGINE_REGISTER_TYPE(FrameServices)

using Orvia::UITableView;
using Orvia::UITableViewCell;
using State = UITableViewCell::State;
using V = LuaBind::LuaValue;

// The strings are spliced into the template text as they stand, so each must hold complete lines
// in the template's own syntax. The default row is 200 x 50, so the 200 high viewport shows
// exactly four rows at rest, which many of the expected index lists below rest on.
struct TableSpec
{
    // Goes inside the table's own block, after m_CellList. The text that follows starts with a
    // line break, so the last line here needs none of its own.
    std::string fields;             // extra UITableView fields, one per line
    std::string rowSize = "200 50"; // the Row template's size
    std::string rowPivot = "0.5 0.5";
    std::string rowMode = "Fixed";
    // Becomes a sibling of the four state objects, after them, so child 0 of a row stays its
    // Normal object; the pool test reads that child.
    std::string rowExtra;   // extra children of the Row template
    // Written after the sizeDelta and pivot lines, so it may repeat either of those keys.
    std::string rowAnchors; // extra RectangleTransform lines of the Row template
};

// Builds the template for one table with its two cell templates. Anchors and pivot at the lower
// left put the viewport at 100 to 300 on both screen axes. The templates sit under an inactive
// object, so they don't show as cells themselves. Row carries one child per state, which lets
// tests see the state switch; Big has neither state objects nor a mode, and tests reach it by its
// identifier.
std::string TableText(const TableSpec& s)
{
    return R"(
object Table {
  RectangleTransform {
    anchorMin 0 0
    anchorMax 0 0
    pivot 0 0
    sizeDelta 200 200
    anchoredPosition 100 100
  }
  Image { }
  Orvia.UITableView {
    m_CellList @Templates/Row @Templates/Big
)" + s.fields +
           R"(
  }
  object Templates {
    active false
    RectangleTransform { }
    object Row {
      RectangleTransform {
        sizeDelta )" +
           s.rowSize + R"(
        pivot )" +
           s.rowPivot + "\n" + s.rowAnchors + R"(
      }
      Image { }
      Orvia.UITableViewCell {
        identifier Row
        mode )" +
           s.rowMode + R"(
        m_NormalState @Templates/Row/Normal
        m_DimmedState @Templates/Row/Dimmed
        m_SelectedState @Templates/Row/Selected
        m_DisabledState @Templates/Row/Disabled
      }
      object Normal {
        RectangleTransform {
          anchorMin 0 0
          anchorMax 1 1
          sizeDelta 0 0
        }
      }
      object Dimmed {
        RectangleTransform {
          anchorMin 0 0
          anchorMax 1 1
          sizeDelta 0 0
        }
      }
      object Selected {
        RectangleTransform {
          anchorMin 0 0
          anchorMax 1 1
          sizeDelta 0 0
        }
      }
      object Disabled {
        RectangleTransform {
          anchorMin 0 0
          anchorMax 1 1
          sizeDelta 0 0
        }
      }
)" + s.rowExtra +
           R"(
    }
    object Big {
      RectangleTransform {
        sizeDelta 200 120
      }
      Image { }
      Orvia.UITableViewCell {
        identifier Big
      }
    }
  }
}
)";
}

class UITableViewTest : public TableFixture
{
protected:
    // Adds the integers 0 to items - 1, so an item's value equals its index until a test changes
    // the data. Cells are made in the frame step and not in AddData, so two frames run before the
    // table is handed over laid out. Returns null when the template text doesn't load, which
    // callers assert on. Tests that count the first frames, or need a listener before the first
    // layout, build their table by hand.
    UITableView* MakeTable(const TableSpec& spec = {}, int items = 0)
    {
        Engine::ObjectTemplate* t = Template(TableText(spec), "table.tmpl");
        if (!t)
            return nullptr;
        UITableView* table = t->Instantiate(m_Canvas)->GetComponent<UITableView>();
        for (int i = 0; i < items; ++i)
            table->AddData(V(i));
        Frames(2);
        return table;
    }

    // Shown cells by cell index.
    static std::map<int, UITableViewCell*> Shown(UITableView* table)
    {
        // The map sorts by cell index, so callers can compare the cells in layout order whatever
        // order the table keeps them in. Empty references are passed over.
        std::map<int, UITableViewCell*> out;
        for (const auto& ref : table->GetActiveCells())
            if (ref)
                out[ref->cellIndex] = ref.Get();
        return out;
    }
    // Gives the data indices in cell order, not sorted by data index. After an insertion or
    // removal it shows which items the existing cells stand for, before the rebuild has run.
    static std::vector<int> ShownData(UITableView* table)
    {
        std::vector<int> out;
        for (auto& [cellIndex, cell] : Shown(table))
            out.push_back(cell->dataIndex);
        return out;
    }
    // The pivot's position in the parent's space, where y falls going down: row n of 50 with a
    // middle pivot reads -25 - 50 * n, so row 2 is at -125.
    static Vector2 Local(UITableViewCell* cell)
    {
        Engine::Vector3 p = cell->GetTransform()->GetLocalPosition();
        return {p.x, p.y};
    }
    // The screen point at the centre of a shown cell.
    static Vector2 Centre(UITableViewCell* cell)
    {
        // Corners 0 and 2 are opposite, so their average is the middle whatever the pivot. On the
        // overlay canvas the result can be used as a touch point: the first row of a table at rest
        // gives (200, 275).
        auto corners = cell->GetSceneObject()->GetRectangleTransform()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
};

// Each case is a fresh table checked for its content length, which items show, and where the first
// cells sit. The lengths are along y, since none of the cases sets a direction.
TEST_F(UITableViewTest, LaysOutCellsInLinesAndShowsOnlyThoseInTheViewport)
{
    struct Case
    {
        const char* name;
        std::string fields;
        int items;
        float contentSize;              // along the axis
        std::vector<int> shown;         // data indices shown at the start
        // May list fewer positions than cells shown; the rest go unchecked. With padding 10 10 20
        // 5 the first pivot is at x = 10 + 100 and y = -(20 + 25). With three 60 wide columns
        // after 10 of padding the centres are 40, 100 and 160. Two rows aligned to the bottom
        // start 100 down, giving -125 and -175.
        std::vector<Vector2> positions; // local positions of the first shown cells
    } cases[] = {
        // 50-high rows, pivot in the middle: the pivot sits half a row below each row start.
        {"vertical", "", 10, 500, {0, 1, 2, 3}, {{100, -25}, {100, -75}, {100, -125}}},
        // Rows 60 apart from 20 down: the row starting at 180 ends the 200 high view.
        {"padding and spacing",
         "m_Padding 10 10 20 5\nm_Spacing 0 10",
         10,
         20 + 10 * 50 + 9 * 10 + 5,
         {0, 1, 2},
         {{110, -45}, {110, -105}, {110, -165}}},
        // Three per line share the padded width: 60-wide columns for 200 - 2 * 10.
        {"three per line",
         "m_MaxPerLine 3\nm_Padding 10 10 0 0\nm_ChildAlignment 1",
         7,
         150,
         {0, 1, 2, 3, 4, 5, 6},
         {{-70 + 10 + 100, -25}, {-10 + 10 + 100, -25}, {50 + 10 + 100, -25}}},
        // Shorter than the viewport, centred on both axes: 50 high in 200, 200 wide in 200.
        {"aligned middle", "m_Alignment 4", 1, 50, {0}, {{100, -100}}},
        {"aligned lower right", "m_Alignment 8", 2, 100, {0, 1}, {{100, -125}, {100, -175}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TableSpec spec;
        spec.fields = c.fields;
        UITableView* table = MakeTable(spec, c.items);
        ASSERT_TRUE(table);
        EXPECT_FLOAT_EQ(table->GetContent()->GetRect().height, c.contentSize);
        EXPECT_EQ(ShownData(table), c.shown);
        auto shown = Shown(table);
        size_t i = 0;
        for (auto& [cellIndex, cell] : shown)
        {
            // Ends the check once the listed positions are used up.
            if (i >= c.positions.size())
                break;
            EXPECT_NEAR(Local(cell).x, c.positions[i].x, 1e-3) << "cell " << cellIndex;
            EXPECT_NEAR(Local(cell).y, c.positions[i].y, 1e-3) << "cell " << cellIndex;
            EXPECT_TRUE(cell->active);
            EXPECT_TRUE(cell->GetSceneObject()->IsActiveInHierarchy());
            ++i;
        }
        // Each case's table fills the same rectangle of the canvas, so one goes before the next is
        // built.
        Engine::Object::Destroy(table->GetSceneObject());
        Frames(1);
    }
}

// In a horizontal table a line is a column, and cells fill a column from top to bottom before the
// next begins: cells 0 and 1 share column 0 and cell 2 opens column 1. Seven items at two per line
// need four columns, the last holding cell 6 alone.
TEST_F(UITableViewTest, HorizontalTableFromItsTemplate)
{
    TableSpec spec;
    spec.fields = "direction Horizontal\nm_MaxPerLine 2\nm_Spacing 10 20";
    spec.rowSize = "80 60";
    UITableView* table = MakeTable(spec, 7);
    ASSERT_TRUE(table);
    // Four columns of 80 with 10 between; two rows of 60 with 20 between.
    EXPECT_FLOAT_EQ(table->GetContent()->GetRect().width, 4 * 80 + 3 * 10);
    EXPECT_EQ(table->GetLineCount(), 4);
    auto shown = Shown(table);
    // 200 wide shows columns 0..2 (starts 0, 90, 180): cells 0..5.
    EXPECT_EQ(ShownData(table), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Half of the 80 x 60 cell in from the upper left corner, as the pivot is in the middle.
    EXPECT_NEAR(Local(shown[0]).x, 40, 1e-3);
    EXPECT_NEAR(Local(shown[0]).y, -30, 1e-3);
    EXPECT_NEAR(Local(shown[1]).y, -110, 1e-3); // row 1 starts at 80
    EXPECT_NEAR(Local(shown[2]).x, 130, 1e-3);  // column 1 starts at 90
}

// The table is instantiated by hand because MakeTable would use up two of the frames being
// counted.
TEST_F(UITableViewTest, ViewportChangesRebuildAndDelayFramesWait)
{
    TableSpec spec;
    spec.fields = "m_DelayFrames 3";
    // Rows stretched across the table keep the place their anchors give them across the axis.
    spec.rowAnchors = "anchorMin 0 0.5\nanchorMax 1 0.5\nsizeDelta -20 50\nanchoredPosition 5 0";
    Engine::ObjectTemplate* t = Template(TableText(spec));
    ASSERT_TRUE(t);
    auto* table = t->Instantiate(m_Canvas)->GetComponent<UITableView>();
    for (int i = 0; i < 10; ++i)
        table->AddData(V(i));
    // The third frame still shows nothing; two more are enough for the delay to pass and the cells
    // to appear.
    Frames(3);
    EXPECT_TRUE(table->GetActiveCells().empty()) << "still waiting";
    Frames(2);
    ASSERT_EQ(ShownData(table), (std::vector<int>{0, 1, 2, 3}));
    for (auto& [index, cell] : Shown(table))
    {
        // The anchored x is compared because the local x would also take in the parent's width.
        // The 5 from the template must survive while the layout sets the place along y.
        EXPECT_NEAR(cell->GetSceneObject()->GetRectangleTransform()->GetAnchoredPosition().x, 5, 1e-3);
        EXPECT_NEAR(Local(cell).y, -25 - 50 * index, 1e-3);
    }
    // A taller viewport shows more rows after the next frame step.
    table->GetSceneObject()->GetRectangleTransform()->SetSizeDelta({200, 300});
    Frames(2);
    // 300 of height divided by 50 per row is six rows, and the 500 of content leaves 200 to
    // scroll.
    EXPECT_EQ(ShownData(table), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(table->GetMaxScrollPosition(), 500 - 300);
}

// One unfit value must not take its neighbours down with it. Zero per line, alignment 9 and a
// padding of three numbers are each dropped, while the selection limit of 3 between them is kept.
TEST_F(UITableViewTest, TemplateValuesThatDoNotFitKeepTheDefaults)
{
    TableSpec spec;
    spec.fields = "m_MaxPerLine 0\nm_Alignment 9\nm_Padding 1 2 3\nm_MaxSelection 3\nm_LongPressDelay -1";
    // Not the name of a mode, so the cell is expected to stay Fixed.
    spec.rowMode = "Sideways";
    UITableView* table = MakeTable(spec, 1);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetMaxPerLine(), 1);
    EXPECT_EQ(table->GetAlignment(), 0);
    EXPECT_EQ(table->GetMaxSelection(), 3) << "the values that fit still apply";
    EXPECT_EQ(table->GetCellList()[0]->mode, UITableViewCell::Mode::Fixed);
    ASSERT_EQ(ShownData(table), std::vector<int>{0});
    // Half of the 200 wide row. Padding on the left, had any of the three numbers been taken,
    // would push this to the right.
    EXPECT_NEAR(Local(Shown(table)[0]).x, 100, 1e-3) << "no padding";
}

// A link clicked in a cell's rich text reaches the table the cell shows in, with the cell and the
// label; without a listener nothing happens.
TEST_F(UITableViewTest, ALinkInACellsTextReachesTheTable)
{
    TableSpec spec;
    spec.rowExtra = "      object Caption {\n        RectangleTransform { }\n        Orvia.UIText {\n"
                    "          m_Content \"<a=shop>shop</a>\"\n        }\n      }\n";
    // Two rows, with the link raised from the second, so that a wrong cell would show up as index
    // 0 in the recorded text.
    UITableView* table = MakeTable(spec, 2);
    ASSERT_TRUE(table);
    auto shown = Shown(table);
    ASSERT_EQ(shown.size(), 2u);
    UITableViewCell* second = shown[1];
    auto* caption = second->GetSceneObject()->GetComponentInChildren<Orvia::UIText>(true);
    ASSERT_NE(caption, nullptr);
    // The link event is raised directly, so the test doesn't depend on where the text is drawn.
    // This first call must leave no trace: the final list holds one entry, from the call made
    // after the listener is set.
    caption->GetOnLink().Invoke("shop"); // no listener yet
    std::vector<std::string> heard;
    table->onCellTextLink = UITableView::OnCellTextLink(
        [&heard, caption](UITableView*, UITableViewCell* cell, Engine::Component* text, std::string link) {
            // Puts the item index, the label and whether the very same text component was passed
            // into one string, so one comparison covers all three.
            heard.push_back(std::to_string(cell->dataIndex) + " " + link + (text == caption ? " caption" : ""));
        });
    caption->GetOnLink().Invoke("shop");
    EXPECT_EQ(heard, (std::vector<std::string>{"1 shop caption"}));
}

// Checks the shown range at several positions, then that cells which left are waiting in the pool.
// The positions include a place inside a row, a row edge, the far end and a long jump back.
TEST_F(UITableViewTest, ScrollingRecyclesCellsThatLeaveAndReusesThem)
{
    UITableView* table = MakeTable({}, 20);
    ASSERT_TRUE(table);
    // The template and its parent are noted before any scrolling, to show at the end that
    // recycling moved copies and not the template itself.
    Engine::SceneObject* rowTemplate = table->GetCellList()[0]->GetSceneObject();
    Engine::Transform* templatesParent = rowTemplate->GetTransform()->GetParent();
    // Four cells at rest. A position such as 60 cuts through a row at both ends and needs five,
    // hence the allowance of one more below.
    size_t made = table->GetActiveCells().size();
    for (float position : {60.f, 125.f, 300.f, 800.f, 0.f})
    {
        SCOPED_TRACE(position);
        table->SetScrollPosition(position);
        Frames(1);
        // Twenty rows of 50 in a view of 200 leave 800 as the furthest position.
        EXPECT_NEAR(table->GetScrollPosition(), std::min(position, 800.f), 1e-3);
        // The first line ending at or after the position, through the last starting before its end.
        int first = std::max(0, int(std::ceil(position / 50)) - 1);
        // At 60 the range is ceil(1.2) - 1 = 1 to ceil(5.2) - 1 = 5. At 300 it is 5 to 9: row 5
        // ends exactly at 300 and still counts, while row 10, starting at 500, does not. The
        // clamps serve the ends: at 0 the first formula gives -1, which becomes 0.
        int last = std::min(19, int(std::ceil((position + 200) / 50)) - 1);
        std::vector<int> expected;
        for (int i = first; i <= last; ++i)
            expected.push_back(i);
        EXPECT_EQ(ShownData(table), expected);
        for (auto& [index, cell] : Shown(table))
            EXPECT_NEAR(Local(cell).y, -25 - 50 * index, 1e-3);
    }
    Orvia::UITableViewRecycledContainer* pool = table->GetRecycledContainer();
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->GetSceneObject()->GetName(), "RecycledContainer");
    EXPECT_FALSE(pool->GetSceneObject()->IsActiveSelf());
    // Never more cells than one screen and a line: shown plus pooled.
    EXPECT_LE(table->GetActiveCells().size() + pool->GetRecycledCount(), made + 1);
    // A pooled cell is switched off in both senses, its own flag and its object, and hangs under
    // the pool instead of the table's content.
    for (const auto& ref : pool->GetRecycledCells())
    {
        EXPECT_FALSE(ref->active);
        EXPECT_FALSE(ref->GetSceneObject()->IsActiveSelf());
        EXPECT_EQ(ref->GetTransform()->GetParent(), pool->GetTransform());
    }
    // The template stays where it was.
    EXPECT_EQ(rowTemplate->GetTransform()->GetParent(), templatesParent);
}

// Follows the selected indices and the shown cells through insertions, replacements and removals.
// Most checks come without a frame step in between, because both must be right as soon as the call
// returns; the cells for new items come with the later rebuild.
TEST_F(UITableViewTest, DataChangesKeepSelectionAndShownCellsInStep)
{
    TableSpec spec;
    // With 0 the three selections below can stand together.
    spec.fields = "m_MaxSelection 0";
    UITableView* table = MakeTable(spec, 6);
    ASSERT_TRUE(table);
    table->SetSelectAt(1, true);
    table->SetSelectAt(4, true);
    table->SetSelectAt(3, true);
    // The list keeps the order of selecting and isn't sorted; later expectations rely on that
    // order.
    ASSERT_EQ(table->GetSelectedIndices(), (std::vector<int>{1, 4, 3}));

    // Inserting before selected items raises them (and the shown cells' indices), at once.
    table->AddDataAt(2, V("new"));
    // Item 1 lies before the insertion and stays, while 4 and 3 move up to 5 and 4.
    EXPECT_EQ(table->GetSelectedIndices(), (std::vector<int>{1, 5, 4}));
    // The cells that showed 2 and 3 now stand for 3 and 4. Index 2 is missing because the new item
    // has no cell until the rebuild.
    EXPECT_EQ(ShownData(table), (std::vector<int>{0, 1, 3, 4}));
    // Inserting at the end moves nothing; out of range does nothing.
    table->AddDataAt(table->GetDataCount(), V("end"));
    table->AddDataAt(100, V("far"));
    table->AddDataAt(-1, V("before"));
    // Six items, one inserted at 2 and one appended. An index equal to the count is accepted as
    // the end; 100 and -1 add nothing.
    EXPECT_EQ(table->GetDataCount(), 8);
    EXPECT_EQ(table->GetSelectedIndices(), (std::vector<int>{1, 5, 4}));

    // Removing a selected item drops it; larger ones come down; its cell goes back to the pool.
    UITableViewCell* removedCell = table->GetCellAt(1);
    // The cell is fetched before the removal, since afterwards index 1 belongs to another item.
    ASSERT_TRUE(removedCell);
    table->RemoveDataAt(1);
    // Selected index 1 is gone, and 5 and 4 come down to 4 and 3. The shown cells 0, 3 and 4
    // become 0, 2 and 3 in the same way.
    EXPECT_EQ(table->GetSelectedIndices(), (std::vector<int>{4, 3}));
    EXPECT_FALSE(removedCell->active);
    EXPECT_EQ(ShownData(table), (std::vector<int>{0, 2, 3}));
    // The data is now 0, "new", 2, 3, 4, 5, "end", so the integers from 2 to 5 are again at their
    // own indices; the lookups below use that.
    EXPECT_EQ(table->GetDataAt(1), V("new"));
    EXPECT_TRUE(table->IsSelected(3));
    EXPECT_TRUE(table->IsSelected(4));

    // Lookups by value use the value's equality; replacing keeps the state.
    table->SetData(V(4), V("four"));
    // The item is found by its old value and replaced in place, so its index and selection are
    // unchanged.
    EXPECT_EQ(table->GetDataIndex(V("four")), 4);
    EXPECT_TRUE(table->IsSelected(4));
    EXPECT_EQ(table->GetDataIndex(V(4.0)), -1) << "a float is not the integer item";
    table->RemoveData(V("four"));
    EXPECT_EQ(table->GetSelectedIndices(), (std::vector<int>{3}));
    // Item 4 was selected earlier than 3, but with it removed 3 is the one left.
    EXPECT_EQ(table->GetSelectedItem(), V(3));

    // After the rebuild, each shown cell shows the item at its index, in its state.
    Frames(1);
    for (auto& [index, cell] : Shown(table))
    {
        // Without looping a rebuilt cell's index and its item's index are the same.
        EXPECT_EQ(cell->dataIndex, index);
        EXPECT_EQ(cell->GetState(), table->IsSelected(index) ? State::Selected : State::Normal);
    }
    table->Clear(false);
    EXPECT_EQ(table->GetSelectedCount(), 0);
    EXPECT_TRUE(table->GetActiveCells().empty());
    Frames(1);
    // The frame after the clear must not bring cells back from a rebuild that was still pending
    // from the earlier changes.
    EXPECT_TRUE(table->GetActiveCells().empty());
}

// Runs the same taps with and without m_Cancelable; the two differ in what a tap on the already
// selected item does.
TEST_F(UITableViewTest, SingleSelectionByClickAndCancelable)
{
    for (bool cancelable : {false, true})
    {
        SCOPED_TRACE(cancelable);
        TableSpec spec;
        spec.fields = cancelable ? "m_Cancelable true" : "";
        UITableView* table = MakeTable(spec, 5);
        ASSERT_TRUE(table);
        // The three listeners write into one list, so the order between different kinds of event
        // is checked too.
        std::vector<std::string> events;
        table->onSelected = [&](UITableView*, V v) { events.push_back("sel" + std::to_string(v.AsInteger())); };
        table->onDeselected = [&](UITableView*, V v) { events.push_back("desel" + std::to_string(v.AsInteger())); };
        table->onSelectionChanged = [&](UITableView*) { events.push_back("changed"); };
        int clicks = 0;
        table->onCellClick = [&](UITableView*, UITableViewCell* cell, Engine::SceneObject* target, V) {
            ++clicks;
            // With nothing clickable inside the row, the target is the cell's own object.
            EXPECT_EQ(target, cell->GetSceneObject());
        };

        Tap(Centre(table->GetCellAt(1)));
        Tap(Centre(table->GetCellAt(2)));
        // Moving the selection reports the old item's loss first, then the new item, then a single
        // change for the pair.
        EXPECT_EQ(events, (std::vector<std::string>{"sel1", "changed", "desel1", "sel2", "changed"}));
        EXPECT_EQ(table->GetCellAt(1)->GetState(), State::Normal);
        EXPECT_EQ(table->GetCellAt(2)->GetState(), State::Selected);
        EXPECT_TRUE(table->GetCellAt(2)->GetStateObject(State::Selected)->IsActiveSelf());
        EXPECT_FALSE(table->GetCellAt(2)->GetStateObject(State::Normal)->IsActiveSelf());
        events.clear();
        Tap(Centre(table->GetCellAt(2)));
        EXPECT_EQ(table->IsSelected(2), !cancelable);
        if (cancelable)
            EXPECT_EQ(events, (std::vector<std::string>{"desel2", "changed"}));
        else
            EXPECT_TRUE(events.empty());
        // Each tap counts as a click, the last one too, whether or not it changed the selection.
        EXPECT_EQ(clicks, 3);
        // Asked directly, the item is deselected either way.
        table->SetSelectAt(1, true, false);
        // When not cancelable, item 2 is still selected here, so reaching a count of 0 also shows
        // that selecting item 1 replaced it.
        table->SetSelectAt(1, false);
        EXPECT_EQ(table->GetSelectedCount(), 0);
        // No dimming under single selection.
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(table->IsDimmed(i));
        // The listeners hold references to events and clicks, which live for this pass of the
        // loop, so the table must go before they do.
        Engine::Object::Destroy(table->GetSceneObject());
        Frames(1);
    }
}

// Dimmed is not stored per item by the test but follows from the count: once three are selected,
// items that are neither selected nor disabled read dimmed, and they return to normal when one is
// dropped.
TEST_F(UITableViewTest, LimitedSelectionDimsTheRestAndDisabledItemsOnlyClick)
{
    TableSpec spec;
    spec.fields = "m_MaxSelection 3";
    UITableView* table = MakeTable(spec, 6);
    ASSERT_TRUE(table);
    std::vector<std::pair<int, State>> changes;
    // Records the state already applied at the time of the report, so the listener must run after
    // the change.
    table->onCellStateChanged = [&](UITableView*, UITableViewCell* cell, V) {
        changes.emplace_back(cell->dataIndex, cell->GetState());
    };
    int clicks = 0;
    table->onCellClick = [&](UITableView*, UITableViewCell*, Engine::SceneObject*, V) { ++clicks; };
    table->SetDisableAt(3, true);
    EXPECT_TRUE(table->IsDisabled(3));
    for (int i : {0, 1, 2})
        Tap(Centre(table->GetCellAt(i)));
    EXPECT_EQ(table->GetSelectedIndices(), (std::vector<int>{0, 1, 2}));
    // Three of three: the shown normal cells read dimmed; disabled stays disabled.
    EXPECT_EQ(table->GetCellAt(3)->GetState(), State::Disabled);
    // Row 4 is below the view at this point, so the question is answered for the item without a
    // cell.
    EXPECT_TRUE(table->IsDimmed(4));
    EXPECT_FALSE(table->IsDimmed(3));
    // The furthest position for 300 of rows in 200. Rows 1 to 5 are now shown, which puts item 2
    // and both dimmed items in view for the reports checked later.
    table->SetScrollPosition(100);
    Frames(1);
    ASSERT_TRUE(table->GetCellAt(4));
    EXPECT_EQ(table->GetCellAt(4)->GetState(), State::Dimmed) << "a cell shown later reads dimmed too";
    Tap(Centre(table->GetCellAt(4)));
    EXPECT_FALSE(table->IsSelected(4)) << "no fourth";
    Tap(Centre(table->GetCellAt(3)));
    // Three selecting taps, one on a dimmed item and one on the disabled item; the last two report
    // clicks but select nothing.
    EXPECT_EQ(clicks, 5) << "a disabled item still reports its click";
    EXPECT_FALSE(table->IsSelected(3));
    // Dropping one returns the dimmed ones to normal, each reported.
    changes.clear();
    // Two of three are left, so the limit no longer holds. Item 1 stays selected and item 3
    // disabled, so neither of them is reported.
    table->SetSelectAt(2, false);
    EXPECT_EQ(table->GetCellAt(4)->GetState(), State::Normal);
    EXPECT_EQ(table->GetCellAt(5)->GetState(), State::Normal);
    // Sorted because the order of the reports isn't what is being checked.
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes,
              (std::vector<std::pair<int, State>>{{2, State::Normal}, {4, State::Normal}, {5, State::Normal}}));
    // A selected item cannot be disabled; a disabled one cannot be selected.
    table->SetDisableAt(1, true);
    // The call is refused as a whole: the item neither loses its selection nor becomes disabled.
    EXPECT_TRUE(table->IsSelected(1));
    table->SetSelectAt(3, true);
    EXPECT_FALSE(table->IsSelected(3));
    // Out of range asks nothing.
    table->SetSelectAt(99, true);
    table->SetDisableAt(-1, true);
    EXPECT_FALSE(table->IsSelected(99));
}

// The 40 x 40 button covers the centre of the row, so a tap there lands on it. Both the button's
// own click and the table's click must run, while the selection that the same tap would make on a
// bare row stays away.
TEST_F(UITableViewTest, ButtonInsideACellReportsItselfAndLeavesTheSelection)
{
    TableSpec spec;
    spec.rowExtra = R"(
      object Button {
        RectangleTransform {
          sizeDelta 40 40
        }
        Image { }
        Button { }
      }
)";
    UITableView* table = MakeTable(spec, 3);
    ASSERT_TRUE(table);
    Engine::SceneObject* target = nullptr;
    table->onCellClick = [&](UITableView*, UITableViewCell*, Engine::SceneObject* t, V) { target = t; };
    UITableViewCell* cell = table->GetCellAt(1);
    auto* button = cell->GetSceneObject()->GetComponentInChildren<Engine::Button>();
    ASSERT_TRUE(button);
    int buttonClicks = 0;
    button->onClick.Add([&] { ++buttonClicks; });
    Tap(Centre(cell)); // the button sits in the middle of the cell
    // The target is what lets a listener tell a button in the cell from the cell itself.
    EXPECT_EQ(target, button->GetSceneObject());
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(table->GetSelectedCount(), 0);
}

// Logs events with their frame numbers and turns the differences into seconds at 60 frames a
// second. The expected times are 0.5 s to the first long press and 0.2 s between repeats.
TEST_F(UITableViewTest, HoldingACellGivesPressThenDelayedAndRepeatedLongPresses)
{
    UITableView* table = MakeTable({}, 5);
    ASSERT_TRUE(table);
    std::vector<std::pair<std::string, int64_t>> log; // event, frame
    // Returns a listener that keeps a reference to log and a copy of the pointer to the name. The
    // names passed in are string literals, so the pointer stays good for as long as the listener
    // does.
    auto record = [&](const char* what) {
        return [&log, what](UITableView*, UITableViewCell*, Engine::SceneObject*, V) {
            log.emplace_back(what, Engine::Time::GetFrameCount());
        };
    };
    table->onCellPress = record("press");
    table->onCellDelayPress = record("delay");
    table->onCellLongPress = record("long");
    Vector2 p = Centre(table->GetCellAt(0));
    int64_t start = Engine::Time::GetFrameCount();
    m_Events->PointerDown(p);
    Frames(60); // one second at 60 frames a second
    m_Events->PointerUp(p);
    // Half a second more after the release, so a repeat that failed to stop would end up in the
    // log.
    Frames(30);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0].first, "press");
    // The press is reported in the frame of the touch itself, without waiting to see whether it
    // becomes a long one.
    EXPECT_EQ(log[0].second, start);
    EXPECT_EQ(log[1].first, "delay");
    EXPECT_EQ(log[2].first, "long");
    // The delayed press and the first long press come together, in this order; from then on just
    // the long press repeats.
    EXPECT_EQ(log[1].second, log[2].second);
    // 0.5 s is 30 frames. The tolerance of 0.02 s is a little over one frame of about 0.017 s.
    EXPECT_NEAR(double(log[1].second - start) / 60, 0.5, 0.02);
    // Then every 0.2 s while held: at 0.7 and 0.9 s, none after the release at 1 s.
    std::vector<int64_t> repeats;
    for (size_t i = 3; i < log.size(); ++i)
    {
        EXPECT_EQ(log[i].first, "long");
        // Counted from the first long press, so the repeats are expected near 12 and 24 frames. A
        // third would fall 1.1 s after the touch, past the release.
        repeats.push_back(log[i].second - log[2].second);
    }
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_NEAR(double(repeats[0]) / 60, 0.2, 0.02);
    EXPECT_NEAR(double(repeats[1]) / 60, 0.4, 0.02);
    EXPECT_FALSE(table->HasLongPressTask());
}

// The finger stays down while its item disappears, so nothing but the removal can end the waiting
// press.
TEST_F(UITableViewTest, RemovingTheHeldItemEndsItsLongPress)
{
    UITableView* table = MakeTable({}, 5);
    ASSERT_TRUE(table);
    int longPresses = 0;
    table->onCellLongPress = [&](UITableView*, UITableViewCell*, Engine::SceneObject*, V) { ++longPresses; };
    Vector2 p = Centre(table->GetCellAt(0));
    m_Events->PointerDown(p);
    // About 0.17 s, well short of the 0.5 s delay, so the press is still waiting when its item
    // goes.
    Frames(10);
    ASSERT_TRUE(table->HasLongPressTask());
    table->RemoveDataAt(0);
    EXPECT_FALSE(table->HasLongPressTask());
    // Long enough for the delay to run out had the task survived.
    Frames(60);
    EXPECT_EQ(longPresses, 0);
    m_Events->PointerUp(p);
}

TEST_F(UITableViewTest, SnapsToTheNearestLineOnlyInsideTheRangeAndWhenSlow)
{
    TableSpec spec;
    spec.fields = "m_Snapping true";
    UITableView* table = MakeTable(spec, 20);
    ASSERT_TRUE(table);
    // Rows start 50 apart, so between 50 and 100 the turning point is 75: 60 goes back and 80 goes
    // on. At 0 and 800 the table already rests on a line at either end of its range.
    struct Case
    {
        float from;
        float to;
    } cases[] = {{60, 50}, {80, 100}, {0, 0}, {800, 800}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        table->SetScrollPosition(c.from);
        Frames(30);
        EXPECT_NEAR(table->GetScrollPosition(), c.to, 0.05);
    }
    // A fling faster than the threshold glides on before it snaps.
    table->SetScrollPosition(200);
    Frames(30);
    // The finger moves up by 70 in growing steps, which pushes the position beyond 200 and leaves
    // speed at the release.
    Drag({{200, 150}, {200, 160}, {200, 190}, {200, 220}});
    Release({200, 220});
    Frames(1);
    EXPECT_GT(std::fabs(table->GetVelocity2D().y), 5);
    // While the table still glides no tween runs on it, so the snap has not begun.
    EXPECT_FALSE(TweenEngine::TweenManager::Default().IsTweening(static_cast<const Engine::Object*>(table)));
    // Four seconds, for the glide to slow down and the snap to finish.
    Frames(240);
    float rest = table->GetScrollPosition();
    EXPECT_NEAR(std::fmod(rest, 50.f), 0, 0.05) << rest;
    // Shows that the table came to rest further on and wasn't pulled back to the line it started
    // from.
    EXPECT_GT(rest, 200);
}

// Extra room of 75 before the first row and after the last lets either of them reach the middle.
// The room cancels out in the scroll positions, so line n still rests at 50 * n.
TEST_F(UITableViewTest, CentreSnappingLeadsInSoFirstAndLastLinesCentre)
{
    TableSpec spec;
    spec.fields = "m_Snapping true\nm_SnapCellCenter true";
    UITableView* table = MakeTable(spec, 10);
    ASSERT_TRUE(table);
    // (200 - 50) / 2 on each end.
    EXPECT_FLOAT_EQ(table->GetSnapOffset().y, 75);
    EXPECT_FLOAT_EQ(table->GetContent()->GetRect().height, 500 + 150);
    EXPECT_FLOAT_EQ(table->CalculateScrollPosition(0), 0);
    EXPECT_FLOAT_EQ(table->CalculateScrollPosition(3), 150);
    // 75 of lead-in and half the row of 50.
    EXPECT_NEAR(Local(table->GetCellAt(0)).y, -100, 1e-3) << "the first row centred";
    // Between the resting places 150 and 200, and nearer to 150.
    table->SetScrollPosition(170);
    Frames(30);
    EXPECT_NEAR(table->GetScrollPosition(), 150, 0.05);
    // Line 3 sits in the middle of the viewport.
    Vector2 centre = Centre(table->GetCellAt(3));
    EXPECT_NEAR(centre.y, 200, 0.1);
}

TEST_F(UITableViewTest, JumpsWaitForTheRebuildAndStayInRange)
{
    UITableView* table = MakeTable({}, 0);
    ASSERT_TRUE(table);
    for (int i = 0; i < 20; ++i)
        table->AddData(V(i));
    // The content is still empty when this is called, so a jump worked out at once would end at 0.
    // It has to be held until the new rows are laid out, and then gives 10 * 50 = 500.
    table->JumpTo(10);
    Frames(1);
    EXPECT_FLOAT_EQ(table->GetScrollPosition(), 500) << "the jump made in the same frame as the data";
    EXPECT_EQ(ShownData(table).front(), 9) << "line 9 ends where the view starts";
    table->JumpTo(-1);
    Frames(1);
    // A negative index leaves the position alone, unlike one past the last item, which goes to the
    // end.
    EXPECT_FLOAT_EQ(table->GetScrollPosition(), 500);
    table->JumpToPosition(5000);
    Frames(1);
    // Clamped to 20 * 50 - 200.
    EXPECT_FLOAT_EQ(table->GetScrollPosition(), 800);
    table->JumpTo(100);
    Frames(1);
    EXPECT_FLOAT_EQ(table->GetScrollPosition(), 800) << "beyond the last item: the end";
    // Over an interval: moving, then there.
    table->JumpTo(2, 0.5f);
    // The jump lasts 30 frames, so after 10 it must be under way between 800 and 100, and the 30
    // that follow take it past its end.
    Frames(10);
    float midway = table->GetScrollPosition();
    EXPECT_GT(midway, 100);
    EXPECT_LT(midway, 800);
    Frames(30);
    EXPECT_NEAR(table->GetScrollPosition(), 100, 0.05);
    // A touch stops it where it is.
    table->JumpTo(15, 0.5f);
    Frames(5);
    m_Events->PointerDown({200, 200});
    // Read after the touch, as that is the moment the jump must stop.
    float stopped = table->GetScrollPosition();
    // The finger stays down for longer than the rest of the jump would have taken.
    Frames(30);
    m_Events->PointerUp({200, 200});
    EXPECT_NEAR(table->GetScrollPosition(), stopped, 0.05);
}

// In this mode a line is as high as its cell's rectangle is after the init listener has run. The
// pivot at the upper left makes a cell's local position equal to its line's start, which keeps the
// expected numbers plain.
TEST_F(UITableViewTest, MeasuredCellsTakeTheSizeTheScriptGivesThem)
{
    TableSpec spec;
    spec.rowMode = "CalcEvery";
    spec.rowPivot = "0 1";
    Engine::ObjectTemplate* t = Template(TableText(spec));
    ASSERT_TRUE(t);
    auto* table = t->Instantiate(m_Canvas)->GetComponent<UITableView>();
    // Without a listener every box is empty: the lines collapse onto their starts at 0.
    table->AddData(V(30));
    table->AddData(V(70));
    Frames(2);
    // The 50 height in the row template isn't used as a fallback.
    EXPECT_FLOAT_EQ(table->GetContent()->GetRect().height, 0);
    // x is where the line starts and y its length along the axis.
    EXPECT_EQ(table->GetLineRect(1), Vector2(0, 0));
    auto shown = Shown(table);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Local(shown[0]), Vector2(0, 0));

    int inits = 0;
    table->onCellInit = [&](UITableView*, UITableViewCell* cell, V value) {
        ++inits;
        cell->GetSceneObject()->GetRectangleTransform()->SetSizeDelta({200, float(value.AsInteger())});
    };
    // The values don't change; setting them again gets the two items measured anew, now that a
    // listener gives them a size.
    table->SetDataAt(0, V(30));
    table->SetDataAt(1, V(70));
    table->AddData(V(40));
    Frames(1);
    // 30 + 70 + 40, with the lines starting at 0, 30 and 100. As 140 fits in the view, all three
    // are shown.
    EXPECT_FLOAT_EQ(table->GetContent()->GetRect().height, 140);
    EXPECT_FLOAT_EQ(table->GetLineRect(1).x, 30);
    EXPECT_FLOAT_EQ(table->GetLineRect(2).x, 100);
    EXPECT_NEAR(Local(Shown(table)[2]).y, -100, 1e-3);
    // Three measured, three shown.
    EXPECT_EQ(inits, 6);
}

// Looping lays the data out several times over, so different cell indices can stand for the same
// item. The table moves between equal places in the copies, and the order of items must not show
// it.
TEST_F(UITableViewTest, LoopingRepeatsShortDataAndWrapsSeamlessly)
{
    TableSpec spec;
    spec.fields = "m_Loop true";
    UITableView* table = MakeTable(spec, 2);
    ASSERT_TRUE(table);
    // 100 of items in a 200 view: 3 * ceil(200 / 100) = 6 repetitions of 2.
    EXPECT_EQ(table->GetCellCount(), 12);
    EXPECT_EQ(table->GetLineCount(), 12);
    // The 12 cells are 600 long. The loop position and the two triggers are 200 apart, which is
    // four cells or two full rounds of the items, so the pattern is the same at each of them.
    EXPECT_FLOAT_EQ(table->GetLoopPosition(), 200);
    EXPECT_FLOAT_EQ(table->GetLoopFirstJumpTrigger(), 0);
    EXPECT_FLOAT_EQ(table->GetLoopLastJumpTrigger(), 400);
    for (auto& [cellIndex, cell] : Shown(table))
        EXPECT_EQ(cell->dataIndex, cellIndex % 2);

    // Flings both ways keep going across the wrap, always showing alternating items in order.
    for (float direction : {1.f, -1.f})
    {
        SCOPED_TRACE(direction);
        // A drag of 100 in steps of 20, 40 and 40. With direction 1 the finger goes up and the
        // position grows; -1 is the reverse.
        Drag({{200, 200}, {200, 200 + direction * 20}, {200, 200 + direction * 60}, {200, 200 + direction * 100}});
        Release({200, 200 + direction * 100});
        float wraps = 0, last = table->GetScrollPosition();
        for (int f = 0; f < 120; ++f)
        {
            Frames(1);
            float now = table->GetScrollPosition();
            // Gliding covers far less than this in a frame, so a step of more than 150 is taken to
            // be a wrap over the 200 between loop positions.
            if (std::fabs(now - last) > 150)
                ++wraps;
            last = now;
            // A frame's movement may carry the position a little past a trigger before it is
            // wrapped, hence the margin of 60 on both sides.
            EXPECT_GE(now, table->GetLoopFirstJumpTrigger() - 60);
            EXPECT_LE(now, table->GetLoopLastJumpTrigger() + 60);
            auto shown = Shown(table);
            for (auto& [cellIndex, cell] : shown)
                EXPECT_EQ(cell->dataIndex, cellIndex % 2);
        }
        EXPECT_GE(wraps, 1) << "the fling crossed a wrap point";
    }

    // Five items at three per line: three repetitions fill whole lines.
    spec.fields = "m_Loop true\nm_MaxPerLine 3";
    UITableView* grid = MakeTable(spec, 5);
    ASSERT_TRUE(grid);
    // 15 cells make 5 lines of 50 (250 >= 200): 3 repetitions.
    EXPECT_EQ(grid->GetCellCount(), 45);
    EXPECT_EQ(grid->GetLineCount(), 15);
}

// With the layer mode a pooled cell stays active and is hidden by its layer, so the layer must be
// put on when a cell goes in and changed back when it comes out, here 7 and 5.
TEST_F(UITableViewTest, PoolsAreSharedAndCanKeepCellsActiveOnAHiddenLayer)
{
    UITableView* first = MakeTable({}, 10);
    ASSERT_TRUE(first);
    Orvia::UITableViewRecycledContainer* pool = first->GetRecycledContainer();
    pool->SetInvisibleMode(Orvia::UIRecycledContainer::InvisibleMode::SetLayer);
    pool->SetInvisibleLayer(7);
    pool->SetVisibleLayer(5);
    first->Clear(true);
    // Ten items, but just the four shown rows had cells to give back.
    ASSERT_EQ(pool->GetRecycledCount(), 4u);
    for (const auto& ref : pool->GetRecycledCells())
    {
        EXPECT_TRUE(ref->GetSceneObject()->IsActiveSelf());
        EXPECT_EQ(ref->GetSceneObject()->GetLayer(), 7);
        // The layer reaches the children too; child 0 is the row's Normal object.
        EXPECT_EQ(ref->GetSceneObject()->GetTransform()->GetChild(0)->GetSceneObject()->GetLayer(), 7);
    }
    // A second table takes its cells from the first one's pool.
    UITableView* second = MakeTable({}, 0);
    // Set while the second table is still empty, so its first cell is already drawn from the
    // shared pool.
    second->SetRecycledContainer(pool);
    size_t pooled = pool->GetRecycledCount();
    second->AddData(V(1));
    Frames(1);
    // One item takes one cell from the pool and doesn't make a new one.
    EXPECT_EQ(pool->GetRecycledCount(), pooled - 1);
    UITableViewCell* taken = second->GetCellAt(0);
    ASSERT_TRUE(taken);
    // The cell was made for the first table, so its owner, layer and parent all have to change
    // with the move.
    EXPECT_EQ(taken->GetTableView(), second);
    EXPECT_EQ(taken->GetSceneObject()->GetLayer(), 5);
    EXPECT_EQ(taken->GetTransform()->GetParent(), second->GetContent());
    // None reverts to the table's own pool.
    second->SetRecycledContainer(nullptr);
    EXPECT_NE(second->GetRecycledContainer(), pool);
}

// Listeners here change the table from inside its own work: first while cells are being filled,
// then in the middle of a click.
TEST_F(UITableViewTest, BadIdentifiersAndScriptChangesFromListenersAreSafe)
{
    UITableView* table = MakeTable({}, 0);
    ASSERT_TRUE(table);
    // No template has this identifier. The next two lines add an item with a known identifier and
    // one with none.
    table->AddData(V(0), "Nowhere");
    table->AddData(V(1), "Big");
    table->AddData(V(2));
    // A listener that empties the table while cells are being shown.
    int inits = 0;
    // Clears on the first call alone, so the table loses its data and cells while it is part of
    // the way through showing them.
    table->onCellInit = [&](UITableView* t, UITableViewCell*, V) {
        if (++inits == 1)
            t->Clear(true);
    };
    Frames(1);
    EXPECT_EQ(table->GetDataCount(), 0);
    // A second frame shows that nothing left over from the interrupted pass comes back.
    Frames(1);
    EXPECT_TRUE(table->GetActiveCells().empty());
    // A click listener that removes its own item leaves the selection alone.
    table->onCellInit = nullptr;
    for (int i = 0; i < 3; ++i)
        table->AddData(V(i));
    Frames(1);
    // The click is reported before the selection is worked out. Removing item 0 moves item 1 into
    // its place, so going on with the old index would select the wrong item and the count would be
    // 1.
    table->onCellClick = [&](UITableView* t, UITableViewCell* cell, Engine::SceneObject*, V) {
        t->RemoveDataAt(cell->dataIndex);
    };
    Tap(Centre(table->GetCellAt(0)));
    EXPECT_EQ(table->GetSelectedCount(), 0);
    EXPECT_EQ(table->GetDataCount(), 2);
}

// Changes the indices in the middle of a measuring pass. Sizes measured before the insertion must
// not end up on the items that moved, which the differing heights would reveal.
TEST_F(UITableViewTest, ItemsInsertedWhileCellsAreMeasuredAreMeasuredNextFrame)
{
    TableSpec spec;
    spec.rowMode = "CalcEvery";
    spec.rowPivot = "0 1";
    Engine::ObjectTemplate* t = Template(TableText(spec));
    ASSERT_TRUE(t);
    auto* table = t->Instantiate(m_Canvas)->GetComponent<UITableView>();
    // Heights are the items' values; the first fill inserts a 10 high item in front.
    bool inserted = false;
    table->onCellInit = [&](UITableView* tv, UITableViewCell* cell, V value) {
        cell->GetSceneObject()->GetRectangleTransform()->SetSizeDelta({200, float(value.AsInteger())});
        if (!inserted)
        {
            // Set before the insertion, so a fill that follows from it can't insert again.
            inserted = true;
            tv->AddDataAt(0, V(10));
        }
    };
    for (int h : {20, 30, 40})
        table->AddData(V(h));
    // Leaves time for the interrupted pass, the measuring that follows it and the showing.
    Frames(3);
    ASSERT_EQ(table->GetDataCount(), 4);
    // The inserted 10 comes first, so the lines start at 0, 10, 30 and 60 and end at 100.
    const float heights[] = {10, 20, 30, 40};
    float start = 0;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(table->GetLineRect(i).x, start) << i;
        EXPECT_FLOAT_EQ(table->GetLineRect(i).y, heights[i]) << i;
        start += heights[i];
    }
    EXPECT_FLOAT_EQ(table->GetContent()->GetRect().height, 100);
}

// The outer table is put together in code and takes its cell template from an asset instead of
// from its own children. Each card holds a horizontal table with its own inactive Chip template,
// so recycling a card has to deal with a table inside it.
TEST_F(UITableViewTest, CellsOfTemplateAssetsAndNestedTablesClearedOnRecycle)
{
    Engine::ObjectTemplate* cellAsset = Template(R"(
object Card {
  RectangleTransform {
    sizeDelta 200 100
  }
  Image { }
  Orvia.UITableViewCell {
    identifier Card
  }
  object Inner {
    RectangleTransform {
      sizeDelta 100 100
    }
    Image { }
    Orvia.UITableView {
      direction Horizontal
      m_CellList @Inner/Chip
    }
    object Chip {
      active false
      RectangleTransform {
        sizeDelta 40 100
      }
      Orvia.UITableViewCell {
        identifier Chip
      }
    }
  }
}
)",
                                                 "card.tmpl");
    ASSERT_TRUE(cellAsset);
    Engine::SceneObject* tableObject = Engine::SceneObject::CreateWithRectangle("Outer", m_Canvas);
    auto* rect = tableObject->GetRectangleTransform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({200, 200});
    tableObject->AddComponent<Engine::Image>();
    auto* table = tableObject->AddComponent<UITableView>();
    // The component is looked up by its runtime type, so the result has to be cast back to the
    // cell class.
    auto* cellTemplate = static_cast<UITableViewCell*>(cellAsset->GetComponent(UITableViewCell::StaticType()));
    ASSERT_TRUE(cellTemplate);
    table->AddCellTemplate(cellTemplate);
    int fills = 0;
    // Adds chips just when the inner table is empty, so fills counts the cards that arrive empty,
    // new or recycled.
    table->onCellInit = [&fills](UITableView*, UITableViewCell* cell, V) {
        auto* inner = cell->GetSceneObject()->GetComponentInChildren<UITableView>();
        if (inner && inner->GetDataCount() == 0)
        {
            ++fills;
            for (int i = 0; i < 3; ++i)
                inner->AddData(V(i));
        }
    };
    for (int i = 0; i < 6; ++i)
        table->AddData(V(i), "Card");
    Frames(3);
    UITableViewCell* first = table->GetCellAt(0);
    ASSERT_TRUE(first);
    // The cards are 100 high with the pivot in the middle, and two of them fill the view.
    EXPECT_NEAR(Local(first).y, -50, 1e-3);
    auto* inner = first->GetSceneObject()->GetComponentInChildren<UITableView>();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GetDataCount(), 3);
    // Chips start at 0, 40 and 80, so the third begins inside the 100 wide inner view and is
    // shown.
    EXPECT_EQ(inner->GetActiveCells().size(), 3u);
    // The inner table hands sideways drags to the outer one: its nested parent is the table.
    EXPECT_EQ(inner->GetNestedParent(), tableObject);
    EXPECT_EQ(fills, 2);
    // The two cards leave and come back for other items with empty inner tables: every shown
    // card is filled anew.
    table->SetScrollPosition(400);
    Frames(1);
    // Card 3 ends exactly at 400 and still counts, so three cards show where two did before.
    EXPECT_EQ(ShownData(table), (std::vector<int>{3, 4, 5}));
    // Two fills at the start and three now. A recycled card that kept its chips would not be
    // filled again and would show another item's list.
    EXPECT_EQ(fills, 5) << "a recycled cell's lists are cleared";
}

} // namespace
} // namespace ListsTest
