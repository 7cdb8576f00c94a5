#pragma once
// Callbacks with identity. The scheduler names a task by its action and events remove listeners
// by value, so a callback must compare equal to another built from the same source: the same
// member function on the same object, or the same script function (the Lua binding layer keeps
// one target per function). A callback built from a plain lambda is equal only to its copies.

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine
{

template <class Sig> class Delegate;

template <class R, class... Args> class Delegate<R(Args...)>
{
public:
    // What a delegate calls. Targets are shared between copies, so copying a delegate never
    // allocates; equality is the target's own (pointer identity unless overridden).
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual R Invoke(Args... args) = 0;
        virtual bool Equals(const Target& other) const { return this == &other; }
        virtual size_t Hash() const { return std::hash<const void*>()(this); }
    };

    Delegate() = default;
    Delegate(std::nullptr_t) {}
    explicit Delegate(std::shared_ptr<Target> target) : m_Target(std::move(target)) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) Delegate(F&& f)
        : m_Target(std::make_shared<FunctorTarget<std::decay_t<F>>>(std::forward<F>(f)))
    {
    }

    // A member function bound to an object; equal to every other delegate of the same pair.
    template <class T> static Delegate Member(T* object, R (T::*method)(Args...))
    {
        return Delegate(std::make_shared<MemberTarget<T>>(object, method));
    }

    explicit operator bool() const { return m_Target != nullptr; }

    R operator()(Args... args) const { return m_Target->Invoke(std::forward<Args>(args)...); }

    friend bool operator==(const Delegate& a, const Delegate& b)
    {
        if (a.m_Target == b.m_Target)
            return true;
        if (!a.m_Target || !b.m_Target)
            return false;
        return a.m_Target->Equals(*b.m_Target);
    }

    size_t Hash() const { return m_Target ? m_Target->Hash() : 0; }
    const std::shared_ptr<Target>& GetTarget() const { return m_Target; }
    void Reset() { m_Target.reset(); }

private:
    template <class F> class FunctorTarget final : public Target
    {
    public:
        template <class G> explicit FunctorTarget(G&& f) : m_F(std::forward<G>(f)) {}
        R Invoke(Args... args) override { return std::invoke(m_F, std::forward<Args>(args)...); }

    private:
        F m_F;
    };

    template <class T> class MemberTarget final : public Target
    {
    public:
        MemberTarget(T* object, R (T::*method)(Args...)) : m_Object(object), m_Method(method) {}
        R Invoke(Args... args) override { return (m_Object->*m_Method)(std::forward<Args>(args)...); }
        bool Equals(const Target& other) const override
        {
            auto* o = dynamic_cast<const MemberTarget*>(&other);
            return o && o->m_Object == m_Object && o->m_Method == m_Method;
        }
        size_t Hash() const override
        {
            unsigned char bytes[sizeof(m_Method)];
            std::memcpy(bytes, &m_Method, sizeof(m_Method));
            size_t h = std::hash<const void*>()(m_Object);
            for (unsigned char b : bytes)
                h = h * 31 + b;
            return h;
        }

    private:
        T* m_Object;
        R (T::*m_Method)(Args...);
    };

    std::shared_ptr<Target> m_Target;
};

using Action = Delegate<void()>;

// A multicast event: listeners run in the order they were added. Removing takes away the last
// listener equal to the one given. Listeners may add or remove listeners while the event runs;
// the running invocation sees the list as it was when it started.
template <class... Args> class Event
{
public:
    using Listener = Delegate<void(Args...)>;

    void Add(Listener listener)
    {
        if (listener)
            m_Listeners.push_back(std::move(listener));
    }
    void Remove(const Listener& listener)
    {
        for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
        {
            if (*it == listener)
            {
                m_Listeners.erase(std::next(it).base());
                return;
            }
        }
    }
    // Replaces every listener (a script's `event = f`); an empty listener clears the event.
    void Assign(Listener listener)
    {
        m_Listeners.clear();
        Add(std::move(listener));
    }
    void Clear() { m_Listeners.clear(); }
    bool HasListeners() const { return !m_Listeners.empty(); }
    size_t Count() const { return m_Listeners.size(); }

    void Invoke(Args... args) const
    {
        size_t count = m_Listeners.size();
        if (count == 0)
            return;
        // Most events have a handful of listeners and fire every frame: their snapshot lives on
        // the stack, so firing allocates nothing. The copies keep each target alive even if a
        // listener removes it meanwhile.
        if (count <= kInlineSnapshot)
        {
            std::array<Listener, kInlineSnapshot> snapshot;
            std::copy(m_Listeners.begin(), m_Listeners.end(), snapshot.begin());
            for (size_t i = 0; i < count; ++i)
                snapshot[i](args...);
            return;
        }
        auto snapshot = m_Listeners;
        for (auto& l : snapshot)
            l(args...);
    }

private:
    static constexpr size_t kInlineSnapshot = 4;
    std::vector<Listener> m_Listeners;
};

} // namespace Engine

template <class Sig> struct std::hash<Engine::Delegate<Sig>>
{
    size_t operator()(const Engine::Delegate<Sig>& d) const { return d.Hash(); }
};
