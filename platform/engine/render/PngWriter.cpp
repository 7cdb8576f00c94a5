#include "platform/engine/render/PngWriter.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace Engine
{

namespace
{
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// A chunk: length, type, data, CRC of type and data.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size)
{
    Put32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size)
        out.insert(out.end(), data, data + size);
    Put32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}
} // namespace

PngWriter::PngWriter(int level) : m_Level(std::clamp(level, 0, 9)) {}

PngWriter::~PngWriter()
{
    if (m_Compressor)
        libdeflate_free_compressor(m_Compressor);
}

bool PngWriter::Encode(int width, int height, const uint8_t* firstRow, std::ptrdiff_t stride, std::vector<uint8_t>& out,
                       std::string& error)
{
    out.clear();
    if (width <= 0 || height <= 0 || !firstRow)
    {
        error = "PNG: nothing to encode";
        return false;
    }
    // libdeflate compresses a whole buffer at once, several times quicker than a zlib stream at
    // the same level, and its output depends on the input and the level only.
    if (!m_Compressor && !(m_Compressor = libdeflate_alloc_compressor(m_Level)))
    {
        error = "PNG: the compressor did not start";
        return false;
    }

    // Filters: "sub" (each byte less the one a pixel before) and "up" (less the byte above);
    // the slow levels try both per row and keep the one whose bytes are smaller.
    const size_t rowBytes = size_t(width) * 4;
    m_Rows.resize((rowBytes + 1) * size_t(height));
    const bool tryUp = m_Level >= 6;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = firstRow + std::ptrdiff_t(y) * stride;
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        uint8_t* o = m_Rows.data() + size_t(y) * (rowBytes + 1);
        if (m_Level == 0)
        {
            o[0] = 0;
            std::memcpy(o + 1, row, rowBytes);
            continue;
        }
        if (!tryUp && above)
        {
            // Fast levels: "up" for every row below the first, quicker to compress and smaller
            // than "sub" on drawn frames (pictures repeat from row to row more than along them).
            o[0] = 2;
            for (size_t i = 0; i < rowBytes; ++i)
                o[1 + i] = uint8_t(row[i] - above[i]);
            continue;
        }
        o[0] = 1;
        std::memcpy(o + 1, row, 4);
        for (size_t i = 4; i < rowBytes; ++i)
            o[1 + i] = uint8_t(row[i] - row[i - 4]);
        if (tryUp && above)
        {
            // Sum of the bytes as signed values: the smaller, the better it compresses.
            auto cost = [&](auto byteAt) {
                uint64_t sum = 0;
                for (size_t i = 0; i < rowBytes; ++i)
                    sum += uint64_t(std::abs(int(int8_t(byteAt(i)))));
                return sum;
            };
            uint64_t sub = cost([&](size_t i) { return o[1 + i]; });
            uint64_t up = cost([&](size_t i) { return uint8_t(row[i] - above[i]); });
            if (up < sub)
            {
                o[0] = 2;
                for (size_t i = 0; i < rowBytes; ++i)
                    o[1 + i] = uint8_t(row[i] - above[i]);
            }
        }
    }

    m_Compressed.resize(libdeflate_zlib_compress_bound(m_Compressor, m_Rows.size()));
    size_t compressed =
        libdeflate_zlib_compress(m_Compressor, m_Rows.data(), m_Rows.size(), m_Compressed.data(), m_Compressed.size());
    if (compressed == 0)
    {
        error = "PNG: compression failed";
        return false;
    }

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(m_Compressed.size() + 64); // the bound, not this image's size: kept for the next
    out.insert(out.end(), signature, signature + 8);
    uint8_t header[13] = {uint8_t(width >> 24),
                          uint8_t(width >> 16),
                          uint8_t(width >> 8),
                          uint8_t(width),
                          uint8_t(height >> 24),
                          uint8_t(height >> 16),
                          uint8_t(height >> 8),
                          uint8_t(height),
                          8,
                          6,
                          0,
                          0,
                          0}; // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", header, sizeof header);
    Chunk(out, "IDAT", m_Compressed.data(), compressed);
    Chunk(out, "IEND", nullptr, 0);
    return true;
}

} // namespace Engine
