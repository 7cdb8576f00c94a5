/*
 * Holds the parts of the stack conversions that do not depend on a template type: error texts,
 * strict integer reading, and the creation, caching and lookup of host object boxes. A push of a
 * shared or engine object first tries PushIfCached and, on a miss, builds a box with PushCached,
 * so one object keeps one userdata and compares equal to itself in scripts. Value boxes bypass the
 * cache because each is a separate copy. Class table arguments are recognised by a field in their
 * metatable.
 */
#include "platform/lua/LuaStack.h"

#include <cmath>
#include <new>

namespace LuaBind
{
namespace Detail
{

std::string TypeNameAt(lua_State* L, int index)
{
    if (ObjectBox* box = ObjectBox::From(L, index))
    {
        if (box->kind == ObjectKind::Engine && !box->EngineObject())
            return "destroyed " + box->cls->name;
        return box->cls->name;
    }
    if (lua_type(L, index) == LUA_TNONE)
        return "no value";
    if (lua_type(L, index) == LUA_TNUMBER)
        return lua_isinteger(L, index) ? "integer" : "number";
    return luaL_typename(L, index);
}

void ThrowExpected(lua_State* L, int index, const char* expected)
{
    throw LuaArgumentError(index, std::string(expected) + " expected, got " + TypeNameAt(L, index));
}

void ThrowExpected(lua_State* L, int index, const std::string& expected) { ThrowExpected(L, index, expected.c_str()); }

lua_Integer ToIntegerStrict(lua_State* L, int index)
{
    if (lua_isinteger(L, index))
        return lua_tointeger(L, index);
    if (lua_type(L, index) != LUA_TNUMBER)
        ThrowExpected(L, index, "integer");
    int ok = 0;
    // Accepts a float with an exact integer value: 3.0 gives 3, while 3.5 fails. Strings were
    // refused above, since lua_tointegerx would convert them.
    lua_Integer v = lua_tointegerx(L, index, &ok);
    if (!ok)
    {
        // lua_tostring changes a number into a string in place, so the text is made from a copy
        // and the script's argument keeps its type.
        lua_pushvalue(L, index);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw LuaArgumentError(index, "integer expected, got " + text + " (number has no integer representation)");
    }
    return v;
}

bool PushIfCached(lua_State* L, const void* pointerKey, lua_Integer integerKey)
{
    LuaContext* ctx = LuaContext::From(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ctx->ObjectCacheRef());
    // A null pointerKey selects the integer key, so shared objects are found by address and engine
    // objects by id. A hit leaves only the userdata on the stack; a miss leaves nothing.
    if (pointerKey)
        lua_rawgetp(L, -1, pointerKey);
    else
        lua_rawgeti(L, -1, integerKey);
    if (ObjectBox::From(L, -1)) // a box finalised by hand is not reused
    {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 2);
    return false;
}

void PushCached(lua_State* L, ClassInfo* cls, ObjectKind kind, void* ptr, std::shared_ptr<void> owner,
                Engine::ObjectId id, lua_Integer engineKey)
{
    LuaContext* ctx = LuaContext::From(L);
    ObjectBox* box;
    if (kind == ObjectKind::Shared)
    {
        auto* shared = static_cast<SharedBox*>(lua_newuserdata(L, sizeof(SharedBox)));
        new (shared) SharedBox();
        // The box takes over the owner, which keeps the host object alive for as long as the box
        // holds it.
        shared->owner = std::move(owner);
        box = shared;
    }
    else
    {
        box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
        new (box) ObjectBox();
    }
    box->kind = kind;
    box->cls = cls;
    box->ptr = ptr;
    box->id = id;
    // The metatable is attached only after the fields are filled, so its metamethods do not meet a
    // half-built box.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ctx->ObjectCacheRef());
    lua_pushvalue(L, -2);
    if (kind == ObjectKind::Shared)
        lua_rawsetp(L, -2, ptr);
    else
        lua_rawseti(L, -2, engineKey);
    lua_pop(L, 1);
}

void UpgradeClass(lua_State* L, ObjectBox* box, ClassInfo* cls, void* ptr)
{
    box->cls = cls;
    box->ptr = ptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
}

void* NewValueBox(lua_State* L, ClassInfo* cls)
{
    // The box and its value share one userdata, with the value at an offset suited to its
    // alignment. The caller constructs the value in the returned storage.
    size_t offset = ValueOffset(cls->valueAlign);
    auto* raw = static_cast<unsigned char*>(lua_newuserdata(L, offset + cls->valueSize));
    auto* box = new (raw) ObjectBox();
    box->kind = ObjectKind::Value;
    box->cls = cls;
    box->ptr = raw + offset;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    return box->ptr;
}

ClassInfo* EngineClassFor(lua_State* L, const Engine::Object* object, const void* fallbackKey)
{
    LuaContext* ctx = LuaContext::From(L);
    // The object's runtime type decides first, so a derived object pushed through a base pointer
    // gets its own methods. The static type's class is used only when that lookup finds nothing.
    ClassInfo* cls = ctx->FindEngineClass(&object->GetType());
    if (!cls)
        cls = ctx->FindClass(fallbackKey);
    if (!cls)
        ThrowUnregistered(object->GetType().GetName().c_str());
    return cls;
}

void ThrowUnregistered(const char* typeName)
{
    throw std::runtime_error(std::string("no script class is registered for host type ") + typeName);
}

} // namespace Detail

TypeArg Stack<TypeArg>::Get(lua_State* L, int index)
{
    if (lua_isnoneornil(L, index))
        return {};
    // lua_getmetatable pushes nothing when there is no metatable, so the two pops below belong
    // only to this branch. A table without the class field falls through to the error.
    if (lua_type(L, index) == LUA_TTABLE && lua_getmetatable(L, index))
    {
        lua_getfield(L, -1, "__classinfo");
        auto* info = static_cast<ClassInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 2);
        if (info)
            return {info};
    }
    Detail::ThrowExpected(L, index, "class table");
}

int Stack<TypeArg>::Score(lua_State* L, int index)
{
    if (lua_isnoneornil(L, index))
        return 1;
    if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index))
        return 0;
    lua_getfield(L, -1, "__classinfo");
    bool ok = lua_touserdata(L, -1) != nullptr;
    lua_pop(L, 2);
    return ok ? 2 : 0;
}

} // namespace LuaBind
