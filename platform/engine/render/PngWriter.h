#pragma once
// Writes RGBA images as PNG in one pass, keeping its compressor and buffers for the next
// image (a capture encodes thousands of frames of one size: nothing is allocated once the
// first has been written). Rows are given as a first row and a stride, so frames stored bottom
// row first are written top row first without being flipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace Engine
{

class PngWriter
{
public:
    // Compression level 0 (stored) to 9 (smallest); fast levels also use a cheaper row filter.
    explicit PngWriter(int level = 6);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    int GetLevel() const { return m_Level; }

    // `out` receives the file. `firstRow` is the image's top row; the next row lies `stride`
    // bytes on (negative for images stored bottom up).
    bool Encode(int width, int height, const uint8_t* firstRow, std::ptrdiff_t stride, std::vector<uint8_t>& out,
                std::string& error);

private:
    int m_Level;
    libdeflate_compressor* m_Compressor = nullptr;
    std::vector<uint8_t> m_Rows;       // filtered rows, each after its filter byte
    std::vector<uint8_t> m_Compressed; // the zlib stream
};

} // namespace Engine
