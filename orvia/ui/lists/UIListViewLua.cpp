// Script name "Orvia.UIListView": items with optional template identifiers, cell lookups,
// scrolling, the count and the cell delegates.

#include "orvia/ui/lists/UIListView.h"
#include "orvia/ui/lists/UIRecyclerViewBaseLua.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// Binds the list's script names. Overloaded names and those with default arguments go through
// lambdas, each fixing one argument list; RemoveOne, RemoveRange and the lookups have a single
// signature and use member pointers.
LUABIND_REGISTER(RegisterUIListView)
{
    using L = UIListView;
    using Engine::Action;
    using Id = const std::string&;
    auto list = r.Class<L>("Orvia.UIListView").Base<Engine::Component>();
    // Puts the members shared with the grid view on this entry before the list's own are added.
    RegisterRecyclerViewCommon(list);
    // The ScrollTo form with offset and pivot but no callback passes nullptr for onDone. The
    // dataCount property at the end reads the count of the last rebuild: after AddRange(3) on an
    // empty list it stays 0 until the list has rebuilt.
    list.Method("AddOne", [](L& l) { l.AddOne(); })
        .Method("AddOne", [](L& l, Id ident) { l.AddOne(ident); })
        .Method("AddRange", [](L& l, int32_t n) { l.AddRange(n); })
        .Method("AddRange", [](L& l, int32_t n, Id ident) { l.AddRange(n, ident); })
        .Method("InsertOne", [](L& l, int32_t i) { l.InsertOne(i); })
        .Method("InsertOne", [](L& l, int32_t i, Id ident) { l.InsertOne(i, ident); })
        .Method("InsertRange", [](L& l, int32_t i, int32_t n) { l.InsertRange(i, n); })
        .Method("InsertRange", [](L& l, int32_t i, int32_t n, Id ident) { l.InsertRange(i, n, ident); })
        .Method("RemoveOne", &L::RemoveOne)
        .Method("RemoveRange", &L::RemoveRange)
        .Method("GetCellByIndex", &L::GetCellByIndex)
        .Method("GetIndexByCell", &L::GetIndexByCell)
        .Method("JumpTo", [](L& l, int32_t d) { l.JumpTo(d); })
        .Method("JumpTo", [](L& l, int32_t d, float offset, float pivot) { l.JumpTo(d, offset, pivot); })
        .Method("ScrollTo", [](L& l, int32_t d, float duration) { l.ScrollTo(d, duration); })
        .Method("ScrollTo",
                [](L& l, int32_t d, float duration, Action onDone) { l.ScrollTo(d, duration, std::move(onDone)); })
        .Method("ScrollTo", [](L& l, int32_t d, float duration, float offset,
                               float pivot) { l.ScrollTo(d, duration, nullptr, offset, pivot); })
        .Method("ScrollTo", [](L& l, int32_t d, float duration, Action onDone, float offset,
                               float pivot) { l.ScrollTo(d, duration, std::move(onDone), offset, pivot); })
        .Property("dataCount", &L::GetDataCount);
}

} // namespace
} // namespace Orvia
