// Script name "Orvia.UIRefreshControl": EndRefreshing, the four pull events, whether a refresh
// runs, and the enum "Orvia.UIRefreshControl.Direction".

#include "orvia/ui/lists/UIRefreshControl.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIRefreshControl)
{
    using R = UIRefreshControl;
    r.Class<R>("Orvia.UIRefreshControl")
        .Base<Engine::Component>()
        .Enum<int>("Direction", {{"None", int(R::Direction::None)},
                                 {"PullDown", int(R::Direction::PullDown)},
                                 {"PullUp", int(R::Direction::PullUp)}})
        .Method("EndRefreshing", &R::EndRefreshing)
        .Field("onPullStart", &R::onPullStart)
        .Field("onPullEnd", &R::onPullEnd)
        .Field("onPullRefresh", &R::onPullRefresh)
        .Field("onPullUpdate", &R::onPullUpdate)
        .Property("isRefreshing", &R::IsRefreshing);
}

} // namespace
} // namespace Orvia
