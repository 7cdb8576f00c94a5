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

// Blocks of the largest size that arenas freed on this thread, kept for the next documents up
// to a bound: the allocator would hand such memory back to the system at once, and taking it
// again costs a page fault per page, more than reading the text does.
constexpr size_t kSpareLimit = 8 << 20;

constexpr size_t kSpareCount = kSpareLimit / kLargestBlock;

// Plain data, so that it is still there for arenas released by other thread-local objects'
// destructors after the cleaner below has run.
struct SpareBlocks
{
    void* blocks[kSpareCount];
    size_t count;
    bool closed;
};
thread_local SpareBlocks t_Spare;

struct SpareCleaner
{
    ~SpareCleaner()
    {
        for (size_t i = 0; i < t_Spare.count; ++i)
            std::free(t_Spare.blocks[i]);
        t_Spare.count = 0;
        t_Spare.closed = true;
    }
};
thread_local SpareCleaner t_Cleaner;

void* TakeSpare() { return t_Spare.count ? t_Spare.blocks[--t_Spare.count] : nullptr; }

bool KeepSpare(void* block)
{
    if (t_Spare.closed || t_Spare.count == kSpareCount)
        return false;
    static_cast<void>(&t_Cleaner); // registers its destructor for this thread
    t_Spare.blocks[t_Spare.count++] = block;
    return true;
}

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
    std::free(m_Sorted);
    for (Block* block = m_Blocks; block;)
    {
        Block* next = block->next;
        if (block->size != kLargestBlock || !KeepSpare(block))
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
        void* memory = size == kLargestBlock ? TakeSpare() : nullptr;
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
    if (m_Sorted)
    {
        const Range* begin = m_Sorted;
        const Range* end = m_Sorted + m_SortedCount;
        const Range* after =
            std::upper_bound(begin, end, at, [](const char* a, const Range& range) { return a < range.begin; });
        return after != begin && at < (after - 1)->end;
    }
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
    // The blocks in address order, for Owns to search: a large document changed after reading
    // asks it once per list it releases. Without the memory for it, Owns walks the blocks.
    size_t count = 0;
    for (const Block* block = m_Blocks; block; block = block->next)
        ++count;
    if (count > 8)
        m_Sorted = static_cast<Range*>(std::malloc(count * sizeof(Range)));
    if (m_Sorted)
    {
        Range* range = m_Sorted;
        for (const Block* block = m_Blocks; block; block = block->next, ++range)
        {
            auto* data = reinterpret_cast<const char*>(block + 1);
            *range = {data, data + block->size};
        }
        std::sort(m_Sorted, m_Sorted + count, [](const Range& a, const Range& b) { return a.begin < b.begin; });
        m_SortedCount = count;
    }
    m_Refs.store(m_PrivateRefs, std::memory_order_relaxed);
    m_TreeRefs = m_PrivateRefs - 1; // all but the reader's own
    m_Sealed = true;
}

bool JsonArena::ReleaseWhole() noexcept
{
    if (!m_Sealed || m_OwnsHeap || m_Touched.load(std::memory_order_relaxed) ||
        m_Refs.load(std::memory_order_acquire) != m_TreeRefs)
        return false;
    this->~JsonArena();
    std::free(this);
    return true;
}

void JsonArena::UnrefMany(size_t count) noexcept
{
    if (m_Refs.fetch_sub(count, std::memory_order_acq_rel) == count)
    {
        this->~JsonArena();
        std::free(this);
    }
}

void JsonArena::ReleaseBatch::Finish() noexcept
{
    size_t released = s_Batch.released;
    s_Batch = {};
    if (released)
        m_Arena->UnrefMany(released);
}

} // namespace Orvia
