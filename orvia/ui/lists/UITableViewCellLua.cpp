// Script names "Orvia.UITableViewCell" (its identifier, the item it shows, its table and its
// displayed state), its enums "Orvia.UITableViewCell.State" and "Orvia.UITableViewCell.Mode",
// and "Orvia.UITableViewCellTrigger".

#include "orvia/ui/lists/UITableView.h"
#include "orvia/ui/lists/UITableViewCell.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// A cell is reached from scripts through both classes, the trigger's property and the cell's own
// members. Only `identifier` and `mode` can be written; the properties without a setter show what
// the cell and its table keep, and a script can't change them.
LUABIND_REGISTER(RegisterUITableViewCell)
{
    using C = UITableViewCell;
    r.Class<UITableViewCellTrigger>("Orvia.UITableViewCellTrigger")
        .Base<Engine::Component>()
        .Property("tableViewCell", [](const UITableViewCellTrigger& t) { return t.GetTableViewCell(); });
    // State and Mode cross to Lua as plain integers, so a script compares `state` with
    // State.Selected, which is 2.
    r.Class<C>("Orvia.UITableViewCell")
        .Base<UITableViewCellTrigger>()
        .Enum<int>("State", {{"Normal", int(C::State::Normal)},
                             {"Dimmed", int(C::State::Dimmed)},
                             {"Selected", int(C::State::Selected)},
                             {"Disabled", int(C::State::Disabled)}})
        .Enum<int>("Mode", {{"Fixed", int(C::Mode::Fixed)},
                            {"CalcOnce", int(C::Mode::CalcOnce)},
                            {"CalcEvery", int(C::Mode::CalcEvery)}})
        .Field("identifier", &C::identifier)
        .Property(
            "mode", [](const C& c) { return int(c.mode); },
            [](C& c, int mode) {
                // A number with no Mode is ignored and the old mode stays: 1 gives CalcOnce, while
                // 3 or -1 changes nothing. A further Mode needs this bound raised as well as an
                // entry in the table above.
                if (mode >= 0 && mode <= 2)
                    c.mode = C::Mode(mode);
            })
        .Property("dataIndex", [](const C& c) { return c.dataIndex; })
        .Property("cellIndex", [](const C& c) { return c.cellIndex; })
        .Property("active", [](const C& c) { return c.active; })
        .Property("state", [](const C& c) { return int(c.GetState()); })
        .Property("tableView", [](const C& c) { return c.GetTableView(); });
}

} // namespace
} // namespace Orvia
