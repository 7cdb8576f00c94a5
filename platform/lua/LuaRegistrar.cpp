/*
 * Builds the Lua side of registered classes: a class table for statics and construction, and a
 * metatable for instances. Methods sit in plain tables as closures, while properties sit in getter
 * and setter tables as light userdata pointing to a Binding, which the index metamethods find and
 * call through LuaGuard. CreateClass makes the tables, the Add functions fill them, and Link
 * chains a class's instance tables to its base's, whichever of the two was registered first. The
 * raw ClassInfo and Binding pointers held by Lua stay valid because the context owns those
 * objects.
 */
#include "platform/lua/LuaRegistrar.h"

#include <cstring>

namespace LuaBind
{
namespace
{

// luaL_ref pops the table it stores, so the stack ends as it began.
void NewRef(lua_State* L, int& ref)
{
    lua_newtable(L);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Instance __index when the class has properties or a base: methods first, then getters.
int InstanceIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    // lua_gettable follows the __index chain set up by Link, so inherited methods are found here,
    // and they win over any getter of the same name.
    lua_gettable(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (lua_type(L, -1) != LUA_TLIGHTUSERDATA)
        return 0;
    auto* getter = static_cast<Binding*>(lua_touserdata(L, -1));
    // Drops the key and the lookup result: the getter expects the object alone at index 1.
    lua_settop(L, 1);
    return LuaGuard::Call(L, getter->name.c_str(), [&] { return getter->Call(L); });
}

int InstanceNewIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
    {
        auto* setter = static_cast<Binding*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        // Removing the key leaves the object at 1 and the new value at 2 for the setter.
        lua_remove(L, 2);
        // Multiplying by zero still runs the setter but reports no results to Lua.
        return LuaGuard::Call(L, setter->name.c_str(), [&] { return setter->Call(L) * 0; });
    }
    lua_pop(L, 1);
    auto* info = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    // Reached only when no setter exists, so a getter under this name means a read-only property,
    // and its absence an unknown field.
    bool readOnly = !lua_isnil(L, -1);
    const char* key = lua_tostring(L, 2);
    return luaL_error(L, readOnly ? "%s.%s is read-only" : "%s has no field '%s' to set", info->name.c_str(),
                      key ? key : "?");
}

// Runs only for names missing from the class table itself. Static getters are looked up raw and
// are not chained to a base, so static properties are not inherited; instance methods are.
int StaticIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
    {
        auto* getter = static_cast<Binding*>(lua_touserdata(L, -1));
        lua_settop(L, 0);
        return LuaGuard::Call(L, getter->name.c_str(), [&] { return getter->Call(L); });
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2)); // instance methods are reachable as Class.Method(obj, ...)
    return 1;
}

int StaticNewIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
    {
        auto* setter = static_cast<Binding*>(lua_touserdata(L, -1));
        lua_settop(L, 3);
        // Table, key and value become just the value at index 1, since a static setter takes no
        // object.
        lua_remove(L, 1);
        lua_remove(L, 1);
        return LuaGuard::Call(L, setter->name.c_str(), [&] { return setter->Call(L) * 0; });
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    // A static getter without a setter marks the name as read-only; without this check the write
    // below would add a plain field that hides the property.
    lua_rawget(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1))
    {
        auto* info = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
        const char* key = lua_tostring(L, 2);
        return luaL_error(L, "%s.%s is read-only", info->name.c_str(), key ? key : "?");
    }
    lua_pop(L, 1);
    luaL_checktype(L, 1, LUA_TTABLE); // the metamethod may be called by hand
    lua_settop(L, 3);
    lua_rawset(L, 1); // scripts may add their own functions to a class table
    return 0;
}

