#include "orvia/net/JsonArena.h"

#include <algorithm>
#include <cstdlib>

namespace Orvia
{

namespace
{

// The blocks grow from a size fitted to the text up to this, so a large document takes a few
// dozen allocations and a small message one.
constexpr size_t kLargestBlock = 64 << 10;

struct Batch
{
    JsonArena* arena = nullptr;
    size_t released = 0;
};
thread_local Batch t_Batch;

// Blocks of the largest size that arenas freed on this thread, kept for the next documents up
// to a bound: the allocator would hand such memory back to the system at once, and taking it
// again costs a page fault per page, more than reading the text does.
constexpr size_t kSpareLimit = 16 << 20;

class SpareBlocks
{
public:
    SpareBlocks() = default;
    SpareBlocks(const SpareBlocks&) = delete;
    SpareBlocks& operator=(const SpareBlocks&) = delete;
    ~SpareBlocks()
    {
        for (void* block : m_Blocks)
            std::free(block);
    }
    void* Take()
    {
        if (m_Blocks.empty())
            return nullptr;
        void* block = m_Blocks.back();
        m_Blocks.pop_back();
        return block;
    }
    bool Keep(void* block)
    {
        if ((m_Blocks.size() + 1) * kLargestBlock > kSpareLimit)
            return false;
        m_Blocks.push_back(block);
        return true;
    }

private:
    std::vector<void*> m_Blocks;
};
thread_local SpareBlocks t_Spare;

} // namespace

JsonArena* JsonArena::Create(size_t textSize)
{
    // A parsed document takes a few times its text; the first block is placed with the arena.
    size_t first = std::clamp<size_t>(textSize * 2, 256, 16 << 10);
    void* memory = std::malloc(sizeof(JsonArena) + first);
    if (!memory)
        throw std::bad_alloc();
    auto* arena = new (memory) JsonArena();
    arena->m_Next = static_cast<char*>(memory) + sizeof(JsonArena);
    arena->m_Limit = arena->m_Next + first;
    arena->m_FirstSize = first;
    arena->m_NextBlockSize = std::min(first * 4, kLargestBlock);
    return arena;
}

JsonArena::~JsonArena()
{
    for (Block* block = m_Blocks; block;)
    {
        Block* next = block->next;
        if (block->size != kLargestBlock || !t_Spare.Keep(block))
            std::free(block);
        block = next;
    }
}

void* JsonArena::Allocate(size_t bytes)
{
    if (m_Sealed)
        return nullptr;
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (static_cast<size_t>(m_Limit - m_Next) < bytes)
    {
        // A request larger than a block gets a block of its own; the current one stays open.
        size_t size = std::max(bytes, m_NextBlockSize);
        void* memory = size == kLargestBlock ? t_Spare.Take() : nullptr;
        auto* block = static_cast<Block*>(memory ? memory : std::malloc(sizeof(Block) + size));
        if (!block)
            throw std::bad_alloc();
        block->next = m_Blocks;
        block->size = size;
        m_Blocks = block;
        char* data = reinterpret_cast<char*>(block + 1);
        if (size > m_NextBlockSize)
            return data;
        m_NextBlockSize = std::min(m_NextBlockSize * 2, kLargestBlock);
        m_Next = data;
        m_Limit = data + size;
    }
    char* p = m_Next;
    m_Next += bytes;
    return p;
}

bool JsonArena::Owns(const void* p) const noexcept
{
    auto* at = static_cast<const char*>(p);
    auto* first = reinterpret_cast<const char*>(this + 1);
    if (at >= first && at < first + m_FirstSize)
        return true;
    for (const Block* block = m_Blocks; block; block = block->next)
    {
        auto* data = reinterpret_cast<const char*>(block + 1);
        if (at >= data && at < data + block->size)
            return true;
    }
    return false;
}

void JsonArena::Seal() noexcept
{
    if (m_Sealed)
        return;
    m_Refs.store(m_PrivateRefs, std::memory_order_relaxed);
    m_Sealed = true;
}

void JsonArena::Unref() noexcept
{
    if (!m_Sealed)
    {
        // Reading never drops the reader's own reference before it seals.
        --m_PrivateRefs;
        return;
    }
    if (t_Batch.arena == this)
    {
        ++t_Batch.released;
        return;
    }
    UnrefMany(1);
}

void JsonArena::UnrefMany(size_t count) noexcept
{
    if (m_Refs.fetch_sub(count, std::memory_order_acq_rel) == count)
    {
        this->~JsonArena();
        std::free(this);
    }
}

JsonArena::ReleaseBatch::ReleaseBatch(JsonArena* arena) noexcept : m_Arena(nullptr)
{
    if (arena->m_Sealed && !t_Batch.arena)
    {
        m_Arena = arena;
        t_Batch.arena = arena;
        t_Batch.released = 0;
    }
}

JsonArena::ReleaseBatch::~ReleaseBatch()
{
    if (!m_Arena)
        return;
    size_t released = t_Batch.released;
    t_Batch = Batch();
    if (released)
        m_Arena->UnrefMany(released);
}

} // namespace Orvia
