// Shaping, fallback, line breaking and direction of the text generator, checked against
// HarfBuzz's own command-line shaper and the Unicode rules on tables of lines.

#include "platform/engine/Log.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextGenerator.h"
#include "tests/platform/engine/render/GoldenImage.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

using namespace Engine;

namespace
{
const std::string kNoto = "/usr/share/fonts/truetype/noto/";
const std::string kLatin = Font::DefaultPath;
const std::string kArabic = kNoto + "NotoSansArabic-Regular.ttf";
const std::string kDevanagari = kNoto + "NotoSansDevanagari-Regular.ttf";
const std::string kNotoSans = kNoto + "NotoSans-Regular.ttf";
const std::string kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string Hex(const std::vector<uint32_t>& codes, int from, int to)
{
    std::string out;
    char buf[16];
    for (int i = from; i < to; ++i)
    {
        std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : ",", unsigned(codes[size_t(i)]));
        out += buf;
    }
    return out;
}

// hb-shape's glyphs for characters [from, to) of `codes` with the rest as context.
nlohmann::json PeerShape(const std::string& font, const std::vector<uint32_t>& codes, int from, int to, int pixelSize,
                         bool rtl)
{
    std::string cmd = "LANG=C hb-shape --font-funcs=ft --ft-load-flags=8 --no-glyph-names -O json --font-size=" +
                      std::to_string(pixelSize * 64) + " --direction=" + (rtl ? "rtl" : "ltr") + " -u " +
                      Hex(codes, from, to);
    if (from > 0)
        cmd += " --unicodes-before=" + Hex(codes, 0, from);
    else
        cmd += " --bot";
    if (to < int(codes.size()))
        cmd += " --unicodes-after=" + Hex(codes, to, int(codes.size()));
    else
        cmd += " --eot";
    cmd += " '" + font + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[4096];
    size_t got;
    while (pipe && (got = fread(buf, 1, sizeof buf, pipe.get())) > 0)
        out.append(buf, got);
    return nlohmann::json::parse(out, nullptr, false);
}

class TextShapingTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        for (const std::string& path : {kLatin, kArabic, kDevanagari, kNotoSans, kCjk})
            if (!std::filesystem::exists(path))
                GTEST_SKIP() << path << " is not installed (scripts/bootstrap installs it)";
        m_Settings.fontSize = 20;
        m_Settings.pivot = {0, 1};
        m_Settings.horizontalOverflow = HorizontalWrapMode::Overflow;
        m_Settings.verticalOverflow = VerticalWrapMode::Overflow;
    }
    Font* Load(const std::string& path)
    {
        Font* f = Font::FromFile(path);
        m_Owned.push_back(f);
        return f;
    }
    void TearDown() override
    {
        for (Font* f : m_Owned)
            Object::DestroyImmediate(f);
        UiFixture::TearDown();
    }
    // Logical character indices in the order they appear from left to right on line `line`.
    static std::vector<int> VisualOrder(const TextGenerator& g, int line)
    {
        const auto& lines = g.GetLines();
        int begin = lines[size_t(line)].startCharIdx;
        int end = size_t(line) + 1 < lines.size() ? lines[size_t(line) + 1].startCharIdx : g.GetCharacterCount() - 1;
        std::vector<int> order;
        for (int i = begin; i < end; ++i)
            if (g.GetCharacters()[size_t(i)].charWidth > 0)
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return g.GetCharacters()[size_t(a)].cursorPos.x < g.GetCharacters()[size_t(b)].cursorPos.x;
        });
        return order;
    }
    TextGenerationSettings m_Settings;
    std::vector<Font*> m_Owned;
};
} // namespace

