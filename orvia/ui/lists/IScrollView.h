#pragma once
// What the grid and list views share towards their cells and the pull-to-refresh control: cell
// clicks and long clicks, the refresh gap, and the adapter's scroll-position information
// (orientation, viewport, the content's insets from the viewport's edges, sizes, and an event
// for every change of position).
//
// Scripts see an IScrollView as the view component itself (the conversion below), so that a
// delegate's `table` argument is the same object as the script's list.

#include "orvia/ui/lists/UIRefreshControl.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/SceneObject.h"
#include "platform/lua/LuaStack.h"
#include "platform/recycler/ListAdapter.h"

#include <cstdint>

namespace Orvia
{

class UIRecyclableCell;
class IScrollView;

// The delegates both views raise; `table` is the view.
using OnScrollViewCellEvent =
    Engine::Delegate<void(IScrollView* table, UIRecyclableCell* cell, int32_t categoryIndex, int32_t dataIndex)>;
using OnScrollViewCellClickEvent = Engine::Delegate<void(
    IScrollView* table, UIRecyclableCell* cell, Engine::SceneObject* target, int32_t categoryIndex, int32_t dataIndex)>;
using OnScrollViewCellRepeatClickEvent =
    Engine::Delegate<void(IScrollView* table, UIRecyclableCell* cell, Engine::SceneObject* target,
                          int32_t categoryIndex, int32_t dataIndex, int32_t repeatCount)>;
using OnSnappingCompleted = Engine::Delegate<void(IScrollView* table, int32_t categoryIndex, int32_t dataIndex)>;
using OnScrollPositionChanged = Engine::Delegate<void(IScrollView* table, double val)>;

class IScrollView
{
public:
    virtual ~IScrollView() = default;

    virtual void OnCellClick(UIRecyclableCell* cell, Engine::SceneObject* go) = 0;
    virtual void OnCellLongClick(UIRecyclableCell* cell, Engine::SceneObject* go, int32_t repeatCount) = 0;
    virtual void OnBeginRefreshing(UIRefreshControl::Direction dir, float distance) = 0;
    virtual void OnEndRefreshing() = 0;

    // The view component and the adapter it is.
    virtual Recycler::ListAdapter& GetAdapter() = 0;
    Engine::Component* GetViewComponent() { return &GetAdapter(); }

    // Raised after every change of the scroll position, with the adapter's normalized position.
    Engine::Event<double> scrollPositionChanged;

    bool IsHorizontal() { return GetAdapter().IsHorizontal(); }
    Engine::RectangleTransform* GetViewport() { return GetAdapter().GetViewport(); }
    double GetContentStartInset() { return GetAdapter().GetContentStartInset(); }
    double GetContentEndInset() { return GetAdapter().GetContentEndInset(); }
    double GetContentSize() { return GetAdapter().GetContentSize(); }
    double GetViewportSize() { return GetAdapter().GetViewportSize(); }
    Engine::RectangleTransform::Edge GetStartEdge()
    {
        return IsHorizontal() ? Engine::RectangleTransform::Edge::Left : Engine::RectangleTransform::Edge::Top;
    }
    Engine::RectangleTransform::Edge GetEndEdge()
    {
        return IsHorizontal() ? Engine::RectangleTransform::Edge::Right : Engine::RectangleTransform::Edge::Bottom;
    }
};

} // namespace Orvia

template <> struct LuaBind::Stack<Orvia::IScrollView*> : LuaBind::BuiltinStack
{
    static void Push(lua_State* L, Orvia::IScrollView* view)
    {
        Stack<Engine::Component*>::Push(L, view ? view->GetViewComponent() : nullptr);
    }
    static Orvia::IScrollView* Get(lua_State* L, int index)
    {
        Engine::Component* c = Stack<Engine::Component*>::Get(L, index);
        auto* view = dynamic_cast<Orvia::IScrollView*>(c);
        if (c && !view)
            throw LuaBind::LuaArgumentError(index, "expected a grid or list view");
        return view;
    }
    static int Score(lua_State* L, int index) { return Stack<Engine::Component*>::Score(L, index); }
};
