#pragma once
// The items of a list shown through recycled cells, for the table view and the paged scroll
// view alike. A shown cell names its item by index (`dataIndex`), so inserting and removing move
// the indexes of the shown cells along with the items; a cell whose item goes is recycled.
// Editing only changes the items: the view rebuilds its cells later.

#include "platform/engine/Object.h"

#include <cstddef>
#include <vector>

namespace Orvia
{

template <class Item> struct ItemStore
{
    std::vector<Item> items;

    int Count() const { return int(items.size()); }
    bool InRange(int index) const { return index >= 0 && index < int(items.size()); }

    // Before `index`, or at the end when it is the count; false outside. Cells showing items at
    // or after it move along.
    template <class Cell> bool Insert(int index, Item item, const std::vector<Engine::Ref<Cell>>& shown)
    {
        if (index < 0 || index > int(items.size()))
            return false;
        bool atEnd = index == int(items.size());
        items.insert(items.begin() + index, std::move(item));
        if (!atEnd)
            for (const auto& ref : shown)
                if (ref && ref->dataIndex >= index)
                    ++ref->dataIndex;
        return true;
    }

    // The first item whose script value `same(value, item.userData)` finds equal, else -1.
    template <class Value, class Same> int Find(const Value& value, Same same) const
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (same(items[i].userData, value))
                return int(i);
        return -1;
    }

    // False outside. The cell showing the item goes to `recycle` (which takes it out of `shown`);
    // cells after it move back.
    template <class Cell, class Recycle>
    bool Remove(int index, const std::vector<Engine::Ref<Cell>>& shown, Recycle recycle)
    {
        if (!InRange(index))
            return false;
        items.erase(items.begin() + index);
        for (size_t i = shown.size(); i-- > 0;)
        {
            Cell* cell = shown[i].Get();
            if (!cell)
                continue;
            if (cell->dataIndex == index)
                recycle(cell);
            else if (cell->dataIndex > index)
                --cell->dataIndex;
        }
        return true;
    }
};

} // namespace Orvia