TEST_F(TextShapingTest, ShapedGlyphsAndAdvancesEqualTheCommandLineShaper)
{
    struct Case
    {
        const std::string& font;
        const char* text;
        int size;
    };
    const Case cases[] = {
        {kLatin, "AVATAR Toy WAVE, To fix affluent office", 20},
        {kLatin, "Yo! P.T. Barnum", 13},
        {kArabic, "مرحبا بالعالم، كيف حالك؟", 24},
        {kDevanagari, "नमस्ते दुनिया, हिन्दी श्रृंखला", 22},
        {kCjk, "日本語のテキスト、カタカナ。", 18},
        {kCjk, "안녕하세요 세계", 18},
    };
    for (const Case& c : cases)
    {
        m_Settings.font = Load(c.font);
        m_Settings.fontSize = c.size;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, m_Settings));
        std::vector<uint32_t> codes;
        TextGenerator::DecodeUtf8(c.text, codes);
        ASSERT_FALSE(g.GetShapedRuns().empty()) << c.text;
        for (const ShapedRun& run : g.GetShapedRuns())
        {
            EXPECT_EQ(run.font, m_Settings.font) << c.text << ": the font covers the whole line";
            nlohmann::json peer = PeerShape(c.font, codes, run.firstChar, run.endChar, run.pixelSize, run.rightToLeft);
            ASSERT_TRUE(peer.is_array()) << c.text << ": " << peer;
            ASSERT_EQ(int(peer.size()), run.glyphCount) << c.text;
            for (int i = 0; i < run.glyphCount; ++i)
            {
                const ShapedGlyph& ours = g.GetShapedGlyphs()[size_t(run.firstGlyph + i)];
                const nlohmann::json& theirs = peer[size_t(i)];
                EXPECT_EQ(ours.glyph, theirs["g"].get<uint32_t>()) << c.text << " glyph " << i;
                EXPECT_EQ(ours.cluster - run.firstChar, theirs["cl"].get<int>()) << c.text << " glyph " << i;
                EXPECT_EQ(ours.xAdvance, theirs["ax"].get<int>()) << c.text << " glyph " << i;
                EXPECT_EQ(ours.xOffset, theirs["dx"].get<int>()) << c.text << " glyph " << i;
                EXPECT_EQ(ours.yOffset, theirs["dy"].get<int>()) << c.text << " glyph " << i;
            }
        }
    }
}

TEST_F(TextShapingTest, KerningLigaturesAndClustersKeepOneQuadPerCharacter)
{
    m_Settings.font = Font::GetDefault();
    TextGenerator g;
    // "AV" kerns closer than "AA"; "fi" is one ligature glyph carried by the 'f'.
    ASSERT_TRUE(g.Populate("AVAA fi", m_Settings));
    const auto& chars = g.GetCharacters();
    EXPECT_LT(chars[1].cursorPos.x - chars[0].cursorPos.x, chars[3].cursorPos.x - chars[2].cursorPos.x);
    EXPECT_EQ(g.GetVertices().size(), 8u * 4);
    const auto& v = g.GetVertices();
    auto drawn = [&](int c) { return v[size_t(c) * 4].position != v[size_t(c) * 4 + 2].position; };
    EXPECT_TRUE(drawn(5));
    EXPECT_FALSE(drawn(6)) << "the ligature's second character draws nothing of its own";
    EXPECT_GT(chars[6].charWidth, 0) << "but has its share of the advance";
    EXPECT_NEAR(chars[6].cursorPos.x, chars[5].cursorPos.x + chars[5].charWidth, 1e-3);

    // A Devanagari syllable with a reordered vowel sign: one cluster, one quad on its first character.
    m_Settings.font = Load(kDevanagari);
    ASSERT_TRUE(g.Populate("कि", m_Settings));
    EXPECT_EQ(g.GetVertices().size(), 3u * 4);
    EXPECT_TRUE(drawn(0));
    EXPECT_FALSE(drawn(1));
    EXPECT_EQ(g.GetShapedGlyphs().size(), 2u);
}