int CallConstructor(lua_State* L)
{
    auto* info = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!info->constructor)
        return luaL_error(L, "%s cannot be made from scripts", info->name.c_str());
    // Lua passes the called table as the first argument; removing it gives the constructor the
    // same arguments as Class.New(...).
    if (lua_gettop(L) > 0)
        lua_remove(L, 1); // the class table
    Binding* ctor = info->constructor;
    return LuaGuard::Call(L, ctor->name.c_str(), [&] { return ctor->Call(L); });
}

// Lua frees the userdata's memory but knows nothing of the C++ members inside, so the shared owner
// or the stored value is destroyed here. An Engine box holds only a weak handle and needs nothing.
int CollectBox(lua_State* L)
{
    ObjectBox* box = ObjectBox::From(L, 1);
    if (!box)
        return 0;
    if (box->kind == ObjectKind::Shared)
        static_cast<SharedBox*>(box)->~SharedBox();
    else if (box->kind == ObjectKind::Value && box->cls->destroyValue)
        box->cls->destroyValue(box->ptr);
    // ObjectBox::From rejects the userdata from now on, so a repeated __gc returns early.
    box->magic = 0;
    return 0;
}

int BoxToString(lua_State* L)
{
    ObjectBox* box = ObjectBox::From(L, 1);
    if (!box)
        return luaL_tolstring(L, 1, nullptr), 1;
    if (box->kind == ObjectKind::Engine)
    {
        if (Engine::Object* o = box->EngineObject())
            lua_pushfstring(L, "%s: %s", box->cls->name.c_str(), o->GetName().c_str());
        else
            lua_pushfstring(L, "%s: destroyed", box->cls->name.c_str());
    }
    else
    {
        lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), box->ptr);
    }
    return 1;
}

// Lua settles the case of one and the same userdata before calling __eq, so this compares two
// different boxes. Values need the same class and an equalValue operation, and without one they
// are unequal; engine objects compare by handle, so destroyed ones can still be compared.
int BoxEqual(lua_State* L)
{
    ObjectBox* a = ObjectBox::From(L, 1);
    ObjectBox* b = ObjectBox::From(L, 2);
    bool same = false;
    if (a && b && a->kind == b->kind)
    {
        if (a->kind == ObjectKind::Value)
            same = a->cls == b->cls && a->cls->equalValue && a->cls->equalValue(a->ptr, b->ptr);
        else if (a->kind == ObjectKind::Engine)
            same = a->id == b->id;
        else
            same = a->ptr == b->ptr;
    }
    lua_pushboolean(L, same);
    return 1;
}

// Event proxies: Class.onX gives one; :Add(f), :Remove(f), :Clear(), :Count().
constexpr const char* kEventMeta = "LuaBind.Event";

// Raises a Lua error for anything but an event userdata. The userdata holds a pointer to the
// EventOps, not the object itself, hence the extra dereference.
EventOps* CheckEvent(lua_State* L) { return *static_cast<EventOps**>(luaL_checkudata(L, 1, kEventMeta)); }

int EventAdd(lua_State* L)
{
    EventOps* ops = CheckEvent(L);
    // The comma expression discards what Add gives and returns 0, the number of Lua results.
    return LuaGuard::Call(L, ops->name.c_str(), [&] { return ops->Add(L, 2), 0; });
}
int EventRemove(lua_State* L)
{
    EventOps* ops = CheckEvent(L);
    return LuaGuard::Call(L, ops->name.c_str(), [&] { return ops->Remove(L, 2), 0; });
}
int EventClear(lua_State* L)
{
    CheckEvent(L)->Clear();
    return 0;
}
int EventCount(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(CheckEvent(L)->Count()));
    return 1;
}
int EventToString(lua_State* L)
{
    lua_pushfstring(L, "event %s", CheckEvent(L)->name.c_str());
    return 1;
}

