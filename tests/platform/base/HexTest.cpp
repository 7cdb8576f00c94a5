/*
 * Checks the conversion between bytes and hex text: single digits, whole strings in either case,
 * appending to existing text, and four-digit units written into a caller's buffer. Decoding gives
 * an optional result, which is empty for bad input.
 */
#include "platform/base/Hex.h"

#include <gtest/gtest.h>

namespace
{

TEST(HexTest, DigitsOfEitherCaseAndNothingElse)
{
    for (int c = 0; c < 256; ++c)
    {
        char ch = static_cast<char>(c);
        int expected = c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
        EXPECT_EQ(Base::Hex::Digit(ch), expected) << c;
    }
}

TEST(HexTest, EncodesAndDecodesBytes)
{
    struct Case
    {
        std::string bytes, lower, upper;
    };
    // The byte string needs its explicit length of 4, since it starts with a zero byte that would
    // end a plain literal at once.
    const Case cases[] = {
        {"", "", ""},
        {std::string("\x00\x0f\xf0\xff", 4), "000ff0ff", "000FF0FF"},
        {"Az", "417a", "417A"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Base::Hex::Encode(c.bytes), c.lower);
        EXPECT_EQ(Base::Hex::Encode(c.bytes, true), c.upper);
        for (const auto& text : {c.lower, c.upper})
        {
            auto back = Base::Hex::Decode(text);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(std::string(back->begin(), back->end()), c.bytes);
        }
    }
    std::string appended = "x";
    const uint8_t b = 0xA5;
    Base::Hex::Append(appended, &b, 1);
    EXPECT_EQ(appended, "xa5");
}

TEST(HexTest, DecodeIgnoresSpacesAndRefusesOddOrForeignDigits)
{
    auto spaced = Base::Hex::Decode("0a 1B  ff ");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(*spaced, (std::vector<uint8_t>{0x0a, 0x1b, 0xff}));
    // Two kinds of failure: "0" and "abc" leave half a byte over, while "0x10" has an even length
    // and fails on the x.
    for (const char* bad : {"0", "abc", "0g", "0x10", "1-2"})
        EXPECT_FALSE(Base::Hex::Decode(bad)) << bad;
}

TEST(HexTest, Write4GivesTheFourDigitsOfAUnit)
{
    // The fifth byte starts as zero and ends the string for the comparisons, as the four digits
    // fill the rest.
    char at[5] = {};
    EXPECT_EQ(Base::Hex::Write4(at, 0xD83D), at + 4);
    EXPECT_STREQ(at, "d83d");
    Base::Hex::Write4(at, 0x1F, true);
    EXPECT_STREQ(at, "001F");
}

} // namespace
