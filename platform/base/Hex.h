#pragma once
// Hexadecimal digits: the one encoder and decoder for digests, \u escapes, percent escapes,
// chunk sizes and colours.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Base
{

class Hex
{
public:
    static constexpr char Lower[] = "0123456789abcdef";
    static constexpr char Upper[] = "0123456789ABCDEF";

    // The value of one digit, either case, or -1 when c is not one.
    static constexpr int Digit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Two digits per byte, no separator.
    static void Append(std::string& out, const uint8_t* bytes, size_t size, bool upper = false);
    static std::string Encode(const uint8_t* bytes, size_t size, bool upper = false)
    {
        std::string out;
        Append(out, bytes, size, upper);
        return out;
    }
    static std::string Encode(std::string_view bytes, bool upper = false)
    {
        return Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), upper);
    }

    // Writes the four digits of a 16-bit unit at `at` (a \u escape's digits) and returns the end.
    static char* Write4(char* at, uint32_t unit, bool upper = false)
    {
        const char* digits = upper ? Upper : Lower;
        at[0] = digits[(unit >> 12) & 15];
        at[1] = digits[(unit >> 8) & 15];
        at[2] = digits[(unit >> 4) & 15];
        at[3] = digits[unit & 15];
        return at + 4;
    }

    // Pairs of digits into bytes, spaces ignored. Nothing for an odd number of digits or a
    // character that is not a digit or a space.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

} // namespace Base
