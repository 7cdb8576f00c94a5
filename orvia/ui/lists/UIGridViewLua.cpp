// Script name "Orvia.UIGridView": categories, cell lookups, scrolling, counts and the cell and
// header delegates; "Orvia.UIGridView.LayoutMode" and "Orvia.UIGridView.CellType".

#include "orvia/ui/lists/UIGridView.h"
#include "orvia/ui/lists/UIRecyclerViewBaseLua.h"
#include "platform/lua/LuaRegistry.h"

#include <tuple>

namespace Orvia
{
namespace
{

// Binds the grid's script names to its C++ members. A name with one signature takes a member
// pointer. JumpTo and ScrollTo get one lambda for each argument list, because a member pointer
// does not carry C++ default arguments. The ScrollTo form with offset and pivot but no callback
// passes nullptr for onDone.
LUABIND_REGISTER(RegisterUIGridView)
{
    using G = UIGridView;
    using Mode = UIGridViewParams::LayoutMode;
    using Engine::Action;
    auto grid = r.Class<G>("Orvia.UIGridView").Base<Engine::Component>();
    // Adds the members that the grid and list views share to this same class entry, so what
    // follows here is only what the grid has beyond them.
    RegisterRecyclerViewCommon(grid);
    // Both enums go out as plain ints cast from the C++ enumerators, so the script values follow
    // the C++ ones. The InvalidCellsLayoutMode property below works in the same ints: a script
    // that sets Hide passes 2.
    grid.Enum<int>("LayoutMode", {{"Auto", int(Mode::Auto)},
                                  {"Show", int(Mode::Show)},
                                  {"Hide", int(Mode::Hide)},
                                  {"Custom", int(Mode::Custom)}})
        .Enum<int>("CellType", {{"VALID", int(G::CellType::VALID)},
                                {"FOR_ROW_COMPLETION", int(G::CellType::FOR_ROW_COMPLETION)},
                                {"IN_ROW_SEPARATING_CATEGORIES", int(G::CellType::IN_ROW_SEPARATING_CATEGORIES)}})
        .Field("onCellGroupUpdate", &G::onCellGroupUpdate)
        .Field("onCellGroupClick", &G::onCellGroupClick)
        .Field("onCellGroupLongClick", &G::onCellGroupLongClick)
        .Field("onCellGroupRepeatClick", &G::onCellGroupRepeatClick)
        .Field("onGetCellIgnoreLayout", &G::onGetCellIgnoreLayout)
        .Method("AddCategory", &G::AddCategory)
        .Method("InsertCategory", &G::InsertCategory)
        .Method("SetCategory", &G::SetCategory)
        .Method("RemoveCategory", &G::RemoveCategory)
        .Method("GetCellByIndex", &G::GetCellByIndex)
        .Method("GetIndexByCell",
                [](const G& g, UIRecyclableCell* cell) {
                    // The out parameters become one returned pair, category first. Both start at
                    // -1, the same answer GetIndexByCell gives for a cell that shows no model.
                    int32_t category = -1, index = -1;
                    g.GetIndexByCell(cell, category, index);
                    return std::make_tuple(category, index);
                })
        .Method("JumpTo", [](G& g, int32_t c, int32_t d) { g.JumpTo(c, d); })
        .Method("JumpTo", [](G& g, int32_t c, int32_t d, float offset, float pivot) { g.JumpTo(c, d, offset, pivot); })
        .Method("ScrollTo", [](G& g, int32_t c, int32_t d, float duration) { g.ScrollTo(c, d, duration); })
        .Method("ScrollTo", [](G& g, int32_t c, int32_t d, float duration,
                               Action onDone) { g.ScrollTo(c, d, duration, std::move(onDone)); })
        .Method("ScrollTo", [](G& g, int32_t c, int32_t d, float duration, float offset,
                               float pivot) { g.ScrollTo(c, d, duration, nullptr, offset, pivot); })
        .Method("ScrollTo", [](G& g, int32_t c, int32_t d, float duration, Action onDone, float offset,
                               float pivot) { g.ScrollTo(c, d, duration, std::move(onDone), offset, pivot); })
        .Property("categoryCount", &G::GetCategoryCount)
        .Property("numCellsPerGroup", [](G& g) { return g.GetNumCellsPerGroup(); })
        .Property(
            "CellGroupTemplate", [](G& g) { return g.GetViewParams()._CellGroupTemplate.Get(); },
            [](G& g, Engine::SceneObject* t) { g.GetViewParams()._CellGroupTemplate = t; })
        .Property(
            "InvalidCellsLayoutMode", [](G& g) { return int(g.GetViewParams()._InvalidCellsLayoutMode); },
            [](G& g, int mode) {
                // The bounds are the first and last LayoutMode values, Auto 0 and Custom 3. A mode
                // of 4 throws here instead of being cast to a value with no enumerator, so a new
                // mode has to raise the upper bound too.
                if (mode < 0 || mode > 3)
                    throw std::out_of_range("layout mode " + std::to_string(mode) + " is unknown");
                // Reached only for a known mode, so a refused number leaves the earlier setting in
                // place.
                g.GetViewParams()._InvalidCellsLayoutMode = Mode(mode);
            });
}

} // namespace
} // namespace Orvia
