#pragma once
// One row of a grid (a column in a horizontal grid): its cells, laid out by a linear layout
// group on the row's root.

#include "platform/recycler/CellHolder.h"

#include <memory>
#include <vector>

namespace Recycler
{

class RowHolder : public ItemHolder
{
public:
    using ItemHolder::ItemHolder;

    std::vector<std::unique_ptr<CellHolder>> cells;
    // Active cells (those that show a cell index below the adapter's cell count).
    int ActiveCellCount() const;
};

} // namespace Recycler
