/*
 * Resolves a box to its object: shared and value pointers are walked up the bases, engine handles
 * are looked up.
 */
#include "platform/lua/LuaObject.h"

#include "platform/engine/Object.h"

namespace LuaBind
{

void* ObjectBox::As(const void* targetKey) const
{
    if (kind == ObjectKind::Engine)
        return nullptr;
    void* p = ptr;
    for (const ClassInfo* c = cls; c; c = c->base)
    {
        if (c->key == targetKey)
            return p;
        if (!c->base)
            break;
        // A base may lie at another address, so each step converts the pointer.
        p = c->upcast(p);
    }
    return nullptr;
}

Engine::Object* ObjectBox::EngineObject() const
{
    return kind == ObjectKind::Engine ? Engine::Detail::ObjectSlots::Lookup(id.slot, id.generation) : nullptr;
}

} // namespace LuaBind
