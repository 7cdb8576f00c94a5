// The markup reader on its own: what the engine is given to lay out and which spans get an
// effect, for well-formed, badly nested and unreadable tags.
#include "orvia/ui/text/TagParser.h"
#include "orvia/ui/text/Emoji.h"
#include "orvia/ui/text/Link.h"
#include "orvia/ui/text/Underline.h"

#include "platform/engine/ui/TextGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include <string>
#include <vector>

namespace
{

using Parser = Orvia::UIText::TagParser;

std::string Spans()
{
    std::string out;
    for (const Parser::Element& e : Parser::GetTagList())
    {
        if (!out.empty())
            out += " ";
        out += e.tag->name + ":" + std::to_string(e.begin) + "-" + std::to_string(e.end) + "=" + e.param;
    }
    return out;
}

TEST(TagParserTest, ProcessedTextAndSpans)
{
    struct Case
    {
        const char* source;
        bool ok;
        const char* processed;
        const char* spans;
    };
    const Case cases[] = {
        {"Hi <a=shop>there</a>!", true, "Hi there!", "a:3-7=shop"},
        {"x<b>y</b><img=star>", true, "x<b>y</b><quad />", "img:9-16=star"},
        {"plain text", true, "plain text", ""},
        {"", true, "", ""},
        // Nesting: spans are listed as they close, inner first.
        {"<u=#f00><a=k>ab</a> c</u>", true, "ab c", "a:0-1=k u:0-3=#f00"},
        {"<a=x></a>end", true, "end", ""},
        // Unbalanced or crossed tags: shown as written.
        {"x<b>y", false, "x<b>y", ""},
        {"x</u>", false, "x</u>", ""},
        {"<a=1><u>x</a></u>", false, "<a=1><u>x</a></u>", ""},
        {"<img=a></img>", false, "<img=a></img>", ""},
        {"<quad size=3/></quad>", false, "<quad size=3/></quad>", ""},
        {"<a=go>open", false, "<a=go>open", ""},
        // Images without a name still get the placeholder.
        {"<img=>", true, "<quad />", "img:0-7="},
        {"<img>", true, "<quad />", "img:0-7="},
        // "i" is found although "img" is tried first under the same letter.
        {"<i>x</i><img=s>", true, "<i>x</i><quad />", "img:8-15=s"},
        // A tag that is not strict ends at "=": the rest is text after it.
        {"<b=x>y</b>", true, "<b=x>y</b>", ""},
        // A strict parameter runs to the next ">", spaces and "<" included.
        {"<a=go <there>t</a>", true, "t", "a:0-0=go <there"},
        {"<color=#ff0000>r</color><u>s</u>", true, "<color=#ff0000>r</color>s", "u:24-24="},
        // Unreadable tags are text.
        {"a < b and <x>", true, "a < b and <x>", ""},
        {"<a", true, "<a", ""},
        {"<a=never closed", true, "<a=never closed", ""},
        {"</x> and </", true, "</x> and </", ""},
        {"tail <", true, "tail <", ""},
        {"<B>caps</B>", true, "<B>caps</B>", ""},
        // Positions count characters, not bytes.
        {"é<a=ü>ñ</a>", true, "éñ", "a:1-1=ü"},
    };
    for (const Case& c : cases)
    {
        std::string processed;
        EXPECT_EQ(Parser::ParseText(nullptr, c.source, processed), c.ok) << c.source;
        EXPECT_EQ(processed, c.processed) << c.source;
        EXPECT_EQ(c.ok ? Spans() : "", c.spans) << c.source;
    }
}

TEST(TagParserTest, SpansNameTheirEffects)
{
    std::string processed;
    ASSERT_TRUE(Parser::ParseText(nullptr, "<a=1>x</a><u>y</u><img=z>", processed));
    const auto& spans = Parser::GetTagList();
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].tag->type, &Orvia::Link::StaticType());
    EXPECT_EQ(spans[1].tag->type, &Orvia::Underline::StaticType());
    EXPECT_EQ(spans[2].tag->type, &Orvia::Emoji::StaticType());
}

// Any text, however broken: spans lie inside the processed text, and a failed parse gives
// the text back unchanged.
TEST(TagParserTest, ArbitraryTextKeepsSpansInside)
{
    const std::string pieces[] = {"<",    ">", "/", "=",        "a",    "b",  "i",   "img", "u",    "quad", "color",
                                  "size", " ", "x", "\xc3\xa9", "\xff", "</", "<a=", "<u>", "</u>", "</a>"};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round)
    {
        std::string text;
        const int length = int(next() % 24);
        for (int k = 0; k < length; ++k)
            text += pieces[next() % std::size(pieces)];
        std::string processed;
        const bool ok = Parser::ParseText(nullptr, text, processed);
        if (!ok)
        {
            EXPECT_EQ(processed, text);
            continue;
        }
        std::vector<uint32_t> codes;
        Engine::TextGenerator::DecodeUtf8(processed, codes);
        for (const Parser::Element& e : Parser::GetTagList())
        {
            EXPECT_LE(0, e.begin) << text;
            EXPECT_LE(e.begin, e.end) << text;
            EXPECT_LT(e.end, int(codes.size())) << text;
        }
    }
}

} // namespace
