// Script name "Orvia.UIViewStack": Push(path), Push(name, path), Push(name, path, transform),
// Clear(), Preload(), selectedIndex and selectedName (read and write), selectedValue (read), and
// onValueChanged (assigning a function replaces every handler, a view's binding included).

#include "orvia/ui/views/UIViewStack.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaCallback.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{
using V = UIViewStack;

// Page positions are zero-based in scripts as well, unlike Lua's own sequences: with a count of 3,
// the valid selections are 0 to 2, and -1 shows none.
LUABIND_REGISTER(RegisterUIViewStack)
{
    // The three Push forms differ in their number of arguments, and a lone string is the path, not
    // the name. Writing selectedIndex goes through the clamping setter, so it can read back
    // differently: 9 with 3 pages reads back as 2.
    auto stack = r.Class<V>("Orvia.UIViewStack")
                     .Base<Engine::Component>()
                     .Method("Push", [](V& s, std::string path) { s.Push(path); })
                     .Method("Push", [](V& s, std::string name, std::string path) { s.Push(name, path); })
                     .Method("Push", [](V& s, std::string name, std::string path,
                                        Engine::Transform* t) { s.Push(name, path, t); })
                     .Method("Clear", &V::Clear)
                     .Method("Preload", &V::Preload)
                     .Property("count", [](const V& s) { return int(s.GetViews().size()); })
                     .Property("selectedIndex", &V::GetSelectedIndex, &V::SetSelectedIndex)
                     .Property(
                         "selectedName",
                         [](const V& s) -> std::optional<std::string> {
                             // No selection reads as nil, which lets a script tell it apart from a
                             // selected page whose name is empty. In the other direction nil is
                             // passed on as an empty name.
                             if (s.GetSelectedIndex() < 0)
                                 return std::nullopt;
                             return s.GetSelectedName();
                         },
                         [](V& s, std::optional<std::string> name) { s.SetSelectedName(name.value_or("")); })
                     .Property("selectedValue", &V::GetSelectedValue);
    using E = Engine::ComponentEvent<V, int32_t>;
    // Registers the wrapper type that reading onValueChanged returns, so scripts can call these
    // methods on the result.
    r.Class<E>("Orvia.UIViewStackEvent")
        .Method("AddListener", &E::AddListener)
        .Method("RemoveListener", &E::RemoveListener)
        .Method("RemoveAllListeners", &E::RemoveAllListeners)
        .Method("Invoke", &E::Invoke)
        .Method("GetListenerCount", &E::Count);
    // Each read builds a new wrapper around the same stack and event member. Two reads are
    // therefore separate objects, yet a listener added through one is raised by the same event as
    // the other.
    stack.Property(
        "onValueChanged", [](V& s) { return std::make_shared<E>(&s, &V::onValueChanged, "onValueChanged"); },
        [](V& s, Engine::Delegate<void(int32_t)> f) { s.onValueChanged.Assign(std::move(f)); });
}

} // namespace
} // namespace Orvia
