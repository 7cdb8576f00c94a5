// The lists' cell events reach the view whose component collection lists them: a table view's
// onCellInit, onSelected and onCellClick; a list view's onCellUpdate and onCellClick; a grid
// view's, and its group cells' onCellGroupUpdate and onCellGroupClick. A delegate already set
// keeps running first; a script that assigns one later replaces the view's wiring too.

// First: a view holds its root by handle, which needs the complete type.
#include "orvia/ui/views/UIViewRoot.h"

#include "orvia/ui/lists/UIGridView.h"
#include "orvia/ui/lists/UIListView.h"
#include "orvia/ui/lists/UITableView.h"
#include "orvia/ui/views/UIView.h"

#include <memory>
#include <utility>

namespace Orvia
{
namespace
{

// Replaces `slot` with a delegate that runs what it held, then `then` with the same arguments.
template <class R, class... A, class F> void Chain(Engine::Delegate<R(A...)>& slot, F then)
{
    Engine::Delegate<R(A...)> before = slot;
    slot = Engine::Delegate<R(A...)>([before, then](A... args) {
        if (before)
            before(args...);
        then(args...);
    });
}

template <class View> void BindRecyclerView(const std::shared_ptr<UIView>& view, View& list, bool groups)
{
    std::weak_ptr<UIView> weak = view;
    Engine::Ref<Engine::Component> self(&list);
    auto update = [weak, self](IScrollView*, UIRecyclableCell* cell, int32_t category, int32_t index) {
        if (auto v = weak.lock(); v && self)
            v->OnScrollViewCellUpdate(self.Get(), cell, category, index);
    };
    auto click = [weak, self](IScrollView*, UIRecyclableCell* cell, Engine::SceneObject* target, int32_t category,
                              int32_t index) {
        if (auto v = weak.lock(); v && self)
            v->OnScrollViewCellClick(self.Get(), cell, target, category, index);
    };
    Chain(list.onCellUpdate, update);
    Chain(list.onCellClick, click);
    if constexpr (requires { list.onCellGroupUpdate; })
    {
        if (groups)
        {
            Chain(list.onCellGroupUpdate, update);
            Chain(list.onCellGroupClick, click);
        }
    }
}

const bool s_Bound = [] {
    UIView::RegisterEventBinder(UITableView::StaticType(), [](const std::shared_ptr<UIView>& view,
                                                              Engine::Component& control) {
        auto& table = static_cast<UITableView&>(control);
        std::weak_ptr<UIView> weak = view;
        Engine::Ref<Engine::Component> self(&table);
        Chain(table.onCellInit, [weak, self](UITableView*, UITableViewCell* cell, UITableView::Value data) {
            if (auto v = weak.lock(); v && self)
                v->OnTableViewCellInit(self.Get(), cell, data);
        });
        Chain(table.onSelected, [weak, self](UITableView*, UITableView::Value data) {
            if (auto v = weak.lock(); v && self)
                v->OnTableViewSelected(self.Get(), data);
        });
        Chain(table.onCellClick,
              [weak, self](UITableView*, UITableViewCell* cell, Engine::SceneObject* target, UITableView::Value data) {
                  if (auto v = weak.lock(); v && self)
                      v->OnTableViewCellClick(self.Get(), cell, target, data);
              });
    });
    UIView::RegisterEventBinder(UIListView::StaticType(),
                                [](const std::shared_ptr<UIView>& view, Engine::Component& control) {
                                    BindRecyclerView(view, static_cast<UIListView&>(control), false);
                                });
    UIView::RegisterEventBinder(UIGridView::StaticType(),
                                [](const std::shared_ptr<UIView>& view, Engine::Component& control) {
                                    BindRecyclerView(view, static_cast<UIGridView&>(control), true);
                                });
    return true;
}();

} // namespace
} // namespace Orvia
