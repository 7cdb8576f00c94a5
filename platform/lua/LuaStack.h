/*
 * Turns C++ types into Lua values and back by choosing a Stack specialisation at compile time.
 * Containers and optionals recurse into the Stack of their element type, while host classes go
 * through the Detail helpers, which find the class, reuse a cached userdata or build a box. The
 * containers rely on each Push leaving exactly one value and each Get leaving the stack height
 * unchanged. LuaTable's typed access and LuaFunction::call are built on these conversions: table
 * access runs in protected mode, calls run through lua_pcall, and failures reach host code as C++
 * exceptions.
 */
#pragma once
// Conversion of host values to and from the Lua stack: Stack<T>::Push(L, value),
// Stack<T>::Get(L, index) (throws LuaArgumentError naming what was expected and what came) and
// Stack<T>::Score(L, index), which rates an argument for overload choice: 2 for an exact match
// (a Lua integer for an integer parameter), 1 for one that converts (an integer for a float, an
// integral float for an integer, nil for an empty reference), 0 for none.
//
// Any class type without its own specialisation is a host object of a registered class (see
// LuaObject.h); integers refuse non-integral numbers and out-of-range values; byte vectors
// travel as Lua strings; other vectors as arrays; std::optional as the value or nil.

#include "platform/engine/Object.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaObject.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/LuaValue.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace LuaBind
{

// An out parameter: not passed by the script, returned as an extra result after the normal
// one (in parameter order, like ref parameters, which are T& of a non-object type).
template <class T> struct Out
{
    T value{};
};

// A type argument for a generic host function: the script passes a class table.
struct TypeArg
{
    // Null when the script passed nil or nothing, so each accessor tests it before use.
    ClassInfo* cls = nullptr;
    explicit operator bool() const { return cls != nullptr; }
    template <class T> bool Is() const { return cls && cls->IsA(TypeKey<T>()); }
    const Engine::Type* EngineType() const { return cls ? cls->engineType : nullptr; }
    std::string Name() const { return cls ? cls->name : std::string(); }
};

struct BuiltinStack
{
    // Specialisations inherit false, while the generic host object Stack sets true, so code
    // templated on a type can tell the two apart at compile time.
    static constexpr bool kObject = false;
};

namespace Detail
{
std::string TypeNameAt(lua_State* L, int index);
[[noreturn]] void ThrowExpected(lua_State* L, int index, const char* expected);
[[noreturn]] void ThrowExpected(lua_State* L, int index, const std::string& expected);
lua_Integer ToIntegerStrict(lua_State* L, int index);
void PushCached(lua_State* L, ClassInfo* cls, ObjectKind kind, void* ptr, std::shared_ptr<void> owner,
                Engine::ObjectId id, lua_Integer engineKey);
void* NewValueBox(lua_State* L, ClassInfo* cls);
ClassInfo* EngineClassFor(lua_State* L, const Engine::Object* object, const void* fallbackKey);
bool PushIfCached(lua_State* L, const void* pointerKey, lua_Integer integerKey);
// The userdata on top becomes a view of the object as `cls` (a class derived from its own).
void UpgradeClass(lua_State* L, ObjectBox* box, ClassInfo* cls, void* ptr);
[[noreturn]] void ThrowUnregistered(const char* typeName);

template <class T> ClassInfo* ClassOf(lua_State* L)
{
    // One cached lookup per T, valid for the context whose serial it carries; a new context has to
    // be searched again. A failed lookup does not store the serial, so a class registered later is
    // still found on the next call.
    static uint64_t s_Serial = 0;
    static ClassInfo* s_Info = nullptr;
    LuaContext* ctx = LuaContext::From(L);
    if (s_Serial != ctx->Serial())
    {
        s_Info = ctx->FindClass(TypeKey<T>());
        if (!s_Info)
            return nullptr;
        s_Serial = ctx->Serial();
    }
    return s_Info;
}

template <class T> std::string ExpectedName(lua_State* L)
{
    ClassInfo* info = ClassOf<T>(L);
    return info ? info->name : std::string("host object");
}

template <class T> constexpr bool kIsEngine = std::is_base_of_v<Engine::Object, T>;

// The object at `index` as a T*; null for nil when nilAllowed. Throws for anything else, for a
// destroyed engine object and for an object of an unrelated class.
template <class T> T* ToObject(lua_State* L, int index, bool nilAllowed)
{
    ObjectBox* box = ObjectBox::From(L, index);
    if (!box)
    {
        if (nilAllowed && lua_isnoneornil(L, index))
            return nullptr;
        ThrowExpected(L, index, ExpectedName<T>(L));
    }
    if (box->kind == ObjectKind::Engine)
    {
        if constexpr (kIsEngine<T>)
        {
            // An engine box stores no pointer, only an id, so the object is looked up on each use
            // and a destroyed one is noticed here.
            Engine::Object* object = box->EngineObject();
            if (!object)
                throw LuaArgumentError(index, "attempt to use a destroyed " + box->cls->name);
            // Tests the object's runtime type and not the box's class. An object may be boxed
            // under a registered base because its own type has no script class, and it must still
            // convert to the type it really is.
            if (!object->GetType().IsA(T::StaticType()))
                ThrowExpected(L, index, ExpectedName<T>(L));
            return static_cast<T*>(object);
        }
        else
        {
            ThrowExpected(L, index, ExpectedName<T>(L));
        }
    }
    if (box->cls->key == TypeKey<T>())
        return static_cast<T*>(box->ptr);
    // Needed for base classes: under multiple inheritance the base part may lie at another
    // address, so the stored pointer cannot simply be cast. An exact class match above skips this
    // step.
    void* p = box->As(TypeKey<T>());
    if (!p)
        ThrowExpected(L, index, ExpectedName<T>(L));
    return static_cast<T*>(p);
}

// Must accept the same objects as ToObject, or overload choice would pick a function whose
// argument then fails to convert. It does not throw, since a mismatch only rules out one overload.
template <class T> int ScoreObject(lua_State* L, int index, bool nilAllowed)
{
    ObjectBox* box = ObjectBox::From(L, index);
    if (!box)
        return nilAllowed && lua_isnoneornil(L, index) ? 1 : 0;
    if (box->kind == ObjectKind::Engine)
    {
        if constexpr (kIsEngine<T>)
        {
            Engine::Object* object = box->EngineObject();
            // A destroyed object still picks the overload; the call then reports it.
            return !object || object->GetType().IsA(T::StaticType()) ? 2 : 0;
        }
        return 0;
    }
    return box->cls->IsA(TypeKey<T>()) ? 2 : 0;
}

template <class T> void PushEngine(lua_State* L, T* object)
{
    if (!object)
    {
        lua_pushnil(L);
        return;
    }
    Engine::ObjectId id = Engine::GetObjectId(object);
    // Packs the id into one cache key: slot 3 with generation 7 gives 3 * 2^32 + 7 = 12884901895.
    // Because the generation is part of the key, a new object in a reused slot does not get the
    // old object's userdata.
    lua_Integer key = static_cast<lua_Integer>((uint64_t(id.slot) << 32) | id.generation);
    if (id.slot != 0 && PushIfCached(L, nullptr, key))
        return;
    // Looked up only on a cache miss, so pushing a known object again costs no class search.
    ClassInfo* cls = EngineClassFor(L, object, TypeKey<T>());
    PushCached(L, cls, ObjectKind::Engine, nullptr, nullptr, id, key);
}

template <class T> void PushShared(lua_State* L, std::shared_ptr<T> object)
{
    if (!object)
    {
        lua_pushnil(L);
        return;
    }
    // The address is the cache key, so pushing the same object through different shared_ptr copies
    // gives the same userdata. Const is dropped here and in the class lookup, so const and
    // non-const pointers share one box.
    void* raw = const_cast<void*>(static_cast<const void*>(object.get()));
    ClassInfo* cls = ClassOf<std::remove_const_t<T>>(L);
    if (PushIfCached(L, raw, 0))
    {
        // First seen through a base class: now known as a more derived one, at the same address.
        ObjectBox* box = ObjectBox::From(L, -1);
        // Only a move to a more derived class changes the box. An object known as Derived and
        // pushed later as Base keeps the Derived class, so scripts don't lose methods they could
        // already call.
        if (cls && box && box->cls != cls && cls->IsA(box->cls->key))
            UpgradeClass(L, box, cls, raw);
        return;
    }
    // Tested after the cache, so an object already boxed under another class can be pushed through
    // an unregistered type.
    if (!cls)
        ThrowUnregistered(typeid(T).name());
    // The aliasing constructor keeps the original reference count and deleter while the pointer
    // type becomes void, so the object is still destroyed as what it was created as.
    PushCached(L, cls, ObjectKind::Shared, raw, std::shared_ptr<void>(std::move(object), raw), {}, 0);
}

template <class T> void PushValue(lua_State* L, const T& value)
{
    ClassInfo* cls = ClassOf<T>(L);
    if (!cls)
        ThrowUnregistered(typeid(T).name());
    // The registered kind decides the storage. A value class is copied into the userdata itself; a
    // class registered as shared gets a heap copy with its own shared_ptr. In both cases script
    // changes affect the copy and not the host's original.
    if (cls->kind == ObjectKind::Value)
    {
        new (NewValueBox(L, cls)) T(value);
        return;
    }
    if constexpr (std::is_copy_constructible_v<T> && !kIsEngine<T>)
        PushShared(L, std::make_shared<T>(value));
    else
        ThrowUnregistered(typeid(T).name());
}
} // namespace Detail

// Host objects of registered classes, by value (a copy) or through Stack<T*>.
template <class T, class Enable> struct Stack
{
    static_assert(std::is_class_v<T>, "no conversion for this type");
    static constexpr bool kObject = true;
    static void Push(lua_State* L, const T& value) { Detail::PushValue(L, value); }
    static void Push(lua_State* L, T&& value)
    {
        // Moving applies only to value classes, where the object goes straight into the userdata.
        // Anything else falls through to PushValue, which copies or reports the type as
        // unregistered.
        if constexpr (std::is_move_constructible_v<T> && !Detail::kIsEngine<T>)
        {
            ClassInfo* cls = Detail::ClassOf<T>(L);
            if (cls && cls->kind == ObjectKind::Value)
            {
                new (Detail::NewValueBox(L, cls)) T(std::move(value));
                return;
            }
        }
        Detail::PushValue(L, value);
    }
    static T Get(lua_State* L, int index)
    {
        if constexpr (std::is_copy_constructible_v<T>)
            return *Detail::ToObject<T>(L, index, false);
        else
            static_assert(std::is_copy_constructible_v<T>, "take this object by reference or pointer");
    }
    static int Score(lua_State* L, int index) { return Detail::ScoreObject<T>(L, index, false); }
};

template <class T> struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> : BuiltinStack
{
    using U = std::remove_const_t<T>;
    // The case is chosen at compile time after the null test. An engine object is pushed by id,
    // and a class with shared_from_this shares ownership with the host, which needs an object
    // already owned by a shared_ptr or std::bad_weak_ptr is thrown. Any other pointer gives the
    // script a copy of the object, so later changes on one side are not seen on the other.
    static void Push(lua_State* L, T* object)
    {
        if (!object)
            lua_pushnil(L);
        else if constexpr (Detail::kIsEngine<U>)
            Detail::PushEngine(L, const_cast<U*>(object));
        else if constexpr (requires { object->shared_from_this(); })
            Detail::PushShared(L, std::static_pointer_cast<T>(const_cast<U*>(object)->shared_from_this()));
        else
            Detail::PushValue(L, *object);
    }
    // Nil gives a null pointer, so a host function taking T* must expect null. One that takes the
    // object by value gets an error for nil instead.
    static T* Get(lua_State* L, int index) { return Detail::ToObject<U>(L, index, true); }
    static int Score(lua_State* L, int index) { return Detail::ScoreObject<U>(L, index, true); }
};

template <class T> struct Stack<std::shared_ptr<T>> : BuiltinStack
{
    using U = std::remove_const_t<T>;
    static void Push(lua_State* L, const std::shared_ptr<T>& object) { Detail::PushShared(L, object); }
    static std::shared_ptr<T> Get(lua_State* L, int index)
    {
        T* p = Detail::ToObject<U>(L, index, true);
        if (!p)
            return nullptr;
        auto* box = ObjectBox::From(L, index);
        // A value box also passes ToObject, but its storage belongs to the userdata and has no
        // owner to share, so it is refused here.
        if (box->kind != ObjectKind::Shared)
            Detail::ThrowExpected(L, index, "shared " + Detail::ExpectedName<U>(L));
        // Shares the box's owner but points at p, which may be a base part at another address. The
        // result keeps the object alive even after the script drops its userdata.
        return std::shared_ptr<T>(static_cast<SharedBox*>(box)->owner, p);
    }
    static int Score(lua_State* L, int index)
    {
        auto* box = ObjectBox::From(L, index);
        // Matches the refusal in Get, so an overload taking a plain pointer or reference can be
        // chosen for value objects.
        if (box && box->kind != ObjectKind::Shared)
            return 0;
        return Detail::ScoreObject<U>(L, index, true);
    }
};

template <class T> struct Stack<Engine::Ref<T>> : BuiltinStack
{
    static void Push(lua_State* L, const Engine::Ref<T>& ref) { Detail::PushEngine(L, ref.Get()); }
    // A destroyed object gives its (empty) handle: scripts may pass what they hold.
    static Engine::Ref<T> Get(lua_State* L, int index)
    {
        auto* box = ObjectBox::From(L, index);
        // Has to come before ToObject, which throws for a destroyed object. Reading the id
        // straight from the box lets a script hand back a handle whose object is gone, for example
        // to remove it from a host list.
        if (box && box->kind == ObjectKind::Engine && !box->EngineObject())
            return Engine::Ref<T>::FromId(box->id); // keeps the identity, reads as empty
        return Engine::Ref<T>(Detail::ToObject<T>(L, index, true));
    }
    static int Score(lua_State* L, int index) { return Detail::ScoreObject<T>(L, index, true); }
};

template <> struct Stack<bool> : BuiltinStack
{
    static void Push(lua_State* L, bool b) { lua_pushboolean(L, b); }
    static bool Get(lua_State* L, int index)
    {
        // Lua's truthiness is not applied: 0, nil and strings are errors here and not true or
        // false.
        if (lua_type(L, index) != LUA_TBOOLEAN)
            Detail::ThrowExpected(L, index, "boolean");
        return lua_toboolean(L, index) != 0;
    }
    static int Score(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN ? 2 : 0; }
};

template <class T> struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : BuiltinStack
{
    static void Push(lua_State* L, T v)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(lua_Integer))
        {
            // Lua integers are signed, so an unsigned 64-bit value above 9223372036854775807 would
            // turn negative. It is pushed as a float instead, which keeps the magnitude but may
            // lose low digits.
            if (v > static_cast<T>(std::numeric_limits<lua_Integer>::max()))
            {
                lua_pushnumber(L, static_cast<lua_Number>(v));
                return;
            }
        }
        lua_pushinteger(L, static_cast<lua_Integer>(v));
    }
    static T Get(lua_State* L, int index)
    {
        lua_Integer v = Detail::ToIntegerStrict(L, index);
        if constexpr (std::is_signed_v<T>)
        {
            // Compared at full width before narrowing, since the cast would wrap silently. For
            // int8_t, 127 passes and 128 throws.
            if (v < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
                v > static_cast<lua_Integer>(std::numeric_limits<T>::max()))
                throw LuaArgumentError(index, "integer " + std::to_string(v) + " out of range");
        }
        else
        {
            // A negative value is refused for unsigned types of every width. The upper limit is
            // tested only for types narrower than lua_Integer, because a wider one can hold any
            // non-negative lua_Integer. For uint8_t, 255 passes, while 256 and -1 throw.
            if (v < 0 || (sizeof(T) < sizeof(lua_Integer) &&
                          static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                throw LuaArgumentError(index, "integer " + std::to_string(v) + " out of range");
        }
        return static_cast<T>(v);
    }
    // Rates the form of the number and not its range: 300 for a uint8_t scores 2, and Get then
    // throws. 4.0 scores 1 and 4.5 scores 0; infinity equals its own floor, so it needs the
    // separate finite test.
    static int Score(lua_State* L, int index)
    {
        if (lua_isinteger(L, index))
            return 2;
        if (lua_type(L, index) != LUA_TNUMBER)
            return 0;
        lua_Number n = lua_tonumber(L, index);
        return std::floor(n) == n && std::isfinite(n) ? 1 : 0;
    }
};

template <class T> struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> : BuiltinStack
{
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T Get(lua_State* L, int index)
    {
        int isnum = 0;
        // The type is tested first because lua_tonumberx would also accept a numeric string such
        // as "10". isnum stays 0 for other types and leads to the error.
        lua_Number n = lua_type(L, index) == LUA_TNUMBER ? lua_tonumberx(L, index, &isnum) : 0;
        if (!isnum)
            Detail::ThrowExpected(L, index, "number");
        // Applies to float only among types narrower than Lua's number: 1e39 becomes infinity and
        // -1e39 negative infinity. NaN fails both comparisons and is passed on by the final cast.
        if constexpr (sizeof(T) < sizeof(lua_Number))
        {
            // Beyond the type's range the value is an infinity, not undefined behaviour.
            if (n > static_cast<lua_Number>(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::infinity();
            if (n < static_cast<lua_Number>(std::numeric_limits<T>::lowest()))
                return -std::numeric_limits<T>::infinity();
        }
        return static_cast<T>(n);
    }
    static int Score(lua_State* L, int index)
    {
        return lua_type(L, index) != LUA_TNUMBER ? 0 : lua_isinteger(L, index) ? 1 : 2;
    }
};

template <class T> struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> : BuiltinStack
{
    using I = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(static_cast<I>(v))); }
    // Range checks are those of the underlying type only. An integer that matches no enumerator is
    // still accepted, so a switch over the result needs to cope with unknown values.
    static T Get(lua_State* L, int index) { return static_cast<T>(Stack<I>::Get(L, index)); }
    static int Score(lua_State* L, int index) { return Stack<I>::Score(L, index); }
};

template <> struct Stack<std::string_view> : BuiltinStack
{
    static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
    // A number argument is turned into its string in place (as Lua's own functions do).
    static std::string_view Get(lua_State* L, int index)
    {
        int t = lua_type(L, index);
        if (t != LUA_TSTRING && t != LUA_TNUMBER)
            Detail::ThrowExpected(L, index, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        // The view points into Lua's own string and copies nothing. It may be used only while that
        // string stays on the stack or is otherwise referenced; take std::string to keep the text.
        return {s, n};
    }
    static int Score(lua_State* L, int index)
    {
        int t = lua_type(L, index);
        return t == LUA_TSTRING ? 2 : t == LUA_TNUMBER ? 1 : 0;
    }
};

template <> struct Stack<std::string> : BuiltinStack
{
    static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
    static std::string Get(lua_State* L, int index)
    {
        if (lua_type(L, index) == LUA_TNUMBER)
        {
            lua_pushvalue(L, index); // convert a copy: the original may be a table key
            std::string s(lua_tostring(L, -1));
            lua_pop(L, 1);
            return s;
        }
        return std::string(Stack<std::string_view>::Get(L, index));
    }
    static int Score(lua_State* L, int index) { return Stack<std::string_view>::Score(L, index); }
};

template <> struct Stack<const char*> : BuiltinStack
{
    // Null becomes nil on the way out, but Get does not turn nil back into null: it expects a
    // string and throws. The pointer Get returns has the lifetime of the string_view it comes
    // from.
    static void Push(lua_State* L, const char* s)
    {
        if (s)
            lua_pushstring(L, s);
        else
            lua_pushnil(L);
    }
    static const char* Get(lua_State* L, int index) { return Stack<std::string_view>::Get(L, index).data(); }
    static int Score(lua_State* L, int index) { return Stack<std::string_view>::Score(L, index); }
};
template <size_t N> struct Stack<char[N]> : Stack<const char*>
{
};

template <> struct Stack<std::nullptr_t> : BuiltinStack
{
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

// Byte arrays travel as Lua strings.
template <> struct Stack<std::vector<uint8_t>> : BuiltinStack
{
    static void Push(lua_State* L, const std::vector<uint8_t>& bytes)
    {
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static std::vector<uint8_t> Get(lua_State* L, int index)
    {
        // Stricter than text parameters: a number is refused and not turned into its digits. The
        // length comes from Lua, so zero bytes inside the data are kept.
        if (lua_type(L, index) != LUA_TSTRING)
            Detail::ThrowExpected(L, index, "string (bytes)");
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        return std::vector<uint8_t>(s, s + n);
    }
    static int Score(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING ? 2 : 0; }
};

template <class T> struct Stack<std::vector<T>> : BuiltinStack
{
    static void Push(lua_State* L, const std::vector<T>& items)
    {
        lua_createtable(L, static_cast<int>(items.size()), 0);
        lua_Integer i = 1;
        // Indices start at 1 and follow the vector's order. An element that converts to nil, such
        // as a null pointer, leaves a hole, after which the table's length is no longer well
        // defined.
        for (const auto& item : items)
        {
            Stack<T>::Push(L, item);
            lua_rawseti(L, -2, i++);
        }
    }
    static std::vector<T> Get(lua_State* L, int index)
    {
        if (lua_type(L, index) != LUA_TTABLE)
            Detail::ThrowExpected(L, index, "table (array)");
        // Made absolute before anything is pushed, since a negative index would point at another
        // slot once an element is on the stack.
        index = lua_absindex(L, index);
        // The raw length ignores __len, and entries with other keys are not read. A hole inside
        // the range is read as nil, which throws unless the element type accepts nil.
        size_t n = lua_rawlen(L, index);
        std::vector<T> out;
        out.reserve(n);
        for (size_t i = 1; i <= n; ++i)
        {
            lua_rawgeti(L, index, static_cast<lua_Integer>(i));
            try
            {
                out.push_back(Stack<T>::Get(L, -1));
            }
            catch (const LuaArgumentError& e)
            {
                // Drops the element before throwing, so the stack is as the caller left it. The
                // new error carries the array's index and the element number: {1, "x"} read as
                // integers names element 2.
                lua_pop(L, 1);
                throw LuaArgumentError(index, "element " + std::to_string(i) + ": " + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static int Score(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE ? 1 : 0; }
};

// Maps travel as tables of key -> value.
template <class M> struct MapStack : BuiltinStack
{
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static void Push(lua_State* L, const M& items)
    {
        lua_createtable(L, 0, static_cast<int>(items.size()));
        for (const auto& [k, v] : items)
        {
            Stack<K>::Push(L, k);
            Stack<V>::Push(L, v);
            // A raw store needs a key that is neither nil nor NaN. A value that converts to nil
            // leaves no entry, so such a pair is missing from the table and not present with a
            // null.
            lua_rawset(L, -3);
        }
    }
    static M Get(lua_State* L, int index)
    {
        if (lua_type(L, index) != LUA_TTABLE)
            Detail::ThrowExpected(L, index, "table");
        index = lua_absindex(L, index);
        M out;
        lua_pushnil(L);
        while (lua_next(L, index))
        {
            try
            {
                // emplace keeps the first of two equal keys. A table with both 1 and "1" read into
                // a map with string keys gives one entry, and which value wins depends on
                // lua_next's order, which Lua leaves open.
                out.emplace(Stack<K>::Get(L, -2), Stack<V>::Get(L, -1));
            }
            catch (const LuaArgumentError& e)
            {
                // Removes both the key and the value, since the walk ends here. The pop in the
                // normal path takes only the value, because lua_next needs the key to go on.
                lua_pop(L, 2);
                throw LuaArgumentError(index, std::string("entry: ") + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static int Score(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE ? 1 : 0; }
};
template <class K, class V> struct Stack<std::map<K, V>> : MapStack<std::map<K, V>>
{
};
template <class K, class V> struct Stack<std::unordered_map<K, V>> : MapStack<std::unordered_map<K, V>>
{
};

template <class T> struct Stack<std::optional<T>> : BuiltinStack
{
    // Marks the type at compile time as one that can stand for a missing argument.
    static constexpr bool kOptional = true;
    static void Push(lua_State* L, const std::optional<T>& v)
    {
        if (v)
            Stack<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static std::optional<T> Get(lua_State* L, int index)
    {
        if (lua_isnoneornil(L, index))
            return std::nullopt;
        return Stack<T>::Get(L, index);
    }
    // Nil scores 1 and anything else scores as the inner type, so an integer for an optional
    // integer still counts as an exact match.
    static int Score(lua_State* L, int index) { return lua_isnoneornil(L, index) ? 1 : Stack<T>::Score(L, index); }
};

template <> struct Stack<LuaTable> : BuiltinStack
{
    static void Push(lua_State* L, const LuaTable& t) { t.Push(L); }
    static LuaTable Get(lua_State* L, int index) { return LuaTable(L, index); }
    static int Score(lua_State* L, int index)
    {
        int t = lua_type(L, index);
        // Nil and a missing argument are accepted as an empty handle, but with the lower score, so
        // an overload given a real table is preferred.
        return t == LUA_TTABLE ? 2 : t == LUA_TNIL || t == LUA_TNONE ? 1 : 0;
    }
};

template <> struct Stack<LuaFunction> : BuiltinStack
{
    static void Push(lua_State* L, const LuaFunction& f) { f.Push(L); }
    static LuaFunction Get(lua_State* L, int index) { return LuaFunction(L, index); }
    static int Score(lua_State* L, int index)
    {
        int t = lua_type(L, index);
        return t == LUA_TFUNCTION ? 2 : t == LUA_TNIL || t == LUA_TNONE ? 1 : 0;
    }
};

template <> struct Stack<LuaValue> : BuiltinStack
{
    static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
    static LuaValue Get(lua_State* L, int index) { return LuaValue::FromStack(L, index); }
    // Any argument fits, but never as an exact match, so an overload with the precise type wins
    // over this catch-all.
    static int Score(lua_State*, int) { return 1; }
};

template <> struct Stack<TypeArg> : BuiltinStack
{
    static void Push(lua_State* L, const TypeArg& t)
    {
        // Pushes the class table itself, the same value a script passes in, so a TypeArg survives
        // a round trip through Lua.
        if (t.cls)
            lua_rawgeti(L, LUA_REGISTRYINDEX, t.cls->classTable);
        else
            lua_pushnil(L);
    }
    static TypeArg Get(lua_State* L, int index);
    static int Score(lua_State* L, int index);
};

} // namespace LuaBind

// The typed members of the handles, now that every conversion is known.
namespace LuaBind
{

namespace Detail
{
// Runs push(L) in protected mode (it leaves one value) and converts that value to T; a value
// of the wrong type throws LuaArgumentError prefixed with name().
template <class T, class P, class N> T ReadProtected(lua_State* L, P& push, N&& name)
{
    int top = lua_gettop(L);
    int at = LuaGuard::Protected(L, push);
    try
    {
        // Converted while the value is still on the stack, since the conversion may read memory
        // that Lua owns. Only then is the height restored.
        T value = Stack<T>::Get(L, at);
        lua_settop(L, top);
        return value;
    }
    catch (const LuaArgumentError& e)
    {
        // The argument number is replaced by 0 because the failing value is a table field and not
        // a function argument; the name tells the reader where it came from.
        lua_settop(L, top);
        throw LuaArgumentError(0, name() + ": " + e.what());
    }
}

template <class P> void WriteProtected(lua_State* L, P& push)
{
    int top = lua_gettop(L);
    LuaGuard::Protected(L, push);
    lua_settop(L, top);
}
} // namespace Detail

template <class K, class T> T LuaTable::GetImpl(const K& key) const
{
    lua_State* L = State();
    CheckUsable(L);
    // Everything that can raise a Lua error is inside this body: the key push may run out of
    // memory, and lua_gettable may run an __index metamethod. A missing field arrives as nil, so
    // whether it is an error depends on T.
    auto body = [&](lua_State* S) {
        Push(S);
        Stack<K>::Push(S, key);
        lua_gettable(S, -2);
        return 1;
    };
    return Detail::ReadProtected<T>(L, body, [&] { return "field '" + KeyText(key) + "'"; });
}

template <class K, class T> void LuaTable::SetImpl(const K& key, const T& value) const
{
    lua_State* L = State();
    CheckUsable(L);
    // Stores through lua_settable, so __newindex runs and its errors are caught by the protected
    // call. A value that converts to nil removes the field.
    auto body = [&](lua_State* S) {
        Push(S);
        Stack<K>::Push(S, key);
        Stack<T>::Push(S, value);
        lua_settable(S, -3);
        return 0;
    };
    Detail::WriteProtected(L, body);
}

template <class T> T LuaTable::Get(std::string_view key) const { return GetImpl<std::string_view, T>(key); }
template <class T> void LuaTable::Set(std::string_view key, const T& value) const { SetImpl(key, value); }
template <class T> T LuaTable::Get(lua_Integer index) const { return GetImpl<lua_Integer, T>(index); }
template <class T> void LuaTable::Set(lua_Integer index, const T& value) const { SetImpl(index, value); }

// Reads the field as a LuaValue first so that absent and wrong can be told apart: nil gives an
// empty delegate, any other non-function throws InvalidCastError. Stack<Engine::Delegate<Sig>>
// must be specialised before this is instantiated, or the generic host object Stack would be
// chosen.
template <class Sig> Engine::Delegate<Sig> LuaTable::getFunc(std::string_view key) const
{
    LuaValue value = Get<LuaValue>(key);
    if (value.IsNil())
        return {};
    if (value.GetKind() != LuaValue::Kind::Function)
        throw InvalidCastError("Specified cast is not valid: '" + std::string(key) + "' holds a " + value.TypeName() +
                               " value, not a function");
    lua_State* L = State();
    int top = lua_gettop(L);
    value.Push(L);
    auto result = Stack<Engine::Delegate<Sig>>::Get(L, -1);
    lua_settop(L, top);
    return result;
}

} // namespace LuaBind

namespace LuaBind
{

template <class R, class... A> R LuaFunction::call(A&&... args) const
{
    // A missing box, a released reference and a null state pointer all count as empty. This comes
    // before the thread test, which already reads through the box.
    if (!m_Box || m_Box->ref <= 0 || !m_Box->shared->L)
        throw EmptyReferenceError("Object reference not set to an instance of an object: the function handle is empty");
    if (!m_Box->shared->OnMainThread())
    {
        RefuseOffThread(*m_Box->shared);
        // A refused call still returns to the caller, so R has to be void or
        // default-constructible, and the caller sees a default value and not an exception from
        // this line.
        return R();
    }
    lua_State* L = m_Box->shared->L;
    int base = lua_gettop(L);
    // Two slots are for the traceback handler and the function. With LUA_MINSTACK at its usual 20,
    // 18 arguments need exactly 20 slots and skip the check, while 19 need 21 and ask for room.
    if constexpr (sizeof...(A) + 2 > LUA_MINSTACK)
    {
        if (!lua_checkstack(L, sizeof...(A) + 2))
            throw LuaException("Lua stack overflow: too many arguments");
    }
    // The layout matters below: the handler sits at base + 1 and the function at base + 2,
    // followed by the arguments. lua_pcall replaces the function and arguments with the results,
    // so the first result is at base + 2.
    lua_pushcfunction(L, &LuaContext::Traceback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_Box->ref);
    try
    {
        (Stack<std::decay_t<A>>::Push(L, args), ...);
    }
    catch (...)
    {
        // A conversion can throw halfway, for example for an unregistered class. The handler, the
        // function and the arguments pushed so far are removed before the exception goes on.
        lua_settop(L, base);
        throw;
    }
    // A LuaValue return collects however many results the script gives. Other types ask for
    // exactly one, so Lua drops extra results and supplies nil when there is none; void asks for
    // none.
    constexpr int results = std::is_void_v<R> ? 0 : std::is_same_v<R, LuaValue> ? LUA_MULTRET : 1;
    int status = lua_pcall(L, sizeof...(A), results, base + 1);
    if (status != LUA_OK)
        ThrowCallError(L, base, status);
    if constexpr (std::is_void_v<R>)
    {
        lua_settop(L, base);
    }
    else if constexpr (std::is_same_v<R, LuaValue>)
    {
        LuaValue value = LuaValue::Results(L, base + 2);
        lua_settop(L, base);
        return value;
    }
    else
    {
        // Restores the stack after the return value is built, and also when the conversion throws
        // because the script returned the wrong type.
        struct Restore
        {
            lua_State* L;
            int base;
            ~Restore() { lua_settop(L, base); }
        } restore{L, base};
        return Stack<R>::Get(L, base + 2);
    }
}

} // namespace LuaBind

#include "platform/lua/LuaCallback.h"