TEST_F(TextShapingTest, FallbackPicksTheFirstFontThatHasEachCharacter)
{
    Font* latin = Load(kNotoSans);
    Font* arabic = Load(kArabic);
    Font* cjk = Load(kCjk);
    latin->SetFallbacks({arabic, cjk});
    m_Settings.font = latin;
    TextGenerator g;
    const std::string text = "Hi مرحبا 日本 नमस्ते";
    ASSERT_TRUE(g.Populate(text, m_Settings));
    std::vector<uint32_t> codes;
    TextGenerator::DecodeUtf8(text, codes);
    auto fontOf = [&](int ch) -> std::string {
        for (const ShapedRun& r : g.GetShapedRuns())
            if (ch >= r.firstChar && ch < r.endChar)
                return r.font->GetName();
        return "";
    };
    EXPECT_EQ(fontOf(0), "NotoSans-Regular");
    EXPECT_EQ(fontOf(3), "NotoSansArabic-Regular") << "own fallbacks come first";
    EXPECT_EQ(fontOf(9), "wqy-microhei");
    EXPECT_EQ(fontOf(12), "NotoSansDevanagari-Regular") << "then the default list";
    // The label still draws from one atlas: the glyphs of the fallbacks are in the main font's.
    for (size_t q = 0; q + 1 < g.GetVertices().size() / 4; ++q)
        for (int k = 0; k < 4; ++k)
        {
            Vector2 uv = g.GetVertices()[q * 4 + size_t(k)].uv0;
            EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
        }
    EXPECT_EQ(latin->GetFontForCharacter(0x65E5), cjk);
    // A fallback that goes is never answered again: the default list's copy of the face takes over.
    m_Owned.erase(std::find(m_Owned.begin(), m_Owned.end(), cjk));
    Object::DestroyImmediate(cjk);
    Font* after = latin->GetFontForCharacter(0x65E5);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetName(), "wqy-microhei");
    EXPECT_EQ(latin->GetFontForCharacter(0x628), arabic) << "the fonts before it keep their places";

    // Nothing has a private-use character: said once per font and character, not per layout.
    int said = 0;
    int listener = Log::AddListener([&](LogLevel, std::string_view m) {
        if (m.find("U+E000") != std::string_view::npos)
            ++said;
    });
    for (int i = 0; i < 3; ++i)
    {
        g.Invalidate();
        g.Populate("a\xEE\x80\x80", m_Settings);
    }
    Log::RemoveListener(listener);
    EXPECT_EQ(said, 1);
}

TEST_F(TextShapingTest, LinesAreTallEnoughForEveryFontDrawnOnThem)
{
    // A line of the main font alone keeps its metrics (its line height); a fallback font that
    // reaches higher or lower grows the line to its ascender and descender, so its glyphs stay out of the lines
    // around. Lines follow one another without overlapping.
    m_Settings.font = Font::GetDefault();
    const int size = m_Settings.fontSize;
    const char* texts[] = {
        "Latin only, the main font",
        "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",
        "\u0928\u092E\u0938\u094D\u0924\u0947 \u0939\u093F\u0928\u094D\u0926\u0940",
        "mixed \u65E5\u672C and \u0928\u092E\u0938\u094D\u0924\u0947 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
    };
    std::string all;
    for (const char* t : texts)
        all += std::string(all.empty() ? "" : "\n") + t;
    TextGenerator g;
    ASSERT_TRUE(g.Populate(all, m_Settings));
    ASSERT_EQ(g.GetLineCount(), 4);
    const auto& lines = g.GetLines();
    const auto& chars = g.GetCharacters();
    for (int l = 0; l < 4; ++l)
    {
        const UILineInfo& line = lines[size_t(l)];
        const int begin = line.startCharIdx;
        const int end = l < 3 ? lines[size_t(l) + 1].startCharIdx : g.GetCharacterCount() - 1;
        const float above = line.topY - chars[size_t(begin)].cursorPos.y;
        const float bottom = l < 3 ? lines[size_t(l) + 1].topY : line.topY - float(line.height);
        const float below = chars[size_t(begin)].cursorPos.y - bottom;
        int others = 0;
        for (const ShapedRun& r : g.GetShapedRuns())
        {
            if (r.firstChar < begin || r.firstChar >= end || r.font == m_Settings.font)
                continue;
            ++others;
            EXPECT_GE(above + 1e-3f, r.font->GetAscent(r.pixelSize)) << texts[l] << ": " << r.font->GetName();
            EXPECT_GE(below + 1e-3f, -r.font->GetDescent(r.pixelSize)) << texts[l] << ": " << r.font->GetName();
        }
        if (l == 0)
        {
            EXPECT_EQ(others, 0);
            EXPECT_NEAR(above, m_Settings.font->GetAscent(size), 1e-3);
            EXPECT_NEAR(above + below, m_Settings.font->GetLineHeight(size), 1e-3);
        }
        else
            EXPECT_GT(others, 0) << texts[l] << " is drawn from fallbacks";
    }
}

