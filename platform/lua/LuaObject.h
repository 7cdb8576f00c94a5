#pragma once
// Host objects as userdata. Every userdata the binding makes for a host object starts with an
// ObjectBox; the class it was pushed as, and how it holds the object, follow from the box.
//
//   Shared  a std::shared_ptr keeps the object alive while the userdata lives
//   Engine  the engine's weak handle (slot and generation): a destroyed object reads as gone
//   Value   a copy of a plain value type (vectors, colours) stored inside the userdata

#include "platform/engine/Ref.h"

#include "lua.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Engine
{
class Object;
class Type;
} // namespace Engine

namespace LuaBind
{

class Binding;

enum class ObjectKind : uint8_t
{
    Shared,
    Engine,
    Value,
};

struct ClassInfo
{
    std::string name;      // script name, "Orvia.Scheduler.Proxy"
    std::string shortName; // last part, "Proxy"
    const void* key = nullptr;
    ObjectKind kind = ObjectKind::Shared;
    const Engine::Type* engineType = nullptr;

    // Base class, linked once both are registered.
    const void* baseKey = nullptr;
    ClassInfo* base = nullptr;
    void* (*upcast)(void*) = nullptr; // this class's pointer -> base's pointer

    // Value types: size and the copy / destroy / compare operations on their storage.
    size_t valueSize = 0;
    size_t valueAlign = alignof(std::max_align_t);
    void (*copyValue)(void* dst, const void* src) = nullptr;
    void (*destroyValue)(void*) = nullptr;
    bool (*equalValue)(const void*, const void*) = nullptr;

    // Registry references of the class's tables, valid in the context's state.
    int classTable = LUA_NOREF;
    int metatable = LUA_NOREF; // of instances
    int methods = LUA_NOREF;   // instance methods (chained to the base's)
    int getters = LUA_NOREF;   // instance properties and fields: name -> Binding*
    int setters = LUA_NOREF;
    int staticGetters = LUA_NOREF;
    int staticSetters = LUA_NOREF;
    bool hasInstanceProperties = false;
    Binding* constructor = nullptr;
    // What each name holds so far (a single binding or an overload set), per table.
    std::unordered_map<std::string, Binding*> staticNames;
    std::unordered_map<std::string, Binding*> methodNames;

    bool IsA(const void* otherKey) const
    {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c->key == otherKey)
                return true;
        return false;
    }
};

struct ObjectBox
{
    static constexpr uint32_t kMagic = 0x4f424a31; // "OBJ1"
    uint32_t magic = kMagic;
    ObjectKind kind = ObjectKind::Shared;
    ClassInfo* cls = nullptr;
    void* ptr = nullptr; // Shared and Value: the object as a pointer of cls's type
    Engine::ObjectId id; // Engine

    // Ours, or null for any other value (other libraries' userdata included).
    static ObjectBox* From(lua_State* L, int index)
    {
        // Light userdata have a raw length of 0, so the length check also keeps them out.
        void* p = lua_touserdata(L, index);
        if (!p || lua_rawlen(L, index) < sizeof(ObjectBox))
            return nullptr;
        auto* box = static_cast<ObjectBox*>(p);
        return box->magic == kMagic ? box : nullptr;
    }

    // The object seen as the class with `key` (walking up the bases), or null when it is not
    // one. Engine objects: null also when destroyed (check Alive first for the message).
    void* As(const void* targetKey) const;
    Engine::Object* EngineObject() const;
};

struct SharedBox : ObjectBox
{
    std::shared_ptr<void> owner;
};

// Offset of a value's storage inside its userdata.
inline size_t ValueOffset(size_t align) { return (sizeof(ObjectBox) + align - 1) / align * align; }

} // namespace LuaBind
