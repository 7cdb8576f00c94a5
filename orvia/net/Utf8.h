#pragma once
// UTF-8 helpers shared by the readers of outside data. Decoding never fails: every ill-formed
// sequence (overlong forms, surrogates, values above U+10FFFF, truncated sequences) becomes one
// U+FFFD per maximal ill-formed subpart, the replacement practice Unicode recommends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvia
{

class Utf8
{
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // Decodes one code point at p (p < end) and advances p past it. An ill-formed sequence
    // yields Replacement and advances past its maximal subpart (at least one byte).
    static char32_t Decode(const char*& p, const char* end);

    // Appends the UTF-8 form of cp; surrogates and values above U+10FFFF append U+FFFD.
    static void Append(std::string& out, char32_t cp);

    // The bytes as well-formed UTF-8: a copy when they already are, repaired otherwise.
    static std::string Sanitize(std::string_view bytes);
    static std::string Sanitize(const uint8_t* data, size_t size)
    {
        return Sanitize(std::string_view(reinterpret_cast<const char*>(data), size));
    }

    // Length of the well-formed prefix of bytes.
    static size_t ValidPrefix(std::string_view bytes);
};

} // namespace Orvia
