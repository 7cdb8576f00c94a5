// Script name "Orvia.UIContext": ctx:Get(name), ctx:TryGet(name) (found, value), ctx:Set(name,
// value) and ctx:Remove(name) (both return the context, so calls chain), ctx:Contains(name), and
// UIContext.Get([table]) for a fresh context holding the table's pairs.

#include "orvia/ui/views/UIContext.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{
using LuaBind::LuaValue;
using Ptr = UIContext::Ptr;

LUABIND_REGISTER(RegisterUIContext)
{
    r.Class<UIContext>("Orvia.UIContext")
        .Static("Get", [](std::optional<LuaBind::LuaTable> table) { return UIContext::Get(table.value_or(nullptr)); })
        .Method("Get", [](UIContext& c, std::string name) { return c.Get(name); })
        .Method("TryGet", [](UIContext& c, std::string name,
                             LuaBind::Out<LuaValue>& value) { return c.TryGet(name, value.value); })
        .Method("Set",
                [](UIContext& c, std::string name, LuaValue value) {
                    c.Set(name, std::move(value));
                    return c.shared_from_this();
                })
        .Method("Remove",
                [](UIContext& c, std::string name) {
                    c.Remove(name);
                    return c.shared_from_this();
                })
        .Method("Contains", [](UIContext& c, std::string name) { return c.Contains(name); });
}

} // namespace
} // namespace Orvia
