#pragma once
// Byte order of multi-byte values in byte streams.
//
// glibc's <endian.h> defines LITTLE_ENDIAN and BIG_ENDIAN as macros, which would turn the
// enumerator names below into numbers. The header is pulled in first (it is include-guarded, so
// later includes are no-ops) and the two macros are removed; code that needs the processor's order
// uses std::endian instead.

#include <cstdint>
#include <endian.h>

#undef LITTLE_ENDIAN
#undef BIG_ENDIAN

namespace Orvia
{

enum class Endian : int32_t
{
    BIG_ENDIAN = 0,
    LITTLE_ENDIAN = 1,
};

} // namespace Orvia
