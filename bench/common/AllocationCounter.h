#pragma once
// Counts every heap allocation made through the global operator new (all its forms: plain,
// array, aligned, nothrow) for benchmarks that show a steady state allocating nothing.
//
// The header defines the replacement operators themselves, so a benchmark program includes it
// from exactly one of its source files. Memory comes from malloc (aligned_alloc for
// over-aligned requests) and goes back through free, whichever delete form is used.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace OrviaBench
{

namespace Detail
{
inline std::atomic<uint64_t> s_Allocations{0};

inline void* CountedAllocate(std::size_t size, std::size_t alignment = 0) noexcept
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    if (alignment > alignof(std::max_align_t))
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    return std::malloc(size);
}

inline void* CountedAllocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    if (void* p = CountedAllocate(size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace Detail

// Allocations since the program started; a benchmark reports the difference over its loop.
inline uint64_t AllocationCount() { return Detail::s_Allocations.load(std::memory_order_relaxed); }

} // namespace OrviaBench

// GCC pairs malloc with operator new by name; these replacements are a matched pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) { return OrviaBench::Detail::CountedAllocateOrThrow(size); }
void* operator new[](std::size_t size) { return OrviaBench::Detail::CountedAllocateOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t a)
{
    return OrviaBench::Detail::CountedAllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return OrviaBench::Detail::CountedAllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return OrviaBench::Detail::CountedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return OrviaBench::Detail::CountedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return OrviaBench::Detail::CountedAllocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return OrviaBench::Detail::CountedAllocate(size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#pragma GCC diagnostic pop
