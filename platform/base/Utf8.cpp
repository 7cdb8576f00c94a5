/*
 * Decodes, encodes and repairs UTF-8. Decode in the header handles ASCII and passes other bytes to
 * DecodeWide, which DecodeAll and Sanitize thus reach for each wide character. ValidPrefix relies
 * on SequenceLength instead, and the two must accept the same sequences: otherwise Sanitize could
 * return unchanged a text that Decode would alter.
 */
#include "platform/base/Utf8.h"

namespace Base
{

char32_t Utf8::DecodeWide(const char*& p, const char* end)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const auto* e = reinterpret_cast<const unsigned char*>(end);
    unsigned char b0 = s[0];
    // Three bytes with no overlong or surrogate edge (most East Asian text): as below, at once.
    if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && e - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80)
    {
        // For example E4 B8 AD gives 4 << 12 | 0x38 << 6 | 0x2D = U+4E2D. E0 and ED are left to
        // the general path because their second byte has a narrower range.
        p += 3;
        return char32_t(b0 & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | char32_t(s[2] & 0x3F);
    }
    int count;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        count = 1;
        cp = b0 & 0x1F;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        count = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        count = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90; // overlong
        else if (b0 == 0xF4)
            hi = 0x8F; // above U+10FFFF
    }
    else
    {
        // Bytes 80 to C1 and F5 to FF cannot start a sequence, so exactly one is skipped.
        ++p;
        return Replacement;
    }
    const unsigned char* q = s + 1;
    for (int i = 0; i < count; ++i, ++q)
    {
        unsigned char first = i == 0 ? lo : 0x80, last = i == 0 ? hi : 0xBF;
        if (q >= e || *q < first || *q > last)
        {
            // The offending byte is not consumed, because it may start the next character: E2 82
            // 41 yields one Replacement, and the next call reads 'A'.
            p = reinterpret_cast<const char*>(q);
            return Replacement;
        }
        cp = (cp << 6) | (*q & 0x3F);
    }
    p = reinterpret_cast<const char*>(q);
    return cp;
}

void Utf8::Append(std::string& out, char32_t cp)
{
    // Replaced before the length is chosen, so an invalid value takes the three-byte branch.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = Replacement;
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        // The lead byte carries the top bits and the next one the low six: U+00E9 becomes C3 A9.
        char b[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 2);
    }
    else if (cp < 0x10000)
    {
        char b[3] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 3);
    }
    else
    {
        char b[4] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                     static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 4);
    }
}

void Utf8::DecodeAll(std::string_view text, std::vector<uint32_t>& out)
{
    // At most one code point per byte: written in place, then cut to length.
    out.resize(text.size());
    uint32_t* o = out.data();
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end)
        *o++ = Decode(p, end);
    // Multi-byte sequences used several bytes for one entry, so the unused tail is dropped here.
    out.resize(size_t(o - out.data()));
}

std::string Utf8::Encode(std::u32string_view chars)
{
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars)
        Append(out, c);
    return out;
}

size_t Utf8::ValidPrefix(std::string_view bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = begin;
    const auto* end = p + bytes.size();
    while (p < end)
    {
        // ASCII runs are the common case; skip them eight bytes at a time where possible.
        while (end - p >= 8)
        {
            // Copying avoids an unaligned read through a uint64_t pointer. The mask tests the top
            // bit of all eight bytes; on a hit, the code below steps singly to the byte that has
            // it.
            uint64_t word;
            __builtin_memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        if (*p < 0x80)
        {
            ++p;
            continue;
        }
        size_t n = SequenceLength(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
        if (n == 0)
            return static_cast<size_t>(p - begin);
        p += n;
    }
    return bytes.size();
}

std::string Utf8::Sanitize(std::string_view bytes)
{
    size_t valid = ValidPrefix(bytes);
    if (valid == bytes.size())
        return std::string(bytes);
    // The valid prefix is copied as it is, and decoding starts at the first bad byte. The result
    // can be longer than the input, as one bad byte becomes the three bytes of U+FFFD.
    std::string out(bytes.substr(0, valid));
    const char* p = bytes.data() + valid;
    const char* end = bytes.data() + bytes.size();
    while (p < end)
        Append(out, Decode(p, end));
    return out;
}

} // namespace Base
