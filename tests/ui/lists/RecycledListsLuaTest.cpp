// The table view and the scroll view as scripts see them, through a real Lua state with every
// registration: items are Lua tables, cells are filled and read back in the listeners, the
// selection comes back as Lua lists, and a listener that raises is logged while the frames go on.
#include "orvia/ui/lists/UIScrollView.h"
#include "orvia/ui/lists/UITableView.h"
#include "tests/common/WithScripts.h"
#include "tests/ui/lists/TableFixture.h"

namespace ListsTest
{
namespace
{

// TableFixture.h declares this component and adds it in SetUp; the matching registration is made
// here, in a source file.
ENGINE_REGISTER_TYPE(FrameServices)

class RecycledListsLuaTest : public TestCommon::WithScripts<TableFixture>
{
protected:
    template <class T> T* Make(const std::string& text)
    {
        // Text that does not read has already failed an expectation inside Template, so the null
        // handed on lets the caller's ASSERT_TRUE end the test before the pointer is used. The
        // fixture keeps the template and destroys it in TearDown.
        Engine::ObjectTemplate* t = Template(text);
        return t ? t->Instantiate(m_Canvas)->GetComponent<T>() : nullptr;
    }
};

// The viewport is 200 high and a row 50, so four rows fit. The test counts on exactly that number
// of fills.
const char* kTable = R"(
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
    m_CellList @Row
    m_MaxSelection 0
  }
  object Row {
    active false
    RectangleTransform {
      sizeDelta 200 50
    }
    Image { }
    Orvia.UITableViewCell {
      identifier Row
    }
  }
}
)";

// Looping is on, which is what puts a copy of the last page in cell 0 in the test below.
const char* kView = R"(
object View {
  RectangleTransform {
    anchorMin 0 0
    anchorMax 0 0
    pivot 0 0
    sizeDelta 200 200
    anchoredPosition 100 100
  }
  Orvia.UIScrollView {
    direction Horizontal
    m_CellList @Page
    m_Loop true
  }
  object Page {
    RectangleTransform { }
    Orvia.UIScrollViewCell {
      identifier Page
    }
  }
}
)";

TEST_F(RecycledListsLuaTest, ScriptsFillTableCellsAndReadTheSelection)
{
    auto* table = Make<Orvia::UITableView>(kTable);
    ASSERT_TRUE(table);
    SetGlobal("table", table);
    ASSERT_EQ(Run(R"(
        items = {}
        for i = 1, 6 do items[i] = { name = "item" .. i } end
        for i = 1, 5 do table:AddData(items[i]) end
        table:AddDataAt(0, items[6], "Row")
        filled = {}
        table.onCellInit = function(t, cell, data)
            assert(t == table, "the table")
            assert(t:GetData(cell) == data, "the cell's item")
            filled[#filled + 1] = data.name .. "@" .. cell.dataIndex
        end
        picked = {}
        table.onSelected = function(t, data) picked[#picked + 1] = data.name end
    )"),
              "");
    Frames(2);
    EXPECT_EQ(Run(R"(
        assert(#filled == 4, "four rows fit: " .. #filled)
        assert(filled[1] == "item6@0", filled[1])
        assert(table.dataCount == 6, "count")
        assert(table:GetDataIndex(items[3]) == 3, "index by identity")
        assert(table:GetDataIndex({ name = "item3" }) == -1, "another table is another item")
        table:SetSelectAt(2, true)
        table:SetSelect(items[4], true)
        assert(table.selectedCount == 2, "two selected")
        assert(table.selectedItem == items[2], "first in selection order")
        local indices = table.selectedIndices
        assert(#indices == 2 and indices[1] == 2 and indices[2] == 4, "indices")
        assert(table.selectedItems[2] == items[4], "items")
        assert(picked[1] == "item2" and picked[2] == "item4", "listener")
        assert(table:GetCellAt(2).state == Orvia.UITableViewCell.State.Selected, "shown state")
        table:SetDisableAt(1, true, false)
        assert(table:IsDisabled(1), "disabled")
        table.maxSelection = -3
        assert(table.maxSelection == 0, "negative ignored")
        table:JumpToPosition(100)
        table.onCellInit = function() error("cell listener broke on purpose") end
    )"),
              "");
    Frames(2);
    EXPECT_FLOAT_EQ(table->GetScrollPosition(), 100);
    EXPECT_EQ(Run("assert(table.scrollPosition == 100, 'position'); table:Clear(); assert(table.dataCount == 0)"), "");
    Frames(1);
    EXPECT_TRUE(table->GetActiveCells().empty());
}

TEST_F(RecycledListsLuaTest, ScriptsDriveTheScrollView)
{
    auto* view = Make<Orvia::UIScrollView>(kView);
    ASSERT_TRUE(view);
    SetGlobal("view", view);
    // With three looping pages, cell 0 holds a copy of page3 and page1 starts at cell 1, so a cell
    // index is one more than its data index.
    ASSERT_EQ(Run(R"(
        for i = 1, 3 do view:AddData("page" .. i) end
        shown = {}
        view.onCellInit = function(v, cell, data) shown[cell.cellIndex] = data end
        snapped = {}
        view.onSnapCompleted = function(v, index) snapped[#snapped + 1] = index end
    )"),
              "");
    Frames(2);
    EXPECT_EQ(Run(R"(
        assert(shown[0] == "page3" and shown[1] == "page1" and shown[2] == "page2", "framed by copies")
        assert(view.scrollIndex == 0, "first item")
        assert(view.dataCount == 3, "count")
        assert(not view.isInAction, "idle")
        view:JumpTo(2)
    )"),
              "");
    Frames(1);
    // The index given to JumpTo, reported by the listener and read back counts data items from 0
    // without the copies, so 2 is page3. Strings compare by value in Lua, so an equal literal is
    // enough to remove page1, unlike the table items above.
    EXPECT_EQ(Run(R"(
        assert(view.scrollIndex == 2, "jumped: " .. view.scrollIndex)
        assert(snapped[#snapped] == 2, "reported")
        assert(view:GetDataAt(2) == "page3", "item")
        view:RemoveData("page1")
        assert(view.dataCount == 2, "removed")
    )"),
              "");
}

} // namespace
} // namespace ListsTest
