#pragma once
// One cell of a grid row. The cell's root keeps its place in the row layout unless its layout
// is ignored; its visible part is everything below the root, so a hidden cell can still hold
// its place (keep graphics of a cell template below its root).

#include "platform/recycler/ItemHolder.h"

namespace Recycler
{

class CellHolder : public ItemHolder
{
public:
    using ItemHolder::ItemHolder;

    // Activates or deactivates every child of the root.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    // Takes the root out of (true) or back into (false) the row layout.
    void SetIgnoreLayout(bool ignore);
    bool GetIgnoreLayout() const;

private:
    bool m_Visible = true;
};

} // namespace Recycler
