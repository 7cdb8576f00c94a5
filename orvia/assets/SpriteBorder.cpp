/*
 * Finds the border of a sprite by walking the chunks of a PNG held in memory. The first text chunk
 * with the right keyword decides the result; input that is not a PNG, is cut short or lacks the
 * chunk counts as having no border and succeeds with zeros.
 */
#include "orvia/assets/SpriteBorder.h"

#include <cstring>
#include <sstream>

namespace Orvia
{

namespace
{

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t BigEndian(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

bool SpriteBorder::Read(std::span<const uint8_t> png, Engine::Vector4& border, std::string& error)
{
    border = {};
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk (4 + 4 + 13 + 4), so the width
    // at 16 and the height at 20 can be read below.
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return true;
    uint32_t width = BigEndian(png.data() + 16);
    uint32_t height = BigEndian(png.data() + 20);
    const std::string keyword = kKeyword;
    // Chunks: length, type, data, CRC. Text chunks may come before or after the pixels.
    for (size_t at = 8; png.size() - at >= 12;)
    {
        size_t length = BigEndian(png.data() + at);
        // Keeps `at` from passing the end, so the unsigned subtraction in the loop condition
        // cannot wrap around.
        if (length > png.size() - at - 12)
            return true;
        const uint8_t* type = png.data() + at + 4;
        const char* data = reinterpret_cast<const char*>(png.data() + at + 8);
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        // The comparison includes the zero byte that ends the keyword, so a longer keyword with
        // the same start does not match. For the value "24 24 24 24" the length is 13 + 1 + 11 =
        // 25.
        if (std::memcmp(type, "tEXt", 4) == 0 && length > keyword.size() &&
            std::memcmp(data, keyword.c_str(), keyword.size() + 1) == 0)
        {
            std::string value(data + keyword.size() + 1, length - keyword.size() - 1);
            std::istringstream in(value);
            long long v[4];
            std::string rest;
            bool ok = true;
            for (long long& n : v)
                ok = ok && (in >> n) && n >= 0 && n <= 65536;
            // A fifth number is caught by `rest`, and the character test refuses forms the stream
            // would accept, such as "+5".
            if (!ok || (in >> rest) || value.find_first_not_of("0123456789 \t") != std::string::npos)
            {
                error =
                    std::string(kKeyword) + ": '" + value + "' is not four whole pixel counts (left bottom right top)";
                return false;
            }
            // Borders may meet but not overlap: left 24 and right 24 fit a width of 48, but not
            // 47.
            if (v[0] + v[2] > width || v[1] + v[3] > height)
            {
                error = std::string(kKeyword) + ": '" + value + "' does not fit a picture of " + std::to_string(width) +
                        "x" + std::to_string(height);
                return false;
            }
            border = Engine::Vector4(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
            return true;
        }
        at += length + 12;
    }
    return true;
}

} // namespace Orvia
