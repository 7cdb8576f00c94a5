#pragma once
// The script members the grid and list views share, added to either view's class builder.

#include "orvia/ui/lists/UIRecyclerViewBase.h"
#include "platform/lua/LuaRegistrar.h"

namespace Orvia
{

// A member of the shared base as a member of the view, which the class builder wants.
template <class View, class V, class B> V View::*ViewMember(V B::*member) { return static_cast<V View::*>(member); }

template <class View> void RegisterRecyclerViewCommon(LuaBind::LuaClassBuilder<View>& c)
{
    c.Field("onCellCreate", ViewMember<View>(&View::onCellCreate))
        .Field("onCellUpdate", ViewMember<View>(&View::onCellUpdate))
        .Field("onCellRecycle", ViewMember<View>(&View::onCellRecycle))
        .Field("onCellClick", ViewMember<View>(&View::onCellClick))
        .Field("onCellLongClick", ViewMember<View>(&View::onCellLongClick))
        .Field("onCellRepeatClick", ViewMember<View>(&View::onCellRepeatClick))
        .Field("onSnappingCompleted", ViewMember<View>(&View::onSnappingCompleted))
        .Field("onScrollPositionChanged", ViewMember<View>(&View::onScrollPositionChanged))
        .Method("Refresh", [](View& v, bool keepVelocity) { v.Refresh(keepVelocity); })
        .Method("Refresh", [](View& v) { v.Refresh(false); })
        .Method("Clear", [](View& v, bool keepPosition) { v.Clear(keepPosition); })
        .Method("Clear", [](View& v) { v.Clear(false); })
        .Method("StopMovement", [](View& v) { v.StopMovement(); })
        .Property(
            "scrollPosition", [](const View& v) { return v.GetScrollPosition(); },
            [](View& v, double p) { v.SetScrollPosition(p); })
        .Property("refreshControl", [](const View& v) { return v.GetRefreshControl(); })
        .Property("isHorizontal", [](const View& v) { return v.IsHorizontal(); });
}

} // namespace Orvia