// Owns the EventOps and makes a new userdata with a bare pointer to it on each read. The userdata
// needs no __gc, because the operations live as long as this binding, which the context keeps.
class EventGetBinding final : public Binding
{
public:
    explicit EventGetBinding(std::unique_ptr<EventOps> ops) : m_Ops(std::move(ops)) {}
    int Call(lua_State* L) override
    {
        *static_cast<EventOps**>(lua_newuserdata(L, sizeof(EventOps*))) = m_Ops.get();
        // The metatable is pushed either way, but it is filled only on the first call in a state.
        if (luaL_newmetatable(L, kEventMeta))
        {
            const luaL_Reg methods[] = {{"Add", &EventAdd},
                                        {"Remove", &EventRemove},
                                        {"Clear", &EventClear},
                                        {"Count", &EventCount},
                                        {nullptr, nullptr}};
            luaL_newlib(L, methods);
            lua_setfield(L, -2, "__index");
            lua_pushcfunction(L, &EventToString);
            lua_setfield(L, -2, "__tostring");
        }
        lua_setmetatable(L, -2);
        return 1;
    }
    int Score(lua_State*, int) const override { return 0; }
    EventOps* Ops() const { return m_Ops.get(); }

private:
    std::unique_ptr<EventOps> m_Ops;
};

class EventSetBinding final : public Binding
{
public:
    explicit EventSetBinding(EventOps* ops) : m_Ops(ops) {}
    int Call(lua_State* L) override
    {
        // StaticNewIndex has already removed the class table and the key, so the assigned value is
        // at index 1.
        m_Ops->Assign(L, 1);
        return 0;
    }
    int Score(lua_State*, int) const override { return 0; }

private:
    EventOps* m_Ops;
};

// "A.B.C" gives "A.B" and "C"; "print" gives an empty parent and "print". Both parts are views
// into path, so they are valid only as long as its text and need not end in a null.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return {{}, path};
    return {path.substr(0, dot), path.substr(dot + 1)};
}

} // namespace

LuaRegistrar::LuaRegistrar(lua_State* L) : m_L(L), m_Ctx(LuaContext::From(L)) {}

Binding* LuaRegistrar::Keep(std::unique_ptr<Binding> binding) { return m_Ctx->Keep(std::move(binding)); }