TEST_F(TextShapingTest, GlyphsPlacedBeforeTheAtlasGrowsFollowItsNewPlaces)
{
    // A fresh font's atlas fills up and grows while a line of big letters is laid out: every
    // quad ends up with its glyph's place in the grown atlas.
    Font* font = Load(kLatin);
    m_Settings.font = font;
    m_Settings.fontSize = 72;
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdeghjkmnopqrsuvwxyz0123456789";
    const int rebuilds = font->GetRebuildCount();
    TextGenerator g;
    ASSERT_TRUE(g.Populate(text, m_Settings));
    ASSERT_GT(font->GetRebuildCount(), rebuilds) << "the atlas grew during the layout";
    const auto& v = g.GetVertices();
    for (size_t i = 0; i < text.size(); ++i)
    {
        std::optional<GlyphInfo> glyph = font->GetGlyph(uint32_t(text[i]), 72, FontStyle::Normal);
        ASSERT_TRUE(glyph) << text[i];
        EXPECT_EQ(v[i * 4].uv0, Vector2(glyph->uv.XMin(), glyph->uv.YMax())) << text[i];
        EXPECT_EQ(v[i * 4 + 2].uv0, Vector2(glyph->uv.XMax(), glyph->uv.YMin())) << text[i];
    }
}

TEST_F(TextShapingTest, LineBreaksFollowTheUnicodeAndEastAsianRules)
{
    // '|' marks where a line may end; the marks are not part of the text.
    const char* cases[] = {
        "Hello |world, |this |is |text.",
        "well-|known |self-|made",
        "extra\xC2\xAD|ordinary",
        "私|は|「東|京」|へ|行|き|ま|し|た。|ちょっ|と|待っ|て",
        "キャッ|チャー|の|ボー|ル！",
        "我|们|在|（北|京）|学|习|中|文，|好|吗？",
        "日|本|語|と |English |mixed|「テ|ス|ト」",
        "(a) |[b] |«c»",
    };
    for (const char* c : cases)
    {
        std::vector<uint32_t> marked, codes;
        TextGenerator::DecodeUtf8(c, marked);
        std::vector<uint8_t> expected;
        for (uint32_t cp : marked)
            if (cp == '|')
                expected.back() = 1;
            else
            {
                codes.push_back(cp);
                expected.push_back(0);
            }
        expected.back() = 1; // the end of the text
        std::vector<uint8_t> breaks;
        TextGenerator::FindLineBreaks(codes, breaks);
        for (size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(breaks[i] != 0, expected[i] != 0) << c << " after character " << i;
    }
    // U+FFFF is a character of valid text (the line-breaking library would stop the program on it).
    std::vector<uint8_t> breaks;
    TextGenerator::FindLineBreaks(std::vector<uint32_t>{'a', ' ', 0xFFFF, ' ', 'b'}, breaks);
    EXPECT_EQ(breaks, (std::vector<uint8_t>{0, 1, 0, 1, 1}));
}

TEST_F(TextShapingTest, WrappingKeepsClosingPunctuationAndHyphensInPlace)
{
    m_Settings.font = Font::GetDefault();
    m_Settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    TextGenerator g;
    // Room for three ideographs: the full stop may not start the second line, so 「た」 moves
    // down with it.
    float ideograph = Font::GetDefault()->GetCharacterInfo(0x65E5, 20, FontStyle::Normal).advance;
    m_Settings.generationExtents = {ideograph * 3 + 1, 0};
    ASSERT_TRUE(g.Populate("行きた。", m_Settings));
    ASSERT_EQ(g.GetLineCount(), 2);
    EXPECT_EQ(g.GetLines()[1].startCharIdx, 2);

    // A soft hyphen breaks the word and draws as a hyphen; unbroken, it draws nothing.
    std::string word = "extra\xC2\xADordinary";
    m_Settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    ASSERT_TRUE(g.Populate(word, m_Settings));
    const float whole = g.GetPreferredWidth(word, m_Settings);
    ASSERT_TRUE(g.Populate(word, m_Settings));
    EXPECT_EQ(g.GetCharacters()[5].charWidth, 0);
    m_Settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    m_Settings.generationExtents = {whole * 0.7f, 0};
    ASSERT_TRUE(g.Populate(word, m_Settings));
    ASSERT_EQ(g.GetLineCount(), 2);
    EXPECT_EQ(g.GetLines()[1].startCharIdx, 6);
    const auto& v = g.GetVertices();
    EXPECT_GT(v[5 * 4 + 1].position.x - v[5 * 4].position.x, 1) << "the hyphen is drawn";
    EXPECT_GT(g.GetCharacters()[5].charWidth, 0);

    // A word longer than its line still breaks inside itself.
    m_Settings.generationExtents = {whole * 0.3f, 0};
    ASSERT_TRUE(g.Populate("abcdefghijklmnop", m_Settings));
    EXPECT_GE(g.GetLineCount(), 3);
}

TEST_F(TextShapingTest, MixedDirectionLinesComeOutInBidiOrder)
{
    m_Settings.font = Font::GetDefault();
    struct Case
    {
        const char* text;
        bool rtl;
        std::vector<int> visual; // logical indices, left to right
    };
    // Hebrew letters are one glyph each in DejaVu Sans, which keeps the orders readable.
    const Case cases[] = {
        // אבג 123 def: numbers and Latin keep their order inside the right-to-left line.
        {"\u05D0\u05D1\u05D2 123 def", true, {8, 9, 10, 7, 4, 5, 6, 3, 2, 1, 0}},
        // abc אבג 12 def: a Hebrew word with a number after it inside a left-to-right line.
        {"abc \u05D0\u05D1\u05D2 12 def", false, {0, 1, 2, 3, 8, 9, 7, 6, 5, 4, 10, 11, 12, 13}},
        // א (abc): the brackets pair and take the line's direction around the Latin word.
        {"\u05D0 (abc)", true, {6, 3, 4, 5, 2, 1, 0}},
        // A line all right to left: its own order reversed.
        {"\u05D0\u05D1\u05D2 \u05D3\u05D4", true, {5, 4, 3, 2, 1, 0}},
        // Arabic letters with Arabic-Indic digits.
        {"\u0628\u0627\u0628 \u0661\u0662", true, {4, 5, 3, 2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, m_Settings));
        EXPECT_EQ(g.IsParagraphRightToLeft(0), c.rtl) << c.text;
        std::vector<int> order = VisualOrder(g, 0);
        EXPECT_EQ(order, c.visual) << c.text;
    }

    // Alignment follows the paragraph: "left" is the start, so a right-to-left line sits right.
    m_Settings.generationExtents = {300, 0};
    m_Settings.textAnchor = TextAlignment::UpperLeft;
    TextGenerator g;
    ASSERT_TRUE(g.Populate("\u05D0\u05D1\u05D2\nabc", m_Settings));
    const auto& chars = g.GetCharacters();
    EXPECT_NEAR(chars[0].cursorPos.x + chars[0].charWidth, 300, 1.0) << "the first letter is rightmost";
    EXPECT_NEAR(chars[4].cursorPos.x, 0, 1.0);
}

TEST_F(TextShapingTest, QuickBidiLevelsMatchTheFullRules)
{
    // Random paragraphs mostly of what the quick way takes (Hebrew and Arabic letters, both
    // kinds of digits, common separators, spaces, other neutrals and brackets), now and then
    // with something it leaves to the full rules (a Latin letter, a mark, a tab, a terminator).
    const uint32_t common[] = {0x05D0, 0x05D1, 0x0628, 0x0645, '1', '2', 0x0661, 0x0662, ',',    '.',
                               0x060C, ':',    '/',    ' ',    ' ', '!', '(',    ')',    0x200F, 0x061C};
    const uint32_t rare[] = {'a', 0x064E, '\t', '%', '+', '-', 0x200E, 0x2067};
    std::mt19937 random(15);
    std::vector<uint32_t> codes;
    std::vector<uint8_t> quick, full;
    int quickOnes = 0;
    for (int round = 0; round < 4000; ++round)
    {
        codes.resize(1 + random() % 12);
        for (uint32_t& c : codes)
            c = random() % 40 == 0 ? rare[random() % std::size(rare)] : common[random() % std::size(common)];
        quick.assign(codes.size(), 9);
        full.assign(codes.size(), 9);
        bool quickRtl = false, fullRtl = false;
        const bool a = TextGenerator::ParagraphLevels(codes.data(), int(codes.size()), quick.data(), quickRtl, true);
        const bool b = TextGenerator::ParagraphLevels(codes.data(), int(codes.size()), full.data(), fullRtl, false);
        const std::string text = Hex(codes, 0, int(codes.size()));
        ASSERT_EQ(a, b) << text;
        EXPECT_EQ(quickRtl, fullRtl) << text;
        ASSERT_EQ(quick, full) << text;
        quickOnes += quickRtl && std::none_of(codes.begin(), codes.end(), [&](uint32_t c) {
                         return std::find(std::begin(rare), std::end(rare), c) != std::end(rare);
                     });
    }
    EXPECT_GT(quickOnes, 1000) << "most paragraphs are of the quick kind";
}

TEST_F(TextShapingTest, LabelsInEveryScriptDraw)
{
    Screen::SetNative(360, 200);
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("bg", canvas->GetTransform(), Rect(0, 0, 360, 200), Color(0.1f, 0.1f, 0.2f, 1));
    const char* lines[] = {
        "AVATAR Toy: official WAVE",
        "\u0645\u0631\u062D\u0628\u0627 123 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ok",
        "\u0928\u092E\u0938\u094D\u0924\u0947 \u0939\u093F\u0928\u094D\u0926\u0940",
        "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3002",
        "\uC548\uB155\uD558\uC138\uC694",
        "\u05E9\u05DC\u05D5\u05DD (abc)",
    };
    for (int i = 0; i < 6; ++i)
    {
        Text* label = MakeRect("label", canvas->GetTransform(), Rect(5, float(200 - 32 * (i + 1)), 350, 30))
                          ->GetSceneObject()
                          ->AddComponent<Text>();
        label->SetFontSize(20);
        label->SetText(lines[i]);
    }
    Texture* out = Render();
    EXPECT_TRUE(RenderTest::MatchesGolden(*out, "text_scripts", 8));
}

TEST_F(TextShapingTest, WrappedLinesEndAtTheLastOpportunityThatFits)
{
    // Lines of long paragraphs against a plain greedy fill over every opportunity of the text.
    m_Settings.font = Font::GetDefault();
    const char* texts[] = {
        "The \"quick\" (brown) fox, at 12:30, jumps over 3.5 lazy dogs -- twice! Well-known e-mail: "
        "a/b; [x] {y} 100% $20 ... and then, finally, it rests. Supercalifragilisticexpialidocious words "
        "wrap too.",
        "今日はとても良い天気です。「公園へ行こう」と彼は言った。でも、ちょっと待って！雨が降りそうだ。"
        "キャッチャーとピッチャーの練習は、明日の朝（九時から）です。",
        "我们在（北京）学习中文，你好吗？今天天气很好，我们去公园散步吧。“好的”，他说。",
        "日本語とEnglishが混ざった文章（mixed text）です。Version 2.0をリリースしました！「テスト」OK?",
        "مرحبا بالعالم، هذه قصة قصيرة عن رحلة طويلة في الصحراء مع 12 صديقا. كتب 3 رسائل (طويلة جدا) ثم نام.",
        "a ( b c ) [ d e ] \"f g\" h- i 5 % j. k ; l !m ?n ¿o ¡p 12 345 x, y: z ( q) r ) s",
    };
    std::vector<uint32_t> codes;
    std::vector<uint8_t> breaks;
    for (const char* text : texts)
        // Many widths, so that lines end at every kind of place.
        for (float limit = 40; limit < 400; limit += 7)
        {
            m_Settings.horizontalOverflow = HorizontalWrapMode::Overflow;
            TextGenerator unwrapped;
            ASSERT_TRUE(unwrapped.Populate(text, m_Settings));
            TextGenerator::DecodeUtf8(text, codes);
            TextGenerator::FindLineBreaks(codes, breaks);
            std::vector<int> expected;
            float x = 0;
            int start = 0, last = -1;
            for (int i = 0; i < int(codes.size()); ++i)
            {
                const float w = unwrapped.GetCharacters()[size_t(i)].charWidth;
                if (w > 0 && codes[size_t(i)] != ' ' && x + w > limit + 1e-3f && x > 0)
                {
                    const int end = last >= start ? last + 1 : i;
                    expected.push_back(end);
                    start = end;
                    x = 0;
                    last = -1;
                    for (int j = end; j < i; ++j)
                    {
                        x += unwrapped.GetCharacters()[size_t(j)].charWidth;
                        if (breaks[size_t(j)])
                            last = j;
                    }
                }
                x += w;
                if (breaks[size_t(i)])
                    last = i;
            }
            m_Settings.horizontalOverflow = HorizontalWrapMode::Wrap;
            m_Settings.generationExtents = {limit, 0};
            TextGenerator g;
            ASSERT_TRUE(g.Populate(text, m_Settings));
            std::vector<int> got;
            for (size_t l = 1; l < g.GetLines().size(); ++l)
                got.push_back(g.GetLines()[l].startCharIdx);
            EXPECT_EQ(got, expected) << text << " at " << limit;
        }
}
