#pragma once
// UTF-8 helpers shared by the readers of outside data. Decoding never fails: every ill-formed
// sequence (overlong forms, surrogates, values above U+10FFFF, truncated sequences) becomes one
// U+FFFD per maximal ill-formed subpart, the replacement practice Unicode recommends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Base
{

class Utf8
{
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // Decodes one code point at p (p < end) and advances p past it. An ill-formed sequence
    // yields Replacement and advances past its maximal subpart (at least one byte).
    // ASCII is decoded inline: readers call this per character.
    static char32_t Decode(const char*& p, const char* end)
    {
        unsigned char b0 = static_cast<unsigned char>(*p);
        if (b0 < 0x80)
        {
            ++p;
            return b0;
        }
        return DecodeWide(p, end);
    }

    // Every code point of text into out (cleared first), ill-formed parts as Replacement.
    static void DecodeAll(std::string_view text, std::vector<uint32_t>& out);

    // Appends the UTF-8 form of cp; surrogates and values above U+10FFFF append U+FFFD.
    static void Append(std::string& out, char32_t cp);

    // The bytes as well-formed UTF-8: a copy when they already are, repaired otherwise.
    static std::string Sanitize(std::string_view bytes);
    static std::string Sanitize(const uint8_t* data, size_t size)
    {
        return Sanitize(std::string_view(reinterpret_cast<const char*>(data), size));
    }

    // The UTF-8 form of every code point of chars.
    static std::string Encode(std::u32string_view chars);

    // Length of the well-formed prefix of bytes.
    static size_t ValidPrefix(std::string_view bytes);

    // Length of the well-formed sequence that starts with the non-ASCII byte at p (p < end), or 0
    // when it is ill-formed.
    static size_t SequenceLength(const char* p, const char* end)
    {
        const auto* s = reinterpret_cast<const unsigned char*>(p);
        unsigned char b0 = s[0];
        ptrdiff_t left = end - p;
        auto tail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
        if (b0 >= 0xE0 && b0 <= 0xEF) // most non-ASCII story text: CJK, kana, punctuation
        {
            if (left < 3 || !tail(s[1]) || !tail(s[2]))
                return 0;
            return (b0 == 0xE0 && s[1] < 0xA0) || (b0 == 0xED && s[1] > 0x9F) ? 0 : 3; // overlong, surrogate
        }
        if (b0 >= 0xC2 && b0 <= 0xDF)
            return left >= 2 && tail(s[1]) ? 2 : 0;
        if (b0 >= 0xF0 && b0 <= 0xF4)
        {
            if (left < 4 || !tail(s[1]) || !tail(s[2]) || !tail(s[3]))
                return 0;
            return (b0 == 0xF0 && s[1] < 0x90) || (b0 == 0xF4 && s[1] > 0x8F) ? 0 : 4; // overlong, too high
        }
        return 0;
    }

private:
    static char32_t DecodeWide(const char*& p, const char* end);
};

} // namespace Base