// Walks the path from the global table and leaves exactly one value on the stack: the table found
// or made, or nil when a part is missing and create is false. An empty path gives the global
// table. When it throws, it has first removed what it pushed.
void LuaRegistrar::PushPath(std::string_view path, bool create)
{
    lua_State* L = m_L;
    lua_pushglobaltable(L);
    size_t start = 0;
    while (start <= path.size() && !path.empty())
    {
        size_t dot = path.find('.', start);
        std::string_view part =
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        // Raw access keeps a class table on the path from running its StaticIndex or
        // StaticNewIndex metamethods.
        lua_rawget(L, -2);
        if (lua_isnil(L, -1))
        {
            lua_pop(L, 1);
            if (!create)
            {
                lua_pop(L, 1);
                lua_pushnil(L);
                return;
            }
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack holds parent, new table, key and a copy of the new table, so -4 is the
            // parent; the table itself stays on top for the next step.
            lua_rawset(L, -4);
        }
        else if (!lua_istable(L, -1))
        {
            std::string type = luaL_typename(L, -1);
            lua_pop(L, 2);
            // Names the path up to the offending part: for "A.B.C" with a number in A.B, the
            // message speaks of 'A.B'.
            throw std::runtime_error("'" + std::string(path.substr(0, dot)) + "' holds a " + type + ", not a table");
        }
        // Removes the parent, so only the current table is carried into the next round.
        lua_remove(L, -2);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
}

ClassInfo* LuaRegistrar::CreateClass(std::string_view scriptName, const void* key, ObjectKind kind,
                                     const Engine::Type* engineType)
{
    // The type key decides: registering a type again returns the first ClassInfo and ignores the
    // new name and kind.
    if (ClassInfo* existing = m_Ctx->FindClass(key))
        return existing;
    lua_State* L = m_L;
    auto owned = std::make_unique<ClassInfo>();
    ClassInfo* info = owned.get();
    info->name = std::string(scriptName);
    info->shortName = std::string(SplitLast(scriptName).second);
    info->key = key;
    info->kind = kind;
    info->engineType = engineType;
    NewRef(L, info->methods);
    NewRef(L, info->getters);
    NewRef(L, info->setters);
    NewRef(L, info->staticGetters);
    NewRef(L, info->staticSetters);

    // The class table (a table already at the path, e.g. made by a nested class, is kept).
    PushPath(scriptName, true);
    lua_newtable(L);
    // The push order fixes the upvalue numbers that StaticIndex reads: 1 the static getters, 2 the
    // methods. The closures below depend on their order in the same way.
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->staticGetters);
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->methods);
    lua_pushcclosure(L, &StaticIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->staticSetters);
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->staticGetters);
    lua_pushlightuserdata(L, info);
    lua_pushcclosure(L, &StaticNewIndex, 3);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, info);
    lua_pushcclosure(L, &CallConstructor, 1);
    lua_setfield(L, -2, "__call");
    lua_pushlightuserdata(L, info);
    lua_setfield(L, -2, "__classinfo");
    lua_pushfstring(L, "class %s", info->name.c_str());
    lua_setfield(L, -2, "__name");
    lua_setmetatable(L, -2);
    info->classTable = luaL_ref(L, LUA_REGISTRYINDEX);

    // The instances' metatable.
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->setters);
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->getters);
    lua_pushlightuserdata(L, info);
    lua_pushcclosure(L, &InstanceNewIndex, 3);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, &CollectBox);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, &BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, &BoxEqual);
    lua_setfield(L, -2, "__eq");
    lua_pushlightuserdata(L, info);
    lua_setfield(L, -2, "__classinfo");
    lua_pushstring(L, info->name.c_str());
    lua_setfield(L, -2, "__name");
    info->metatable = luaL_ref(L, LUA_REGISTRYINDEX);

    // Only ownership moves; the object stays at its address, so info and the light userdata made
    // from it remain valid.
    m_Ctx->AddClass(std::move(owned));
    UpdateInstanceIndex(info);
    // Classes that named this one as their base before it existed are linked now; SetBase covers
    // the opposite order.
    for (const auto& other : m_Ctx->Classes())
        if (other->baseKey == key && !other->base)
            Link(other.get(), info);
    return info;
}

// Must run again whenever the class gains a base or its first instance property, since either one
// rules out the plain methods table as __index.
void LuaRegistrar::UpdateInstanceIndex(ClassInfo* info)
{
    lua_State* L = m_L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->metatable);
    if (!info->base && !info->hasInstanceProperties)
    {
        // Nothing but methods: the methods table itself, no C call per lookup.
        lua_rawgeti(L, LUA_REGISTRYINDEX, info->methods);
    }
    else
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, info->methods);
        lua_rawgeti(L, LUA_REGISTRYINDEX, info->getters);
        lua_pushcclosure(L, &InstanceIndex, 2);
    }
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

void LuaRegistrar::SetBase(ClassInfo* info, const void* baseKey, void* (*upcast)(void*))
{
    info->baseKey = baseKey;
    info->upcast = upcast;
    // With the base not registered yet, only baseKey is kept, and CreateClass links the pair when
    // the base arrives.
    if (ClassInfo* base = m_Ctx->FindClass(baseKey))
        Link(info, base);
}

void LuaRegistrar::Link(ClassInfo* derived, ClassInfo* base)
{
    lua_State* L = m_L;
    derived->base = base;
    // Gives the derived table a metatable whose __index is the base's table. Nothing is copied, so
    // names added to the base later are found too, and a derived entry hides the base's.
    auto chain = [&](int derivedRef, int baseRef) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, derivedRef);
        lua_newtable(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, baseRef);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    };
    chain(derived->methods, base->methods);
    chain(derived->getters, base->getters);
    chain(derived->setters, base->setters);
    UpdateInstanceIndex(derived);
}

