/*
 * Converts bytes to hexadecimal text and back, one digit for each half of a byte, the high half
 * first.
 */
#include "platform/base/Hex.h"

namespace Base
{

void Hex::Append(std::string& out, const uint8_t* bytes, size_t size, bool upper)
{
    const char* digits = upper ? Upper : Lower;
    out.reserve(out.size() + size * 2);
    for (size_t i = 0; i < size; ++i)
    {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
}

std::optional<std::vector<uint8_t>> Hex::Decode(std::string_view text)
{
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : text)
    {
        if (c == ' ')
            continue;
        int d = Digit(c);
        if (d < 0)
            return std::nullopt;
        // `high` holds a pair's first digit, or -1 between pairs: "4F" gives 4 << 4 | 15 = 79. A
        // space may even split a pair, and empty text gives an empty vector.
        if (high < 0)
            high = d;
        else
        {
            out.push_back(static_cast<uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

} // namespace Base
