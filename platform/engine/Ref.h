#pragma once
// Weak handles to engine objects. The engine owns every object; code keeps a Ref<T>, which
// reads as empty (false, Get() == nullptr) once the object is destroyed. A Ref is a slot index
// and a generation: copying is two integers and checking is one table read, no atomics.
// Refs are a main-thread tool (the whole engine is): other threads must not read them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace Engine
{

class Object;

namespace Detail
{
struct ObjectSlot
{
    Object* object = nullptr;
    uint32_t generation = 0;
    uint32_t nextFree = 0;
};

// The table behind every Ref: slot i holds the live object and the generation it was given.
// Slot 0 is never used, so a default Ref is empty. Freed slots are reused with a new generation.
class ObjectSlots
{
public:
    using Slot = ObjectSlot;

    static Object* Lookup(uint32_t slot, uint32_t generation)
    {
        if (slot == 0 || slot >= s_Slots.size())
            return nullptr;
        const Slot& s = s_Slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static void Acquire(Object* object, uint32_t& slot, uint32_t& generation);
    // Frees the slot if it still holds `object` (a slot already reused by another object stays).
    static void Release(uint32_t slot, const Object* object);
    static size_t LiveCount() { return s_Live; }

private:
    static inline std::vector<Slot> s_Slots = std::vector<Slot>(1);
    static inline uint32_t s_FreeHead = 0;
    static inline size_t s_Live = 0;
};
} // namespace Detail

// Slot and generation of an object, read through Object's friends.
struct ObjectId
{
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};
// Defined inline in Object.h (every user of a Ref<T> of a complete T has it).
inline ObjectId GetObjectId(const Object* object);

template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
    {
        ObjectId id = GetObjectId(object);
        m_Slot = id.slot;
        m_Generation = id.generation;
    }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) : Ref(other.Get())
    {
        // A dead source stays dead: keep its identity so that equality still holds.
        if (!other)
        {
            m_Slot = other.GetId().slot;
            m_Generation = other.GetId().generation;
        }
    }

    // A handle from a stored identity; the caller vouches that the object is a T.
    static Ref FromId(ObjectId id)
    {
        Ref r;
        r.m_Slot = id.slot;
        r.m_Generation = id.generation;
        return r;
    }

    T* Get() const { return static_cast<T*>(Detail::ObjectSlots::Lookup(m_Slot, m_Generation)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { m_Slot = m_Generation = 0; }
    ObjectId GetId() const { return {m_Slot, m_Generation}; }

    // Identity: two handles of the same object are equal, alive or not.
    friend bool operator==(const Ref& a, const Ref& b)
    {
        return a.m_Slot == b.m_Slot && a.m_Generation == b.m_Generation;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

} // namespace Engine

template <class T> struct std::hash<Engine::Ref<T>>
{
    size_t operator()(const Engine::Ref<T>& r) const
    {
        return std::hash<uint64_t>()((uint64_t(r.GetId().slot) << 32) | r.GetId().generation);
    }
};