void LuaRegistrar::PushClassTable(ClassInfo* info) { lua_rawgeti(m_L, LUA_REGISTRYINDEX, info->classTable); }

// The first binding of a name goes in directly. A second one replaces it with an OverloadBinding
// holding both, in order of registration, and later ones join that set.
void LuaRegistrar::AddFunction(ClassInfo* info, const char* name, Binding* binding, bool isStatic)
{
    lua_State* L = m_L;
    binding->name = info->name + (isStatic ? "." : ":") + name;
    auto& names = isStatic ? info->staticNames : info->methodNames;
    // A reference into the map, so assigning current below also updates the recorded binding.
    Binding*& current = names[name];
    if (!current)
    {
        current = binding;
    }
    else if (auto* overload = dynamic_cast<OverloadBinding*>(current))
    {
        overload->candidates.push_back(binding);
        return; // the table already holds the overload set
    }
    else
    {
        auto set = std::make_unique<OverloadBinding>();
        set->name = binding->name;
        set->candidates = {current, binding};
        current = Keep(std::move(set));
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? info->classTable : info->methods);
    current->PushClosure(L);
    // Writing a new name to a class table passes through StaticNewIndex, which stores it raw when
    // no static property has that name.
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Either binding may be null. With a getter alone, the __newindex functions report the name as
// read-only.
void LuaRegistrar::AddProperty(ClassInfo* info, const char* name, Binding* getter, Binding* setter, bool isStatic)
{
    lua_State* L = m_L;
    std::string full = info->name + "." + name;
    if (getter)
    {
        getter->name = full;
        lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? info->staticGetters : info->getters);
        lua_pushlightuserdata(L, getter);
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    }
    if (setter)
    {
        setter->name = full;
        lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? info->staticSetters : info->setters);
        lua_pushlightuserdata(L, setter);
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    }
    // The first instance property, even one with only a setter, switches __index from the plain
    // methods table to InstanceIndex.
    if (!isStatic && !info->hasInstanceProperties)
    {
        info->hasInstanceProperties = true;
        UpdateInstanceIndex(info);
    }
}

void LuaRegistrar::AddEvent(ClassInfo* info, const char* name, std::unique_ptr<EventOps> ops)
{
    ops->name = info->name + "." + name;
    // Taken before the move: the getter binding then owns the operations and the setter binding
    // borrows them, with the context keeping both.
    EventOps* raw = ops.get();
    Binding* get = Keep(std::make_unique<EventGetBinding>(std::move(ops)));
    Binding* set = Keep(std::make_unique<EventSetBinding>(raw));
    AddProperty(info, name, get, set, true);
}

void LuaRegistrar::SetConstructor(ClassInfo* info, Binding* binding)
{
    AddFunction(info, "New", binding, true);
    // Read back from the map rather than taken from binding, because a second constructor turns
    // the entry into an overload set that Class(...) must use as well.
    info->constructor = info->staticNames["New"];
}

// Expects the constant's value on top of the stack and consumes it.
void LuaRegistrar::SetConstant(ClassInfo* info, const char* name)
{
    lua_State* L = m_L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTable);
    // Moves the table below the value, the order lua_setfield needs.
    lua_insert(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void LuaRegistrar::SetFunctionAt(std::string_view path, Binding* binding)
{
    auto [parent, last] = SplitLast(path);
    binding->name = std::string(path);
    // A path without a dot has an empty parent, so the function becomes a global.
    PushPath(parent, true);
    lua_pushlstring(m_L, last.data(), last.size());
    binding->PushClosure(m_L);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
}

void LuaRegistrar::RawFunction(std::string_view path, lua_CFunction f)
{
    auto [parent, last] = SplitLast(path);
    PushPath(parent, true);
    lua_pushlstring(m_L, last.data(), last.size());
    // The function goes in as it is, without a Binding or LuaGuard around it, so it must handle
    // its own C++ exceptions.
    lua_pushcfunction(m_L, f);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
}

} // namespace LuaBind
