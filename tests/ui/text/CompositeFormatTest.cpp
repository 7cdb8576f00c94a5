/*
 * Checks the formatter that fills numbered items such as "{0,5:F2}" in a text from a list of
 * arguments, following .NET's composite format rules. Most tests are tables of cases run through
 * one helper, which starts with text already in the output, so each case also shows that success
 * appends and failure leaves the output as it was. The tables go from items, alignment and braces
 * to number formats and then to malformed input. The last test sits exactly on the largest width
 * and precision accepted.
 */
#include "orvia/ui/text/CompositeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Orvia::CompositeFormat;
using Arg = Orvia::FormatArgument;

namespace
{

// In the tables of valid texts, expected is the full output; in the table of malformed ones it is
// a fragment of the error message.
struct Case
{
    const char* format;
    std::vector<Arg> args;
    const char* expected;
};

// On success the five characters of "kept:" are cut off again, so a formatter that cleared the
// output first would return the wrong text. On failure the whole output is shown: "FAILED (kept:)"
// means untouched, while a partial write would appear after the colon.
std::string Format(const char* format, const std::vector<Arg>& args, std::string* error = nullptr)
{
    std::string out = "kept:";
    std::string why;
    bool ok = CompositeFormat::Format(format, args, out, why);
    if (error)
        *error = why;
    return ok ? out.substr(5) : "FAILED (" + out + ")";
}

TEST(CompositeFormatTest, ItemsAlignmentAndBraces)
{
    // The format is applied before the padding: in "[{0 , -4 :D2}]" the 3 becomes "03" and is then
    // filled up on the right to four characters. A width smaller than the text never cuts it, so
    // "abc" in a width of 1 stays whole.
    const std::vector<Case> cases = {
        {"Hello, {0}!", {Arg::Of("Ann")}, "Hello, Ann!"},
        {"{1} before {0}", {Arg::Of("a"), Arg::Of("b")}, "b before a"},
        {"{0}{0}", {Arg::Of(7)}, "77"},
        {"{{0}} is {0}", {Arg::Of(1)}, "{0} is 1"},
        {"}}{{", {Arg::Of(1)}, "}{"},
        {"[{0,5}]", {Arg::Of("ab")}, "[   ab]"},
        {"[{0,-5}]", {Arg::Of("ab")}, "[ab   ]"},
        {"[{0,1}]", {Arg::Of("abc")}, "[abc]"},
        {"[{0 , -4 :D2}]", {Arg::Of(3)}, "[03  ]"},
        {"[{0,3}]", {Arg::Of("\xC3\xA9")}, "[  \xC3\xA9]"}, // counted in characters, not bytes
        {"{0}|{1}|{2}", {Arg::Of(true), Arg::Nil(), Arg::Of(false)}, "true||false"},
        {"{0:D3}", {Arg::Of("text")}, "text"}, // formats apply to numbers only
        {"no items", {Arg::Of(1)}, "no items"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(CompositeFormatTest, NumbersInStandardAndCustomFormats)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rounding comes before sign and grouping: 999.96 with N1 rounds up to 1,000.0 and gains a
    // comma, and -0.04 with F1 becomes 0.0 and loses its minus. Integers are 64 bits wide, so -1
    // in hexadecimal gives sixteen F digits, and the smallest one has no positive counterpart to
    // take digits from. The currency text is split in two literals because "\xA4" would otherwise
    // take in the digits after it.
    const std::vector<Case> cases = {
        {"{0}", {Arg::Of(int64_t(-42))}, "-42"},
        {"{0}", {Arg::Of(3.0)}, "3"}, // a Lua float without a fraction
        {"{0}", {Arg::Of(0.1)}, "0.1"},
        {"{0}", {Arg::Of(2.5e-7)}, "2.5E-07"},
        {"{0}", {Arg::Of(1e20)}, "1E+20"},
        {"{0}", {Arg::Of(nan)}, "NaN"},
        {"{0}", {Arg::Of(-std::numeric_limits<double>::infinity())}, "-Infinity"},
        {"{0:D4}", {Arg::Of(42)}, "0042"},
        {"{0:D4}", {Arg::Of(-42)}, "-0042"},
        {"{0:D}", {Arg::Of(int64_t(std::numeric_limits<int64_t>::min()))}, "-9223372036854775808"},
        {"{0:X}", {Arg::Of(255)}, "FF"},
        {"{0:x4}", {Arg::Of(255)}, "00ff"},
        {"{0:X}", {Arg::Of(-1)}, "FFFFFFFFFFFFFFFF"},
        {"{0:F}", {Arg::Of(1)}, "1.00"},
        {"{0:F2}", {Arg::Of(3.14159)}, "3.14"},
        {"{0:F2}", {Arg::Of(0.125)}, "0.13"}, // half away from zero
        {"{0:F0}", {Arg::Of(2.5)}, "3"},
        {"{0:F0}", {Arg::Of(-2.5)}, "-3"},
        {"{0:F2}", {Arg::Of(9.999)}, "10.00"},
        {"{0:F1}", {Arg::Of(-0.04)}, "0.0"},
        {"{0:N}", {Arg::Of(1234567.891)}, "1,234,567.89"},
        {"{0:N0}", {Arg::Of(-1234)}, "-1,234"},
        {"{0:N1}", {Arg::Of(999.96)}, "1,000.0"},
        {"{0:P1}", {Arg::Of(0.1234)}, "12.3 %"},
        {"{0:P0}", {Arg::Of(1)}, "100 %"},
        {"{0:C}",
         {Arg::Of(-1234.5)},
         "(\xC2\xA4"
         "1,234.50)"},
        {"{0:E2}", {Arg::Of(12345.678)}, "1.23E+004"},
        {"{0:e}", {Arg::Of(0)}, "0.000000e+000"},
        {"{0:E1}", {Arg::Of(0.000123)}, "1.2E-004"},
        {"{0:G3}", {Arg::Of(12345.678)}, "1.23E+04"},
        {"{0:G3}", {Arg::Of(0.5)}, "0.5"},
        {"{0:G}", {Arg::Of(12)}, "12"},
        {"{0:R}", {Arg::Of(0.30000000000000004)}, "0.30000000000000004"},
        {"{0:0.00}", {Arg::Of(3.14159)}, "3.14"},
        {"{0:000}", {Arg::Of(7)}, "007"},
        {"{0:#,##0}", {Arg::Of(1234567)}, "1,234,567"},
        {"{0:#,##0.00}", {Arg::Of(-0.5)}, "-0.50"},
        {"{0:0.#}", {Arg::Of(2)}, "2"},
        {"{0:0.##}", {Arg::Of(2.345)}, "2.35"},
        {"{0:#.##}", {Arg::Of(0.5)}, ".5"},
        {"{0:0%}", {Arg::Of(0.25)}, "25%"},
        {"{0:0,}", {Arg::Of(12345)}, "12"}, // a trailing comma divides by a thousand
        {"{0:0.0;(0.0)}", {Arg::Of(-1.25)}, "(1.3)"},
        {"{0:0;-0;zero}", {Arg::Of(0)}, "zero"},
        {"{0:'#'0 \"pts\"}", {Arg::Of(5)}, "#5 pts"},
        {"{0:Level 0}", {Arg::Of(3)}, "Level 3"},
        {"{0,6:F1}", {Arg::Of(2.25)}, "   2.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

// Content and scripts supply both the text and the arguments: every fault must be a failure
// that leaves the output alone, never a read past the arguments or a huge allocation.
TEST(CompositeFormatTest, MalformedTextsAndMissingArgumentsFail)
{
    // Indices are reported counting from one, so "{1}" with a single argument is "argument 2 of
    // 1". The width 1000000 and the precision 100 lie one above the limits accepted in the next
    // test.
    const std::vector<Case> cases = {
        {"{1}", {Arg::Of(1)}, "argument 2 of 1"},
        {"{0}", {}, "argument 1 of 0"},
        {"{0", {Arg::Of(1)}, "unclosed"},
        {"{0:F2", {Arg::Of(1)}, "unclosed"},
        {"a } b", {Arg::Of(1)}, "'}'"},
        {"{}", {Arg::Of(1)}, "index"},
        {"{ 0}", {Arg::Of(1)}, "index"},
        {"{x}", {Arg::Of(1)}, "index"},
        {"{-1}", {Arg::Of(1)}, "index"},
        {"{0,}", {Arg::Of(1)}, "alignment"},
        {"{0,x}", {Arg::Of(1)}, "alignment"},
        {"{0,1000000}", {Arg::Of(1)}, "alignment"},
        {"{99999999999999999999}", {Arg::Of(1)}, "index"},
        {"{0:Z}", {Arg::Of(1)}, "unknown format"},
        {"{0:F100}", {Arg::Of(1.5)}, "precision"},
        {"{0:D}", {Arg::Of(1.5)}, "integers only"},
        {"{0:X}", {Arg::Of(0.5)}, "integers only"},
        {"{0:{1}}", {Arg::Of(1), Arg::Of(2)}, "unclosed"},
        {"{0:0'x}", {Arg::Of(1)}, "quote"},
        {"{0:0;1;2;3}", {Arg::Of(1)}, "sections"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        // The output must be untouched, and the message must name the right fault, so a text can't
        // pass by failing for some other reason.
        EXPECT_EQ(Format(c.format, c.args, &error), "FAILED (kept:)") << c.format;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.format << ": " << error;
    }
}

TEST(CompositeFormatTest, LargestAcceptedWidthAndPrecision)
{
    std::string out;
    std::string error;
    ASSERT_TRUE(CompositeFormat::Format("{0,999999}", std::vector<Arg>{Arg::Of("x")}, out, error)) << error;
    // The padding counts towards the width: 999998 spaces, then the "x".
    EXPECT_EQ(out.size(), 999999u);
    EXPECT_EQ(out.back(), 'x');
    // Format appends, so the previous result has to be cleared before the size is checked again.
    out.clear();
    ASSERT_TRUE(CompositeFormat::Format("{0:F99}", std::vector<Arg>{Arg::Of(1e300)}, out, error)) << error;
    EXPECT_EQ(out.substr(0, 4), "1000");
    // 1e300 has 301 digits before the point; the point and 99 decimals bring it to 401 characters.
    EXPECT_EQ(out.size(), 301u + 1 + 99);
}

} // namespace
