#pragma once
// Where the lines of a table lie: cells sit `perLine` to a line, lines follow one another along
// the scrolling axis (down when vertical, right when horizontal) and across it the cells form
// columns (rows when horizontal). Each line and each column is a (start, size) pair; sizes are
// the largest cell in them, starts follow from the sizes and the spacing. Nothing here knows a
// canvas, so the geometry is tested on its own.

#include "platform/engine/Vector2.h"

#include <vector>

namespace Orvia
{

struct LineLayout
{
    // The shape, set by the owner before use.
    bool vertical = true;
    int perLine = 1;
    Engine::Vector2 spacing;

    int cellCount = 0;
    int lineCount = 0;
    std::vector<Engine::Vector2> rows; // (start, height); the lines of a vertical table
    std::vector<Engine::Vector2> cols; // (start, width); the lines of a horizontal table

    std::vector<Engine::Vector2>& Lines() { return vertical ? rows : cols; }
    const std::vector<Engine::Vector2>& Lines() const { return vertical ? rows : cols; }
    // (start, size) of a line, zero outside the lines.
    Engine::Vector2 Line(int line) const;

    // Room for `count` cells; `reset` forgets the sizes measured so far. The vectors never
    // shrink, so a rebuild of the same data allocates nothing.
    void Resize(int count, bool reset);
    // Widens the cell's column and line to hold a cell of this size.
    void Expand(int cell, float width, float height);
    // Lays the starts out from the sizes; the extent of all lines and columns, spacing between.
    Engine::Vector2 Offsets();
    // Repeats `itemCount` items (sized by `sizeOf(item)`, a width and height) until lines hold
    // whole repeats, then the lines until at least three repeats fill `view` along the axis.
    template <class SizeOf> void ExtendLoop(int itemCount, float view, SizeOf sizeOf);

    // The content's length along the axis: the extent plus padding. Snapping to line centres
    // lets the first and the last line centre in `view`; `lead` is then the room before the
    // first line (else 0).
    float ContentLength(float extent, float leadPadding, float tailPadding, float view, bool centre, float& lead) const;

    // The first line whose end is at or after `p`, or -1 without lines.
    int FirstLineEndingAtOrAfter(float p) const;
    // The cells of the lines that meet [p, p + view): false without lines.
    bool VisibleCells(float p, float view, int& start, int& end) const;

private:
    void RepeatLines(float view);
};

template <class SizeOf> void LineLayout::ExtendLoop(int itemCount, float view, SizeOf sizeOf)
{
    if (itemCount <= 0)
        return;
    if (perLine > 1 && itemCount % perLine != 0)
    {
        int k = 2;
        while (k < perLine && (k * itemCount) % perLine != 0)
            ++k;
        Resize(k * itemCount, false);
        for (int c = itemCount; c < k * itemCount; ++c)
        {
            Engine::Vector2 size = sizeOf(c % itemCount);
            Expand(c, size.x, size.y);
        }
    }
    RepeatLines(view);
}

} // namespace Orvia
