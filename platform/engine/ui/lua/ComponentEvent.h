#pragma once
// An event field of a component as scripts see it (button.onClick, toggle.onValueChanged):
// AddListener(f), RemoveListener(f), RemoveAllListeners(), Invoke(...) and the listener
// count. It holds the component by weak handle; once the component is destroyed every use is
// a script error naming the event.

#include "platform/engine/Delegate.h"
#include "platform/engine/Ref.h"
#include "platform/lua/LuaRegistrar.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace Engine
{

template <class C, class... A> class ComponentEvent
{
public:
    using Member = Event<A...> C::*;
    using Listener = Delegate<void(A...)>;

    ComponentEvent(C* owner, Member member, const char* name) : m_Owner(owner), m_Member(member), m_Name(name) {}

    void AddListener(Listener f) { Get().Add(std::move(f)); }
    void RemoveListener(Listener f) { Get().Remove(f); }
    void RemoveAllListeners() { Get().Clear(); }
    void Invoke(A... args) { Get().Invoke(args...); }
    size_t Count() { return Get().Count(); }

    // Registers the event class under `scriptName` and a read-only property `name` on C.
    template <class Builder>
    static void Register(LuaBind::LuaRegistrar& r, Builder& owner, const char* scriptName, const char* name,
                         Member member)
    {
        using Self = ComponentEvent;
        r.Class<Self>(scriptName)
            .Method("AddListener", &Self::AddListener)
            .Method("RemoveListener", &Self::RemoveListener)
            .Method("RemoveAllListeners", &Self::RemoveAllListeners)
            .Method("Invoke", &Self::Invoke)
            .Method("GetListenerCount", &Self::Count);
        owner.Property(name, [member, name](C& c) { return std::make_shared<Self>(&c, member, name); });
    }

private:
    Event<A...>& Get()
    {
        C* owner = m_Owner.Get();
        if (!owner)
            throw std::runtime_error(std::string("attempt to use ") + m_Name + " of a destroyed component");
        return owner->*m_Member;
    }

    Ref<C> m_Owner;
    Member m_Member;
    const char* m_Name;
};

} // namespace Engine
