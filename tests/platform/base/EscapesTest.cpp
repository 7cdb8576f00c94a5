#include "platform/base/Escapes.h"

#include <gtest/gtest.h>

namespace
{

using Base::Escapes;

// Two sets the way formats declare theirs: one without a quote and raw controls, one with the
// quote and \u for the controls it has no letter for.
constexpr Escapes kLines({{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}});
constexpr Escapes kQuoted({{'"', '"'}, {'\\', '\\'}, {'\n', 'n'}}, Escapes::Controls::Unicode);

TEST(EscapesTest, WritesOnlyTheCharactersOfItsSet)
{
    struct Case
    {
        const Escapes& set;
        std::string text, escaped;
    };
    const Case cases[] = {
        {kLines, "plain", "plain"},
        {kLines, "a\\b\tc\nd\re", "a\\\\b\\tc\\nd\\re"},
        {kLines, "say \"hi\"", "say \"hi\""},
        {kLines, std::string("\x01\x1f", 2), std::string("\x01\x1f", 2)},
        {kQuoted, "say \"hi\"\n", "say \\\"hi\\\"\\n"},
        {kQuoted, std::string("\t\x01\x1f\x7f", 4), "\\u0009\\u0001\\u001f\x7f"},
        {kQuoted, "\xC3\xA9", "\xC3\xA9"},
        {Base::JsonEscapes, "\b\f/\x02", "\\b\\f/\\u0002"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.set.Escape(c.text), c.escaped) << testing::PrintToString(c.text);
        // Changes has to agree with Escape for each character: true exactly when escaping it alone
        // gives something else.
        for (char ch : c.text)
            EXPECT_EQ(c.set.Changes(ch), c.set.Escape(std::string(1, ch)) != std::string(1, ch));
    }
    EXPECT_EQ(kQuoted.Quote("a\"b"), "\"a\\\"b\"");
}

TEST(EscapesTest, ReadsBackWhatItWritesAndRefusesUnknownEscapes)
{
    // The last text is two backslashes and a t. Reading must take backslashes in pairs from the
    // left, or the second one and the t would turn into a tab.
    for (const std::string text : {"", "a\\b\tc\nd\re\\", "\\\\t"})
    {
        std::string back;
        ASSERT_TRUE(kLines.Unescape(kLines.Escape(text), back));
        EXPECT_EQ(back, text);
    }
    for (const char* bad : {"a\\", "\\\"", "\\u0041", "\\x"})
    {
        std::string out;
        EXPECT_FALSE(kLines.Unescape(bad, out)) << bad;
    }
    EXPECT_EQ(Base::JsonEscapes.Read('/'), '/');
    EXPECT_EQ(Base::JsonEscapes.Read('b'), '\b');
    EXPECT_EQ(Base::JsonEscapes.Read('u'), -1); // \u is the reader's own
    // Reading and writing differ for the slash: its escape is accepted, but it has no letter to be
    // written with.
    EXPECT_EQ(Base::JsonEscapes.Letter('/'), 0);
}

TEST(EscapesTest, ReadsAQuotedBodyUpToItsClosingQuote)
{
    struct Case
    {
        std::string line;
        Escapes::QuotedEnd end;
        std::string body;
        size_t after;
    };
    // Each line starts after its opening quote.
    const Case cases[] = {
        {"abc\" rest", Escapes::QuotedEnd::Closed, "abc", 4},
        {"a\\\"b\\nc\"", Escapes::QuotedEnd::Closed, "a\"b\nc", 8},
        {"\"", Escapes::QuotedEnd::Closed, "", 1},
        {"abc", Escapes::QuotedEnd::Unclosed, "abc", 3},
        {"abc\\", Escapes::QuotedEnd::Unclosed, "abc", 4},
        {"a\\tb\"", Escapes::QuotedEnd::UnknownEscape, "a", 3},
    };
    // The index ends just past what was consumed. In the last case that is 3, after the refused
    // \t, with the body keeping the "a" read before it; a closed body also counts its quote, so
    // abc ends at 4.
    for (const auto& c : cases)
    {
        size_t i = 0;
        std::string body;
        EXPECT_EQ(kQuoted.ReadQuoted(c.line, i, body), c.end) << c.line;
        EXPECT_EQ(body, c.body) << c.line;
        EXPECT_EQ(i, c.after) << c.line;
    }
}

} // namespace
