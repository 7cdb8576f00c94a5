#pragma once
// Shared body of the decompression fuzz targets: decoding either fails with Compression::Error
// or succeeds, and whatever decodes survives a round trip through our own encoder.

#include "orvia/net/Compression.h"

#include <cstdlib>

inline int FuzzUncompress(const uint8_t* data, size_t size, Orvia::Compression::Algorithm algorithm)
{
    using Orvia::Compression;
    Compression::SetMaxOutputSize(size_t{16} << 20);
    std::vector<uint8_t> out;
    try
    {
        out = Compression::Uncompress(std::span<const uint8_t>(data, size), algorithm);
    }
    catch (const Compression::Error&)
    {
        return 0;
    }
    if (out.size() <= 4096 && Compression::Uncompress(Compression::Compress(out, algorithm), algorithm) != out)
        std::abort();
    return 0;
}
