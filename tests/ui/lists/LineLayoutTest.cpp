// The table's line geometry without a canvas: lines and columns from cell sizes, the content's
// length with centred end lines, the cells a scroll position shows, and the repeats of a loop.
#include "orvia/ui/lists/LineLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ListsTest
{
namespace
{

using Engine::Vector2;
using Orvia::LineLayout;

LineLayout Laid(bool vertical, int perLine, Vector2 spacing, const std::vector<Vector2>& cells,
                Vector2* extent = nullptr)
{
    LineLayout layout;
    layout.vertical = vertical;
    layout.perLine = perLine;
    layout.spacing = spacing;
    layout.Resize(int(cells.size()), true);
    for (size_t i = 0; i < cells.size(); ++i)
        layout.Expand(int(i), cells[i].x, cells[i].y);
    Vector2 e = layout.Offsets();
    if (extent)
        *extent = e;
    return layout;
}

std::string Spans(const std::vector<Vector2>& spans, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? " " : "") + std::to_string(int(spans[size_t(i)].x)) + "+" + std::to_string(int(spans[size_t(i)].y));
    return out;
}

TEST(LineLayoutTest, LinesAndColumnsTakeTheLargestCellAndFollowWithSpacing)
{
    struct Case
    {
        const char* what;
        bool vertical;
        int perLine;
        Vector2 spacing;
        std::vector<Vector2> cells; // width, height
        int lineCount;
        std::string lines, across; // "start+size ..." along the axis and across it
        Vector2 extent;
    };
    const Case cases[] = {
        {"one column",
         true,
         1,
         {0, 10},
         {{200, 50}, {180, 120}, {200, 50}},
         3,
         "0+50 60+120 190+50",
         "0+200",
         {200, 240}},
        {"two per line, the taller cell sizes the line",
         true,
         2,
         {5, 0},
         {{40, 30}, {60, 50}, {50, 20}},
         2,
         "0+50 50+20",
         "0+50 55+60",
         {115, 70}},
        {"horizontal lines are columns", false, 1, {8, 0}, {{30, 100}, {70, 90}}, 2, "0+30 38+70", "0+100", {108, 100}},
        {"horizontal, two rows",
         false,
         2,
         {0, 4},
         {{30, 10}, {20, 40}, {50, 25}},
         2,
         "0+30 30+50",
         "0+25 29+40",
         {80, 69}},
        // The columns are there before any cell: empty, with the spacing between them.
        {"no cells", true, 3, {5, 5}, {}, 0, "", "", {10, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector2 extent;
        LineLayout layout = Laid(c.vertical, c.perLine, c.spacing, c.cells, &extent);
        EXPECT_EQ(layout.lineCount, c.lineCount);
        EXPECT_EQ(layout.cellCount, int(c.cells.size()));
        EXPECT_EQ(Spans(layout.Lines(), layout.lineCount), c.lines);
        EXPECT_EQ(Spans(c.vertical ? layout.cols : layout.rows, c.cells.empty() ? 0 : c.perLine), c.across);
        EXPECT_FLOAT_EQ(extent.x, c.extent.x);
        EXPECT_FLOAT_EQ(extent.y, c.extent.y);
    }
    // Outside the lines a line is empty; a reset forgets sizes, a resize alone keeps them.
    LineLayout layout = Laid(true, 1, {}, {{10, 50}, {10, 80}});
    EXPECT_EQ(layout.Line(-1), Vector2());
    EXPECT_EQ(layout.Line(2), Vector2());
    layout.Resize(3, false);
    EXPECT_FLOAT_EQ(layout.Line(1).y, 80);
    layout.Resize(2, true);
    EXPECT_FLOAT_EQ(layout.Line(1).y, 0);
}

TEST(LineLayoutTest, ContentLengthLeavesRoomToCentreTheEndLines)
{
    struct Case
    {
        bool centre;
        std::vector<Vector2> cells;
        float length, lead;
    };
    // A 200 view, padding 4 before and 6 after.
    const Case cases[] = {
        {false, {{1, 50}, {1, 50}, {1, 50}}, 160, 0},
        {true, {{1, 50}, {1, 50}, {1, 50}}, 150 + (75 - 4) + 75 + 4 + 6 - 6, 71},
        {true, {{1, 40}, {1, 100}}, 140 + (80 - 4) + 50 + 4 + 6 - 6, 76},
        {true, {}, 10, 100 - 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cells.size() << " cells" << (c.centre ? ", centred" : ""));
        Vector2 extent;
        LineLayout layout = Laid(true, 1, {}, c.cells, &extent);
        float lead = -1;
        EXPECT_FLOAT_EQ(layout.ContentLength(extent.y, 4, 6, 200, c.centre, lead), c.length);
        EXPECT_FLOAT_EQ(lead, c.lead);
    }
}

TEST(LineLayoutTest, VisibleCellsAreTheLinesThatMeetTheView)
{
    // Lines 0+50, 60+50, 120+50, 180+50 of two cells each, the last line half full.
    LineLayout layout = Laid(true, 2, {0, 10}, std::vector<Vector2>(7, {10, 50}));
    struct Case
    {
        float p, view;
        int first, start, end;
    };
    const Case cases[] = {
        {0, 100, 0, 0, 3},    // lines 0 and 1
        {50, 10, 0, 0, 1},    // the end of line 0 still counts; the gap shows nothing more
        {50.5f, 10, 1, 2, 3}, // inside the gap: the next line
        {55, 70, 1, 2, 5},    // a view ending on line 2's start meets it
        {100, 200, 1, 2, 6},  // the last line has one cell
        {500, 100, 3, 6, 6},  // beyond the end: the last line
        {-80, 90, 0, 0, 1},   // before the start
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.p << " over " << c.view);
        EXPECT_EQ(layout.FirstLineEndingAtOrAfter(c.p), c.first);
        int start = -1, end = -1;
        ASSERT_TRUE(layout.VisibleCells(c.p, c.view, start, end));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    LineLayout empty = Laid(true, 2, {}, {});
    int start = 7, end = 7;
    EXPECT_EQ(empty.FirstLineEndingAtOrAfter(0), -1);
    EXPECT_FALSE(empty.VisibleCells(0, 100, start, end));
    EXPECT_EQ(start, 7);
}

TEST(LineLayoutTest, LoopsRepeatWholeLinesUntilThreeRepeatsFillTheView)
{
    struct Case
    {
        const char* what;
        int perLine, items;
        float size, view;
        int cells, lines;
    };
    const Case cases[] = {
        {"long data: three repeats", 1, 5, 50, 200, 15, 15},
        {"short data fills the view three times over", 1, 2, 50, 250, 2 * 9, 18},    // extent 100: 3 * 3
        {"two per line, odd count: paired first", 2, 3, 50, 100, 6 * 3, 9},          // 3 lines of 150
        {"three per line, four items: three times over", 3, 4, 50, 100, 12 * 3, 12}, // 4 lines of 200
        {"cells of no size repeat only three times", 1, 2, 0, 200, 6, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LineLayout layout = Laid(true, c.perLine, {}, std::vector<Vector2>(size_t(c.items), {10, c.size}));
        int asked = -1;
        layout.ExtendLoop(c.items, c.view, [&](int item) {
            asked = std::max(asked, item);
            return Vector2(10, c.size);
        });
        EXPECT_LT(asked, c.items);
        EXPECT_EQ(layout.cellCount, c.cells);
        EXPECT_EQ(layout.lineCount, c.lines);
        // Every line is a copy of one of the first repeat (the starts are laid out again later).
        for (int i = 0; i < layout.lineCount; ++i)
            EXPECT_FLOAT_EQ(layout.Line(i).y, c.size) << i;
    }
}

} // namespace
} // namespace ListsTest
