#pragma once
// Registers host classes in a Lua state under dotted script names. The class table sits at its
// path ("Orvia.Assets" is field Assets of global table Orvia; "Orvia.Scheduler.Proxy" is field
// Proxy of the Orvia.Scheduler class table), holding static functions, static properties and
// events, constants, nested classes and enums. Instances are userdata whose metatable finds
// methods (through the base classes), properties and fields.
//
//   r.Class<Scheduler>("Orvia.Scheduler")
//       .Static("Timeout", &Scheduler::Timeout)             // several under one name: overloads
//       .StaticProperty("count", &Scheduler::Count)
//       .Event("onReload", OrviaHelper::onReload);          // Engine::Event<...>
//   r.Class<Proxy>("Orvia.Scheduler.Proxy").Method("Remove", &Proxy::Remove);
//   r.ValueType<Vector3>("Engine.Vector3").Constructor<float, float, float>()
//       .Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
//
// Classes derived from Engine::Object are engine objects (held by weak handle); ValueType<T>
// copies; any other class is held by std::shared_ptr.

#include "platform/engine/Delegate.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaCallback.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace LuaBind
{

template <class T> class LuaClassBuilder;

// Static events as scripts see them (Class.onX): Add, Remove and Clear, and assignment.
class EventOps
{
public:
    virtual ~EventOps() = default;
    virtual void Add(lua_State* L, int index) = 0;
    virtual void Remove(lua_State* L, int index) = 0;
    virtual void Assign(lua_State* L, int index) = 0;
    virtual void Clear() = 0;
    virtual size_t Count() const = 0;
    std::string name;
};

template <class... A> class EventOpsFor final : public EventOps
{
public:
    using Listener = Engine::Delegate<void(A...)>;
    explicit EventOpsFor(Engine::Event<A...>& event) : m_Event(event) {}
    void Add(lua_State* L, int index) override { m_Event.Add(Stack<Listener>::Get(L, index)); }
    void Remove(lua_State* L, int index) override { m_Event.Remove(Stack<Listener>::Get(L, index)); }
    void Assign(lua_State* L, int index) override { m_Event.Assign(Stack<Listener>::Get(L, index)); }
    void Clear() override { m_Event.Clear(); }
    size_t Count() const override { return m_Event.Count(); }

private:
    Engine::Event<A...>& m_Event;
};

class LuaRegistrar
{
public:
    explicit LuaRegistrar(lua_State* L);
    lua_State* L() const { return m_L; }

    template <class T> LuaClassBuilder<T> Class(std::string_view scriptName)
    {
        const Engine::Type* engineType = nullptr;
        ObjectKind kind = ObjectKind::Shared;
        if constexpr (std::is_base_of_v<Engine::Object, T>)
        {
            engineType = &T::StaticType();
            kind = ObjectKind::Engine;
        }
        return LuaClassBuilder<T>(*this, CreateClass(scriptName, TypeKey<T>(), kind, engineType));
    }

    template <class T> LuaClassBuilder<T> ValueType(std::string_view scriptName)
    {
        static_assert(std::is_copy_constructible_v<T>, "value types are copied");
        ClassInfo* info = CreateClass(scriptName, TypeKey<T>(), ObjectKind::Value, nullptr);
        info->valueSize = sizeof(T);
        info->valueAlign = alignof(T);
        info->copyValue = [](void* dst, const void* src) { new (dst) T(*static_cast<const T*>(src)); };
        if constexpr (!std::is_trivially_destructible_v<T>)
            info->destroyValue = [](void* p) { static_cast<T*>(p)->~T(); };
        if constexpr (std::equality_comparable<T>)
            info->equalValue = [](const void* a, const void* b) {
                return *static_cast<const T*>(a) == *static_cast<const T*>(b);
            };
        return LuaClassBuilder<T>(*this, info);
    }

    // A table of name -> integer at a dotted path.
    template <class E> void Enum(std::string_view path, std::initializer_list<std::pair<const char*, E>> values)
    {
        PushPath(path, true);
        FillEnum(values);
        lua_pop(m_L, 1);
    }

    // A free function at a dotted path ("OrviaHelper.Foo" or a global "foo").
    template <class F> void Function(std::string_view path, F f)
    {
        SetFunctionAt(path, Keep(Detail::MakeBinding(std::move(f))));
    }
    void RawFunction(std::string_view path, lua_CFunction f);

    // Building blocks for LuaClassBuilder.
    ClassInfo* CreateClass(std::string_view scriptName, const void* key, ObjectKind kind,
                           const Engine::Type* engineType);
    void AddFunction(ClassInfo* info, const char* name, Binding* binding, bool isStatic);
    void AddProperty(ClassInfo* info, const char* name, Binding* getter, Binding* setter, bool isStatic);
    void AddEvent(ClassInfo* info, const char* name, std::unique_ptr<EventOps> ops);
    void SetConstructor(ClassInfo* info, Binding* binding);
    void SetBase(ClassInfo* info, const void* baseKey, void* (*upcast)(void*));
    void SetConstant(ClassInfo* info, const char* name); // value on top of the stack
    void PushClassTable(ClassInfo* info);
    Binding* Keep(std::unique_ptr<Binding> binding);

    // Pushes the table at a dotted path from the globals, creating missing tables when asked
    // (nil when not). A part that holds something other than a table is an error.
    void PushPath(std::string_view path, bool create);

    template <class E> void FillEnum(std::initializer_list<std::pair<const char*, E>> values)
    {
        for (const auto& [name, value] : values)
        {
            Stack<E>::Push(m_L, value);
            lua_setfield(m_L, -2, name);
        }
    }

private:
    void SetFunctionAt(std::string_view path, Binding* binding);
    void Link(ClassInfo* derived, ClassInfo* base);
    void UpdateInstanceIndex(ClassInfo* info);

    lua_State* m_L;
    LuaContext* m_Ctx;
};

template <class T> class LuaClassBuilder
{
public:
    LuaClassBuilder(LuaRegistrar& r, ClassInfo* info) : m_R(r), m_Info(info) {}

    ClassInfo* Info() const { return m_Info; }

    template <class B> LuaClassBuilder& Base()
    {
        static_assert(std::is_base_of_v<B, T>, "not a base class");
        m_R.SetBase(m_Info, TypeKey<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

    template <class F> LuaClassBuilder& Static(const char* name, F f)
    {
        m_R.AddFunction(m_Info, name, m_R.Keep(Detail::MakeBinding(std::move(f))), true);
        return *this;
    }
    // A member function, or any callable whose first parameter is the object (T&, const T&, T*).
    template <class F> LuaClassBuilder& Method(const char* name, F f)
    {
        if constexpr (std::is_member_function_pointer_v<F>)
            m_R.AddFunction(m_Info, name, m_R.Keep(Detail::MakeBinding(Detail::MemberCallable<T>(f))), false);
        else
            m_R.AddFunction(m_Info, name, m_R.Keep(Detail::MakeBinding(std::move(f))), false);
        return *this;
    }
    LuaClassBuilder& RawStatic(const char* name, lua_CFunction f)
    {
        m_R.AddFunction(m_Info, name, m_R.Keep(std::make_unique<RawBinding>(f)), true);
        return *this;
    }
    LuaClassBuilder& RawMethod(const char* name, lua_CFunction f)
    {
        m_R.AddFunction(m_Info, name, m_R.Keep(std::make_unique<RawBinding>(f)), false);
        return *this;
    }

    // Getter: member function or callable taking the object; setter likewise with the value
    // (nullptr for read-only).
    template <class G, class S = std::nullptr_t>
    LuaClassBuilder& Property(const char* name, G getter, S setter = nullptr)
    {
        m_R.AddProperty(m_Info, name, MakeMember(getter), MakeMember(setter), false);
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    LuaClassBuilder& StaticProperty(const char* name, G getter, S setter = nullptr)
    {
        Binding* set = nullptr;
        if constexpr (!std::is_null_pointer_v<S>)
            set = m_R.Keep(Detail::MakeBinding(std::move(setter)));
        m_R.AddProperty(m_Info, name, m_R.Keep(Detail::MakeBinding(std::move(getter))), set, true);
        return *this;
    }
    template <class V> LuaClassBuilder& Field(const char* name, V T::*member, bool writable = true)
    {
        Binding* get = m_R.Keep(Detail::MakeBinding([member](const T& self) -> V { return self.*member; }));
        Binding* set =
            writable ? m_R.Keep(Detail::MakeBinding([member](T& self, V v) { self.*member = std::move(v); })) : nullptr;
        m_R.AddProperty(m_Info, name, get, set, false);
        return *this;
    }
    template <class V> LuaClassBuilder& StaticField(const char* name, V* variable, bool writable = true)
    {
        Binding* get = m_R.Keep(Detail::MakeBinding([variable]() -> V { return *variable; }));
        Binding* set =
            writable ? m_R.Keep(Detail::MakeBinding([variable](V v) { *variable = std::move(v); })) : nullptr;
        m_R.AddProperty(m_Info, name, get, set, true);
        return *this;
    }
    template <class V> LuaClassBuilder& Constant(const char* name, const V& value)
    {
        Stack<V>::Push(m_R.L(), value);
        m_R.SetConstant(m_Info, name);
        return *this;
    }
    template <class... A> LuaClassBuilder& Event(const char* name, Engine::Event<A...>& event)
    {
        m_R.AddEvent(m_Info, name, std::make_unique<EventOpsFor<A...>>(event));
        return *this;
    }
    // An enum table nested in the class table (Class.Phase.Running).
    template <class E> LuaClassBuilder& Enum(const char* name, std::initializer_list<std::pair<const char*, E>> values)
    {
        m_R.PushClassTable(m_Info);
        lua_newtable(m_R.L());
        m_R.FillEnum(values);
        lua_setfield(m_R.L(), -2, name);
        lua_pop(m_R.L(), 1);
        return *this;
    }
    // Class(...) and Class.New(...): value types are made by value, others as shared objects.
    template <class... A> LuaClassBuilder& Constructor()
    {
        if constexpr (std::is_base_of_v<Engine::Object, T>)
            static_assert(sizeof(T) == 0, "engine objects are made through the engine");
        else if (m_Info->kind == ObjectKind::Value)
            return Constructor([](A... a) { return T(std::forward<A>(a)...); });
        else
            return Constructor([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
        return *this;
    }
    template <class F> LuaClassBuilder& Constructor(F factory)
    {
        m_R.SetConstructor(m_Info, m_R.Keep(Detail::MakeBinding(std::move(factory))));
        return *this;
    }

private:
    template <class F> Binding* MakeMember(F f)
    {
        if constexpr (std::is_null_pointer_v<F>)
            return nullptr;
        else if constexpr (std::is_member_function_pointer_v<F>)
            return m_R.Keep(Detail::MakeBinding(Detail::MemberCallable<T>(f)));
        else
            return m_R.Keep(Detail::MakeBinding(std::move(f)));
    }

    LuaRegistrar& m_R;
    ClassInfo* m_Info;
};

} // namespace LuaBind
