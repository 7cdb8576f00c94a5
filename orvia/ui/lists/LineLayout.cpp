#include "orvia/ui/lists/LineLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Orvia
{

using Engine::Vector2;

Vector2 LineLayout::Line(int line) const
{
    const auto& lines = Lines();
    if (line < 0 || line >= lineCount || line >= int(lines.size()))
        return {};
    return lines[size_t(line)];
}

void LineLayout::Resize(int count, bool reset)
{
    cellCount = count;
    lineCount = (count + perLine - 1) / perLine;
    size_t c = size_t(vertical ? perLine : lineCount);
    size_t r = size_t(vertical ? lineCount : perLine);
    if (cols.size() < c)
        cols.resize(c);
    if (rows.size() < r)
        rows.resize(r);
    if (reset)
    {
        std::fill(cols.begin(), cols.begin() + std::ptrdiff_t(c), Vector2());
        std::fill(rows.begin(), rows.begin() + std::ptrdiff_t(r), Vector2());
    }
}

void LineLayout::Expand(int cell, float width, float height)
{
    int q = cell / perLine, r = cell % perLine;
    Vector2& col = cols[size_t(vertical ? r : q)];
    Vector2& row = rows[size_t(vertical ? q : r)];
    col.y = std::max(col.y, width);
    row.y = std::max(row.y, height);
}

Vector2 LineLayout::Offsets()
{
    auto lay = [](std::vector<Vector2>& spans, int count, float gap) {
        float sum = 0;
        for (int i = 0; i < count; ++i)
        {
            spans[size_t(i)].x = sum;
            sum += spans[size_t(i)].y + gap;
        }
        return sum != 0 ? sum - gap : 0;
    };
    float x = lay(cols, vertical ? perLine : lineCount, spacing.x);
    float y = lay(rows, vertical ? lineCount : perLine, spacing.y);
    return {x, y};
}

void LineLayout::RepeatLines(float view)
{
    int lines = lineCount;
    Vector2 extent = Offsets();
    float e = vertical ? extent.y : extent.x;
    int n = 3;
    // Items that measure nothing cannot fill the view however often they repeat.
    if (e > 0 && e < view)
        n = 3 * int(std::ceil(view / e));
    Resize(n * cellCount, false);
    auto& spans = Lines();
    for (int r = 1; r < n; ++r)
        for (int j = 0; j < lines; ++j)
            spans[size_t(r * lines + j)] = spans[size_t(j)];
}

float LineLayout::ContentLength(float extent, float leadPadding, float tailPadding, float view, bool centre,
                                float& lead) const
{
    float length = extent + (leadPadding + tailPadding);
    lead = 0;
    if (!centre)
        return length;
    const auto& lines = Lines();
    float first = lineCount > 0 ? lines[0].y : 0.0f;
    lead = (view - first) * 0.5f - leadPadding;
    if (lineCount > 0)
        length += lead + (view - lines[size_t(lineCount - 1)].y) * 0.5f - tailPadding;
    return length;
}

int LineLayout::FirstLineEndingAtOrAfter(float p) const
{
    if (lineCount <= 0)
        return -1;
    const auto& lines = Lines();
    int low = 0, high = lineCount - 1;
    while (low < high)
    {
        int mid = (low + high) / 2;
        if (p <= lines[size_t(mid)].x + lines[size_t(mid)].y)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

bool LineLayout::VisibleCells(float p, float view, int& start, int& end) const
{
    int first = FirstLineEndingAtOrAfter(p);
    if (first < 0)
        return false;
    const auto& lines = Lines();
    int last = first;
    while (last + 1 < lineCount && !(p + view <= lines[size_t(last + 1)].x))
        ++last;
    start = first * perLine;
    end = std::min((last + 1) * perLine - 1, cellCount - 1);
    return true;
}

} // namespace Orvia
