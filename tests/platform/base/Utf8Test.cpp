/*
 * Checks UTF-8 decoding, repair and encoding at the edges of what is well formed. Bad bytes decode
 * to the replacement character, and code points that cannot be encoded are written as its three
 * bytes, EF BF BD.
 */
#include "platform/base/Utf8.h"

#include <gtest/gtest.h>

namespace
{

using Base::Utf8;
constexpr char32_t R = Utf8::Replacement;

TEST(Utf8Test, DecodesEachIllFormedSubpartAsOneReplacement)
{
    struct Case
    {
        std::string bytes;
        std::vector<uint32_t> codes;
        size_t validPrefix;
    };
    // E4 B8 is a good start cut short, so it gives one replacement. After E0 a byte of A0 or above
    // must follow, so E0 80 80 breaks at once and gives three. The last number counts the bytes
    // before the first fault.
    const Case cases[] = {
        {"", {}, 0},
        {"a\xC3\xA9", {'a', 0xE9}, 3},
        {"\xE4\xB8\xAD", {0x4E2D}, 3},
        {"\xF0\x9F\x98\x80", {0x1F600}, 4},
        {"\xE4\xB8", {R}, 0}, // truncated: one subpart
        {"a\xE4\xB8z", {'a', R, 'z'}, 1},
        {"\xC0\xAF", {R, R}, 0},               // overlong lead: never a start
        {"\xE0\x80\x80", {R, R, R}, 0},        // overlong three-byte form
        {"\xED\xA0\x80", {R, R, R}, 0},        // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}, 0}, // above U+10FFFF
        {"\x80", {R}, 0},
        {"\xF0\x9F\x98", {R}, 0},
        {std::string("a\0b", 3), {'a', 0, 'b'}, 3},
    };
    for (const auto& c : cases)
    {
        // The leftover 99 shows that DecodeAll replaces the old contents instead of adding to
        // them.
        std::vector<uint32_t> codes{99};
        Utf8::DecodeAll(c.bytes, codes);
        EXPECT_EQ(codes, c.codes) << testing::PrintToString(c.bytes);
        EXPECT_EQ(Utf8::ValidPrefix(c.bytes), c.validPrefix) << testing::PrintToString(c.bytes);
        std::string repaired = Utf8::Sanitize(c.bytes);
        EXPECT_EQ(Utf8::ValidPrefix(repaired), repaired.size());
    }
}

TEST(Utf8Test, EncodesEveryLengthAndReplacesWhatIsNoCharacter)
{
    struct Case
    {
        char32_t cp;
        std::string bytes;
    };
    // Pairs sit on both sides of each change in length: 7FF is the last to fit two bytes, DF BF,
    // and 800 the first to need three.
    const Case cases[] = {
        {0x24, "\x24"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    std::u32string all;
    std::string joined;
    for (const auto& c : cases)
    {
        std::string out;
        Utf8::Append(out, c.cp);
        EXPECT_EQ(out, c.bytes) << std::hex << uint32_t(c.cp);
        all += c.cp;
        joined += c.bytes;
    }
    EXPECT_EQ(Utf8::Encode(all), joined);
}

} // namespace
