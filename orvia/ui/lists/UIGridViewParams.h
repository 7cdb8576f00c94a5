#pragma once
// The grid view's settings beyond its adapter's: the row template (whose root carries a
// UIRecyclableGroupCell; without one rows are plain and there are no header rows) and how
// filler cells take part in the row layout.

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace Orvia
{

struct UIGridViewParams
{
    enum class LayoutMode
    {
        Auto = 0,   // a filler leaves the layout only when its category has a single row
        Show = 1,   // fillers keep their places
        Hide = 2,   // fillers leave the layout
        Custom = 3, // onGetCellIgnoreLayout decides
    };

    Engine::Ref<Engine::SceneObject> _CellGroupTemplate;
    LayoutMode _InvalidCellsLayoutMode = LayoutMode::Show;
};

} // namespace Orvia
