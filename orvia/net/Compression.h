#pragma once
// Whole-buffer compression in three standard layouts: gzip (RFC 1952) and zlib (RFC 1950) through
// zlib at its default level, and the LZMA "alone" layout through liblzma.
//
// The LZMA layout written is fixed: the properties byte 0x5D (lc 3, lp 0, pb 2), the dictionary
// size 4 MiB (little-endian 32-bit), the uncompressed size (little-endian 64-bit), then the data
// without an end marker. Reading also takes other valid settings, and the unknown-size form (size
// all FF bytes, end marker) that ordinary tools write.
//
// Decompression never trusts a size stored in the input for allocation and stops with an Error
// once the output would pass GetMaxOutputSize() (256 MiB unless set), so a small hostile input
// cannot exhaust memory. Corrupt, truncated or trailing data is an Error; no partial result is
// returned. A gzip input may hold several members (their data is joined, as gzip -d does).
// Safe to call from several threads at once.

#include "platform/base/DataError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace Orvia
{

class Compression
{
public:
    enum class Algorithm : int32_t
    {
        GZIP = 0,
        LZMA = 1,
        ZLIB = 2,
    };

    // A codec failure: corrupt, truncated or trailing data, or output above the limit
    // (Base::DataError, the readers' one type for bad input).
    class Error : public Base::DataErrorOf<std::runtime_error>
    {
    public:
        using DataErrorOf::DataErrorOf;
    };

    static constexpr size_t kDefaultMaxOutputSize = size_t{256} << 20;
    static size_t GetMaxOutputSize();
    static void SetMaxOutputSize(size_t bytes);

    static std::vector<uint8_t> Compress(std::span<const uint8_t> buffer, Algorithm algorithm = Algorithm::GZIP);
    // The range [index, index + length) of buffer; argument errors name "index" and "length".
    static std::vector<uint8_t> Compress(std::span<const uint8_t> buffer, int32_t index, int32_t length,
                                         Algorithm algorithm = Algorithm::GZIP);

    static std::vector<uint8_t> Uncompress(std::span<const uint8_t> buffer, Algorithm algorithm = Algorithm::GZIP);
    static std::vector<uint8_t> Uncompress(std::span<const uint8_t> buffer, int32_t index, int32_t length,
                                           Algorithm algorithm = Algorithm::GZIP);
};

} // namespace Orvia
