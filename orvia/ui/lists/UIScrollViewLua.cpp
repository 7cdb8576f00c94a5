// Script names "Orvia.UIScrollView" (data, jumps, listeners, the drag handlers and its
// properties), "Orvia.UIScrollViewCell", "Orvia.UIScrollViewCellTrigger" and
// "Orvia.UIScrollViewRecycledContainer".

#include "orvia/ui/lists/UIScrollView.h"
#include "orvia/ui/lists/UIScrollViewRecycledContainer.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{

// Forwards script calls to the scroll list, its cells and its recycling pool, and keeps no state
// of its own between calls. The bindings are small lambdas or member pointers, so whatever a
// script does takes the same path as a C++ caller. Row data crosses as a LuaValue, moved in where
// the list takes it over. Arguments a script may leave out arrive as std::optional and get their
// default in the lambda. Objects that hold bookkeeping for the list are mostly exposed through
// getters.
LUABIND_REGISTER(RegisterUIScrollView)
{
    using S = UIScrollView;
    using V = LuaBind::LuaValue;
    using Engine::PointerEventData;
    // Adding and setting data are registered twice under one name, with and without a trailing
    // identifier, so a change to one overload usually needs the same change in its twin. A JumpTo
    // without an interval passes 0, and a Clear without its flag passes false. scrollIndex,
    // dataCount and isInAction have no setter here, whereas scrollPosition and recycledContainer
    // can be assigned.
    r.Class<S>("Orvia.UIScrollView")
        .Base<UIScroller>()
        .Method("AddData", [](S& s, V data) { s.AddData(std::move(data)); })
        .Method("AddData", [](S& s, V data, const std::string& ident) { s.AddData(std::move(data), ident); })
        .Method("AddDataAt", [](S& s, int index, V data) { s.AddDataAt(index, std::move(data)); })
        .Method("AddDataAt",
                [](S& s, int index, V data, const std::string& ident) { s.AddDataAt(index, std::move(data), ident); })
        .Method("SetData", [](S& s, V oldData, V newData) { s.SetData(oldData, std::move(newData)); })
        .Method("SetData", [](S& s, V oldData, V newData,
                              const std::string& ident) { s.SetData(oldData, std::move(newData), ident); })
        .Method("SetDataAt", [](S& s, int index, V data) { s.SetDataAt(index, std::move(data)); })
        .Method("SetDataAt",
                [](S& s, int index, V data, const std::string& ident) { s.SetDataAt(index, std::move(data), ident); })
        .Method("RemoveData", [](S& s, V data) { s.RemoveData(data); })
        .Method("RemoveDataAt", [](S& s, int index) { s.RemoveDataAt(index); })
        .Method("GetData", [](const S& s, UIScrollViewCell* cell) { return s.GetData(cell); })
        .Method("GetDataAt", [](const S& s, int index) { return s.GetDataAt(index); })
        .Method("JumpTo", [](S& s, int index, std::optional<float> interval) { s.JumpTo(index, interval.value_or(0)); })
        .Method("Clear", [](S& s, std::optional<bool> keepPosition) { s.Clear(keepPosition.value_or(false)); })
        .Method("Refresh", [](S& s) { s.Refresh(); })
        .Method("OnInitializePotentialDrag", [](S& s, PointerEventData& e) { s.OnInitializePotentialDrag(e); })
        .Method("OnBeginDrag", [](S& s, PointerEventData& e) { s.OnBeginDrag(e); })
        .Method("OnDrag", [](S& s, PointerEventData& e) { s.OnDrag(e); })
        .Method("OnEndDrag", [](S& s, PointerEventData& e) { s.OnEndDrag(e); })
        .Method("OnScroll", [](S& s, PointerEventData& e) { s.OnScroll(e); })
        .Field("onCellInit", &S::onCellInit)
        .Field("onCellClick", &S::onCellClick)
        .Field("onSnapCompleted", &S::onSnapCompleted)
        .Property("scrollPosition", &S::GetScrollPosition, &S::SetScrollPosition)
        .Property("scrollIndex", &S::GetScrollIndex)
        .Property("dataCount", &S::GetDataCount)
        .Property("isInAction", &S::IsInAction)
        .Property(
            "recycledContainer", [](S& s) { return s.GetRecycledContainer(); },
            [](S& s, UIScrollViewRecycledContainer* c) { s.SetRecycledContainer(c); });
    // Neither property has a setter, so scripts can follow the links to the list and the cell but
    // cannot rewire them. The cell class below names this one as its base and so offers both as
    // well.
    r.Class<UIScrollViewCellTrigger>("Orvia.UIScrollViewCellTrigger")
        .Base<Engine::Component>()
        .Property("scrollView", [](const UIScrollViewCellTrigger& t) { return t.GetScrollView(); })
        .Property("scrollViewCell", [](const UIScrollViewCellTrigger& t) { return t.GetScrollViewCell(); });
    // Only identifier is bound as a plain field; the indices and the active flag go through
    // getters, which keeps them under the control of C++.
    r.Class<UIScrollViewCell>("Orvia.UIScrollViewCell")
        .Base<UIScrollViewCellTrigger>()
        .Field("identifier", &UIScrollViewCell::identifier)
        .Property("dataIndex", [](const UIScrollViewCell& c) { return c.dataIndex; })
        .Property("cellIndex", [](const UIScrollViewCell& c) { return c.cellIndex; })
        .Property("active", [](const UIScrollViewCell& c) { return c.active; });
    // The size_t is cast so that Lua receives a plain int.
    r.Class<UIScrollViewRecycledContainer>("Orvia.UIScrollViewRecycledContainer")
        .Base<UIRecycledContainer>()
        .Property("recycledCount", [](const UIScrollViewRecycledContainer& c) { return int(c.GetRecycledCount()); });
}

} // namespace
} // namespace Orvia
