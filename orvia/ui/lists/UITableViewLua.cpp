// Script name "Orvia.UITableView": the data operations, lookups, states and selection, jumps,
// the listeners and properties, and the drag and click handlers (so a script can hand a
// pointer event on to a table).

#include "orvia/ui/lists/UITableView.h"
#include "orvia/ui/lists/UITableViewRecycledContainer.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{

// Items are arbitrary Lua values, taken by value and moved on into the table where the call stores
// them. An optional argument that the script leaves out arrives as an empty optional, and the
// lambda fills in the default: `fire` becomes true, `keepPosition` false and `interval` 0. So
// SetSelectAt(3, true) reaches the table with fire true, and SetSelectAt(3, true, false) with fire
// false. These defaults live here, apart from those the C++ methods may declare, so a changed
// default has to be checked in both places.
LUABIND_REGISTER(RegisterUITableView)
{
    using T = UITableView;
    using V = LuaBind::LuaValue;
    using Engine::PointerEventData;
    using Opt = std::optional<bool>;
    // Some names are registered twice. For AddData, AddDataAt, SetData and SetDataAt the forms
    // differ in the number of arguments, the longer one ending in the cell identifier. Both forms
    // of GetDataIndex take one argument, so only its type, a cell or an item, tells them apart.
    // The pointer handlers take the event by reference, so the table works on the event it was
    // handed and not on a copy made here. The listeners are bound as fields, which means a script
    // assigns the member itself, while the counts and the selection have getters only and change
    // through the methods.
    r.Class<T>("Orvia.UITableView")
        .Base<UIScroller>()
        .Method("AddData", [](T& t, V data) { t.AddData(std::move(data)); })
        .Method("AddData", [](T& t, V data, const std::string& ident) { t.AddData(std::move(data), ident); })
        .Method("AddDataAt", [](T& t, int index, V data) { t.AddDataAt(index, std::move(data)); })
        .Method("AddDataAt",
                [](T& t, int index, V data, const std::string& ident) { t.AddDataAt(index, std::move(data), ident); })
        .Method("SetData", [](T& t, V oldData, V newData) { t.SetData(oldData, std::move(newData)); })
        .Method("SetData", [](T& t, V oldData, V newData,
                              const std::string& ident) { t.SetData(oldData, std::move(newData), ident); })
        .Method("SetDataAt", [](T& t, int index, V data) { t.SetDataAt(index, std::move(data)); })
        .Method("SetDataAt",
                [](T& t, int index, V data, const std::string& ident) { t.SetDataAt(index, std::move(data), ident); })
        .Method("RemoveData", [](T& t, V data) { t.RemoveData(data); })
        .Method("RemoveDataAt", [](T& t, int index) { t.RemoveDataAt(index); })
        .Method("GetData", [](const T& t, UITableViewCell* cell) { return t.GetData(cell); })
        .Method("GetDataAt", [](const T& t, int index) { return t.GetDataAt(index); })
        .Method("GetDataIndex", [](const T& t, UITableViewCell* cell) { return t.GetDataIndex(cell); })
        .Method("GetDataIndex", [](const T& t, V data) { return t.GetDataIndex(data); })
        .Method("GetCell", [](const T& t, V data) { return t.GetCell(data); })
        .Method("GetCellAt", [](const T& t, int index) { return t.GetCellAt(index); })
        .Method("SetDisable",
                [](T& t, V data, bool disabled, Opt fire) { t.SetDisable(data, disabled, fire.value_or(true)); })
        .Method("SetDisableAt",
                [](T& t, int index, bool disabled, Opt fire) { t.SetDisableAt(index, disabled, fire.value_or(true)); })
        .Method("SetSelect",
                [](T& t, V data, bool selected, Opt fire) { t.SetSelect(data, selected, fire.value_or(true)); })
        .Method("SetSelectAt",
                [](T& t, int index, bool selected, Opt fire) { t.SetSelectAt(index, selected, fire.value_or(true)); })
        .Method("IsSelected", [](const T& t, int index) { return t.IsSelected(index); })
        .Method("IsDisabled", [](const T& t, int index) { return t.IsDisabled(index); })
        .Method("IsDimmed", [](const T& t, int index) { return t.IsDimmed(index); })
        .Method("Clear", [](T& t, std::optional<bool> keepPosition) { t.Clear(keepPosition.value_or(false)); })
        .Method("Refresh", [](T& t) { t.Refresh(); })
        .Method("JumpTo", [](T& t, int index, std::optional<float> interval) { t.JumpTo(index, interval.value_or(0)); })
        .Method("JumpToPosition",
                [](T& t, float position, std::optional<float> interval) {
                    // The position goes to the table as given, with no range check at this point,
                    // and a missing interval becomes 0: JumpToPosition(120) arrives as 120 and 0,
                    // JumpToPosition(120, 0.5) as 120 and 0.5. JumpTo above treats its interval in
                    // the same way but takes an item index, so the two are separate names and not
                    // overloads: Lua passes a number in both cases, and its type would not say
                    // clearly whether an index or a position was meant.
                    t.JumpToPosition(position, interval.value_or(0));
                })
        .Method("OnInitializePotentialDrag", [](T& t, PointerEventData& e) { t.OnInitializePotentialDrag(e); })
        .Method("OnBeginDrag", [](T& t, PointerEventData& e) { t.OnBeginDrag(e); })
        .Method("OnDrag", [](T& t, PointerEventData& e) { t.OnDrag(e); })
        .Method("OnEndDrag", [](T& t, PointerEventData& e) { t.OnEndDrag(e); })
        .Method("OnScroll", [](T& t, PointerEventData& e) { t.OnScroll(e); })
        .Method("OnPointerClick", [](T& t, PointerEventData& e) { t.OnPointerClick(e); })
        .Field("onCellInit", &T::onCellInit)
        .Field("onCellShown", &T::onCellShown)
        .Field("onCellStateChanged", &T::onCellStateChanged)
        .Field("onCellClick", &T::onCellClick)
        .Field("onCellPress", &T::onCellPress)
        .Field("onCellDelayPress", &T::onCellDelayPress)
        .Field("onCellLongPress", &T::onCellLongPress)
        .Field("onSelected", &T::onSelected)
        .Field("onDeselected", &T::onDeselected)
        .Field("onSelectionChanged", &T::onSelectionChanged)
        .Field("onSnapCompleted", &T::onSnapCompleted)
        .Field("onCellTextLink", &T::onCellTextLink)
        .Property("cancelable", &T::GetCancelable, &T::SetCancelable)
        .Property("maxSelection", &T::GetMaxSelection, &T::SetMaxSelection)
        .Property("scrollPosition", &T::GetScrollPosition, &T::SetScrollPosition)
        .Property("scrollRectSize", &T::GetScrollRectSize)
        .Property("dataCount", &T::GetDataCount)
        .Property("selectedCount", &T::GetSelectedCount)
        .Property("selectedItem", &T::GetSelectedItem)
        .Property("selectedIndex", &T::GetSelectedIndex)
        .Property("selectedItems", &T::GetSelectedItems)
        .Property("selectedIndices", &T::GetSelectedIndices)
        .Property(
            "recycledContainer", [](T& t) { return t.GetRecycledContainer(); },
            [](T& t, UITableViewRecycledContainer* c) { t.SetRecycledContainer(c); });
}

} // namespace
} // namespace Orvia
