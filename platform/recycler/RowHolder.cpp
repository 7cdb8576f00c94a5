/*
 * Counts a row's cells whose root exists and is itself set active.
 */
#include "platform/recycler/RowHolder.h"

namespace Recycler
{

int RowHolder::ActiveCellCount() const
{
    int n = 0;
    for (const auto& c : cells)
        n += c->GetRoot() && c->GetRoot()->IsActiveSelf();
    return n;
}

} // namespace Recycler
