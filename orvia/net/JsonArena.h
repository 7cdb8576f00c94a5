#pragma once
// Memory for the values of one parsed JSON document. The reader places every array, object and
// string it makes, and the member and element lists inside them, in a few large blocks instead of
// one heap allocation each. The blocks are freed when the last value placed in them is gone:
// every placed value and every allocator that hands out the blocks counts as a reference, so a
// value moved out of its document keeps the memory it lives in.
//
// Once reading ends the arena is sealed: lists that grow later (a parsed array appended to) get
// heap memory, so changing a document never makes its arena grow.

#include <atomic>
#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Orvia
{

class JsonArena
{
public:
    // An arena for reading a text of this many bytes, holding one reference (the reader's).
    static JsonArena* Create(size_t textSize);
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    static constexpr size_t kAlignment = 8;
    // Memory aligned to kAlignment, or nullptr once sealed.
    void* Allocate(size_t bytes);
    // Whether the memory came from this arena's blocks.
    bool Owns(const void* p) const noexcept;
    void Seal() noexcept;
    bool IsSealed() const noexcept { return m_Sealed; }
    void NoteHeapUse() noexcept { m_HeapUsed.store(true, std::memory_order_relaxed); }
    bool HeapUsed() const noexcept { return m_HeapUsed.load(std::memory_order_relaxed); }

    // While the reader runs the arena is its alone and the count is a plain one; sealing
    // publishes it and later changes are atomic.
    void AddRef() noexcept
    {
        if (m_Sealed)
            m_Refs.fetch_add(1, std::memory_order_relaxed);
        else
            ++m_PrivateRefs;
    }
    // Set while reading when a placed value owns heap memory (a long string, a list of a
    // reviver's, a large object's lookup table): releasing the document must then visit it.
    void NoteHeapOwned() noexcept { m_OwnsHeap = true; }
    // Mutable access was given to a placed value: parts may have been changed or moved out.
    void Touch() noexcept
    {
        if (!m_Touched.load(std::memory_order_relaxed))
            m_Touched.store(true, std::memory_order_relaxed);
    }
    // A document that was only ever read, owns no heap memory and has no references beyond
    // its own values' is released whole, without visiting its values: true when done. Only its
    // root can be released then, as every other release needs mutable access or the release
    // of its container.
    bool ReleaseWhole() noexcept;

    void Unref() noexcept
    {
        if (!m_Sealed)
            --m_PrivateRefs; // reading never drops the reader's own reference before it seals
        else if (s_Batch.arena == this)
            ++s_Batch.released;
        else
            UnrefMany(1);
    }

    // Destroying a whole tree of placed values drops one reference per value: while a
    // ReleaseBatch for an arena is alive on a thread, that thread's releases of it are counted
    // and dropped together at its end (the tree's root still holds its own reference until
    // then, so the arena cannot go away in the middle).
    class ReleaseBatch
    {
    public:
        explicit ReleaseBatch(JsonArena* arena) noexcept : m_Arena(nullptr)
        {
            if (arena->m_Sealed && !s_Batch.arena)
            {
                m_Arena = arena;
                s_Batch = {arena, 0};
            }
        }
        ~ReleaseBatch()
        {
            if (m_Arena)
                Finish();
        }
        ReleaseBatch(const ReleaseBatch&) = delete;
        ReleaseBatch& operator=(const ReleaseBatch&) = delete;

    private:
        void Finish() noexcept;
        JsonArena* m_Arena;
    };

private:
    struct Block
    {
        Block* next;
        size_t size;
    };
    struct Range
    {
        const char* begin;
        const char* end;
    };
    struct BatchState
    {
        JsonArena* arena;
        size_t released;
    };
    static inline thread_local BatchState s_Batch{};

    JsonArena() = default;
    ~JsonArena();
    void UnrefMany(size_t count) noexcept;

    char* m_Next = nullptr;
    char* m_Limit = nullptr;
    Block* m_Blocks = nullptr;
    size_t m_FirstSize = 0;
    Range* m_Sorted = nullptr;
    size_t m_SortedCount = 0;
    size_t m_NextBlockSize = 0;
    bool m_Sealed = false;
    bool m_OwnsHeap = false;
    // The references the document's own values hold, once sealed.
    size_t m_TreeRefs = 0;
    std::atomic<bool> m_Touched{false};
    size_t m_PrivateRefs = 1;
    std::atomic<size_t> m_Refs{0};
    std::atomic<bool> m_HeapUsed{false};
};

// A standard allocator over an arena, or over the heap when it has none (the default). Copies of
// a container get heap memory; a container moved, swapped or assigned takes its source's
// allocator along, so its memory never outlives what it refers to.
template <class T> class JsonAllocator
{
    static_assert(alignof(T) <= JsonArena::kAlignment);

public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    JsonAllocator() noexcept = default;
    explicit JsonAllocator(JsonArena* arena) noexcept : m_Arena(arena)
    {
        if (m_Arena)
            m_Arena->AddRef();
    }
    JsonAllocator(const JsonAllocator& other) noexcept : JsonAllocator(other.m_Arena) {}
    template <class U> JsonAllocator(const JsonAllocator<U>& other) noexcept : JsonAllocator(other.GetArena()) {}
    JsonAllocator& operator=(const JsonAllocator& other) noexcept
    {
        if (other.m_Arena)
            other.m_Arena->AddRef();
        if (m_Arena)
            m_Arena->Unref();
        m_Arena = other.m_Arena;
        return *this;
    }
    ~JsonAllocator()
    {
        if (m_Arena)
            m_Arena->Unref();
    }

    JsonAllocator select_on_container_copy_construction() const noexcept { return JsonAllocator(); }

    T* allocate(size_t n)
    {
        if (m_Arena)
        {
            if (void* p = m_Arena->Allocate(n * sizeof(T)))
                return static_cast<T*>(p);
            m_Arena->NoteHeapUse();
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept
    {
        if (!m_Arena || (m_Arena->HeapUsed() && !m_Arena->Owns(p)))
            ::operator delete(p);
    }

    JsonArena* GetArena() const noexcept { return m_Arena; }
    template <class U> bool operator==(const JsonAllocator<U>& other) const noexcept
    {
        return m_Arena == other.GetArena();
    }

private:
    JsonArena* m_Arena = nullptr;
};

class JsonValue;
class JsonObject;

// How the reader makes values placed in its arena (the arena must not be sealed yet).
class JsonArenaValues
{
public:
    static JsonValue String(JsonArena& arena, std::string&& text);
    static JsonValue Array(JsonArena& arena, std::vector<JsonValue, JsonAllocator<JsonValue>>&& elements);
    static JsonValue Object(JsonArena& arena, JsonObject&& object);
};

} // namespace Orvia
