/*
 * Checks how text becomes geometry, from the generator's raw quads up to a label on a canvas. The
 * first four tests call TextGenerator::Populate with the fixture's settings and read back lines,
 * characters and vertices. Code point i owns character i and vertices 4i to 4i+3, and one extra
 * entry marks the end of the text. The last two tests build Text components in a scene and run
 * frames so that rebuilds and layout take place. Settings carry over from step to step inside a
 * test, so the order of its blocks matters.
 */
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/TextGenerator.h"
#include "tests/platform/engine/render/GoldenImage.h"
#include "tests/platform/engine/ui/UiFixture.h"

using namespace Engine;

namespace
{
// The test framework makes a new fixture for each test, so settings changed in one test do not
// reach the next.
class TextTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        m_Font = Font::GetDefault();
        // A fatal failure in SetUp skips the test body, so the tests use m_Font without checking
        // it again.
        ASSERT_TRUE(m_Font) << "fonts-dejavu-core is needed";
        m_Settings.font = m_Font;
        m_Settings.fontSize = 20;
        m_Settings.pivot = {0, 1}; // origin at the box's upper-left corner
        // With overflow in both directions, tests that set no generationExtents still get their
        // text laid out unwrapped and uncut.
        m_Settings.horizontalOverflow = HorizontalWrapMode::Overflow;
        m_Settings.verticalOverflow = VerticalWrapMode::Overflow;
    }
    // Counts with the generator's own decoder, so the result follows the same rules as the layout,
    // malformed bytes included.
    static size_t CodePoints(const std::string& s)
    {
        std::vector<uint32_t> cps;
        TextGenerator::DecodeUtf8(s, cps);
        return cps.size();
    }
    // Vertices 0 and 2 of a quad are opposite corners, so equal positions mean a quad with no
    // area. Characters that draw nothing keep such a quad, which holds the indexing at four
    // vertices per character.
    static bool Degenerate(const TextGenerator& g, int c)
    {
        const auto& v = g.GetVertices();
        return v[size_t(c) * 4].position == v[size_t(c) * 4 + 2].position;
    }
    Font* m_Font = nullptr;
    TextGenerationSettings m_Settings;
};
} // namespace

TEST_F(TextTest, OneQuadPerCharacterInStringOrder)
{
    struct Case
    {
        const char* text;
        bool rich;
        // Counted by hand in code points, not bytes or visible glyphs, so it also checks the
        // decoder. The skin tone and the variation selector count separately, and each invalid
        // byte counts as one: "bad \xff\xfe utf8" is 4 + 2 + 5 = 11.
        size_t characters;
    };
    Case cases[] = {
        {"Hello, world", true, 12},
        {"你好，世界。漢字かなカナ한글", true, 14},
        {"😀👍🏽 ok ❤️", true, 9},
        {"tab\tand\nnewline", true, 15},
        {"a<b>bold</b><color=#ff0000>red</color>", true, 38},
        {"<quad size=30 x=0 y=0 width=1 height=1/>end", true, 43},
        {"a<b>bold</b>", false, 12},
        {"bad \xff\xfe utf8", true, 11},
        {"", true, 0},
    };
    for (const Case& c : cases)
    {
        m_Settings.richText = c.rich;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, m_Settings));
        ASSERT_EQ(CodePoints(c.text), c.characters) << c.text;
        // The extra quad belongs to the end entry: "Hello, world" gives (12 + 1) * 4 = 52
        // vertices, and the empty string still gives 4.
        EXPECT_EQ(g.GetVertices().size(), (c.characters + 1) * 4) << c.text;
        EXPECT_EQ(g.GetCharacterCount(), int(c.characters) + 1) << c.text;
        // Cursors advance left to right along a line.
        const auto& chars = g.GetCharacters();
        for (size_t i = 1; i < chars.size(); ++i)
        {
            // A newline moves the cursor back to the left, so only neighbours at the same height
            // are compared.
            if (chars[i].cursorPos.y == chars[i - 1].cursorPos.y)
            {
                // Equality is allowed because tag characters have zero width and leave the cursor
                // where it was.
                EXPECT_GE(chars[i].cursorPos.x, chars[i - 1].cursorPos.x) << c.text << " at " << i;
            }
        }
    }
}

TEST_F(TextTest, RichTextTagsTakeNoWidthAndQuadsOneQuad)
{
    TextGenerator g;
    // The letters sit at code points 0, 4, 20 and 38; the vertex checks further down rely on these
    // indexes, so editing the string means recounting them.
    const std::string tagged = "a<b>b</b><color=red>c</color><size=40>d</size>";
    ASSERT_TRUE(g.Populate(tagged, m_Settings));
    const auto& chars = g.GetCharacters();
    std::vector<uint32_t> cps;
    TextGenerator::DecodeUtf8(tagged, cps);
    int visible = 0;
    for (size_t i = 0; i < cps.size(); ++i)
    {
        // A displayed letter is the first character or follows a '>'. This leaves out letters
        // inside tags, such as the b of <b> or the c of <color, which follow a '<'.
        bool letter = cps[i] >= 'a' && cps[i] <= 'd' && (i == 0 || cps[i - 1] == '>');
        if (letter)
        {
            ++visible;
            EXPECT_GT(chars[i].charWidth, 0) << i;
            EXPECT_FALSE(Degenerate(g, int(i))) << i;
        }
        else
        {
            EXPECT_EQ(chars[i].charWidth, 0) << "tag character " << i;
            EXPECT_TRUE(Degenerate(g, int(i))) << i;
        }
    }
    // Guards the filter above: a, b, c and d must each have been recognised exactly once.
    EXPECT_EQ(visible, 4);
    // The coloured letter is red, the sized one bigger than the plain one.
    EXPECT_EQ(g.GetVertices()[20 * 4].color, Color32(255, 0, 0, 255));
    const auto& v = g.GetVertices();
    // Vertex 0 is on the top edge and vertex 3 on the bottom edge; y grows upwards, so the
    // difference is positive.
    float plainHeight = v[0].position.y - v[3].position.y;
    float bigHeight = v[38 * 4].position.y - v[38 * 4 + 3].position.y;
    // Size 40 against the base size 20 should roughly double the height; 1.5 leaves room for the
    // different shapes of a and d.
    EXPECT_GT(bigHeight, plainHeight * 1.5f);

    // Off: the same text draws its tags.
    m_Settings.richText = false;
    ASSERT_TRUE(g.Populate(tagged, m_Settings));
    EXPECT_GT(g.GetCharacters()[1].charWidth, 0);

    // A quad tag: one visible quad at '<' with the tag's size, zero width after it.
    m_Settings.richText = true;
    ASSERT_TRUE(g.Populate("x<quad size=32 x=0.5 y=0 width=0.5 height=1/>y", m_Settings));
    const auto& q = g.GetVertices();
    // The drawn width is the size, 32, and is not halved by width=0.5. The x attribute turns up as
    // the texture coordinate of the first corner.
    EXPECT_NEAR(q[4 + 1].position.x - q[4].position.x, 32, 1e-3);
    EXPECT_NEAR(q[4].uv0.x, 0.5f, 1e-6);
    EXPECT_NEAR(g.GetCharacters()[1].charWidth, 32, 1e-3);
    // The tag covers code points 1 to 44. Its '<' at 1 carries the quad, 2 to 44 collapse, and y
    // follows at 45.
    for (int i = 2; i <= 44; ++i)
        EXPECT_TRUE(Degenerate(g, i)) << i;
    EXPECT_FALSE(Degenerate(g, 45));
    // Unknown or broken tags are text.
    ASSERT_TRUE(g.Populate("<foo>x</b><size=abc>", m_Settings));
    EXPECT_GT(g.GetCharacters()[0].charWidth, 0);
    // Index 6 is the '<' of </b>, which closes nothing and is therefore drawn.
    EXPECT_GT(g.GetCharacters()[6].charWidth, 0);
}

TEST_F(TextTest, LinesWrapAlignAndTruncate)
{
    TextGenerator g;
    float space = m_Font->GetCharacterInfo(' ', 20, FontStyle::Normal).advance;
    float wordWidth = 0;
    for (char c : std::string("aaaa"))
        wordWidth += m_Font->GetCharacterInfo(uint32_t(c), 20, FontStyle::Normal).advance;
    // Room for two words but not three.
    m_Settings.generationExtents = {wordWidth * 2 + space + 1, 0};
    m_Settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    ASSERT_TRUE(g.Populate("aaaa aaaa aaaa\nb", m_Settings));
    ASSERT_EQ(g.GetLineCount(), 3);
    EXPECT_EQ(g.GetLines()[0].startCharIdx, 0);
    // The space at index 9 stays at the end of the first line, so the second starts at the third
    // word, index 10. The newline is 14, which puts b at 15.
    EXPECT_EQ(g.GetLines()[1].startCharIdx, 10);
    EXPECT_EQ(g.GetLines()[2].startCharIdx, 15);
    float lh = m_Font->GetLineHeight(20);
    for (int l = 0; l < 3; ++l)
    {
        // The pivot puts the origin at the top of the box, so the tops of the lines go down in
        // negative steps of one line height.
        EXPECT_NEAR(g.GetLines()[size_t(l)].topY, -lh * float(l), 1e-3) << l;
        EXPECT_EQ(g.GetLines()[size_t(l)].height, int(std::lround(lh)));
    }

    // CJK breaks between characters, no spaces needed.
    float ideograph = m_Font->GetCharacterInfo(0x4E2D, 20, FontStyle::Normal).advance;
    m_Settings.generationExtents = {ideograph * 3 + 1, 0};
    ASSERT_TRUE(g.Populate("中中中中中中中", m_Settings));
    ASSERT_EQ(g.GetLineCount(), 3);
    EXPECT_EQ(g.GetLines()[1].startCharIdx, 3);
    EXPECT_EQ(g.GetLines()[2].startCharIdx, 6);

    // Line spacing and truncation: only whole lines that fit the box are laid out. (The
    // ideographs come from a fallback font, whose height the lines take: measured unboxed.)
    m_Settings.lineSpacing = 1.5f;
    ASSERT_TRUE(g.Populate("中中中中中中中", m_Settings));
    ASSERT_EQ(g.GetLineCount(), 3);
    // The real line distance is measured here and used for the truncation box, since the fallback
    // font may make it larger than lh * 1.5.
    const float spaced = -g.GetLines()[1].topY;
    EXPECT_GE(spaced, lh * 1.5f - 1e-3f);
    m_Settings.verticalOverflow = VerticalWrapMode::Truncate;
    // The third line would start at spaced * 2, leaving it one pixel of the box, so only two lines
    // remain.
    m_Settings.generationExtents = {ideograph * 3 + 1, spaced * 2 + 1};
    ASSERT_TRUE(g.Populate("中中中中中中中", m_Settings));
    ASSERT_EQ(g.GetLineCount(), 2);
    // Three ideographs on each of two lines plus the end entry make 7. Truncated characters get no
    // entries at all, unlike tag characters.
    EXPECT_EQ(g.GetCharacterCount(), 7);
    EXPECT_EQ(g.GetVertices().size(), 7u * 4);
    EXPECT_NEAR(g.GetLines()[1].topY, -spaced, 1e-3);

    // Alignment: right and centre within a 300-wide box.
    m_Settings.lineSpacing = 1;
    m_Settings.verticalOverflow = VerticalWrapMode::Overflow;
    m_Settings.generationExtents = {300, 100};
    m_Settings.textAnchor = TextAlignment::MiddleRight;
    ASSERT_TRUE(g.Populate("aaaa", m_Settings));
    // Index 4 is the end entry after the four letters, so its cursor marks the right edge of the
    // text.
    EXPECT_NEAR(g.GetCharacters()[4].cursorPos.x, 300, 1.0);
    // The free height 100 - lh is split evenly above and below; the lower alignment further down
    // puts all of it above.
    EXPECT_NEAR(g.GetLines()[0].topY, -(100 - lh) / 2, 1e-3);
    m_Settings.textAnchor = TextAlignment::LowerCenter;
    ASSERT_TRUE(g.Populate("aaaa", m_Settings));
    EXPECT_NEAR(g.GetCharacters()[0].cursorPos.x, (300 - wordWidth) / 2, 1.0);
    EXPECT_NEAR(g.GetLines()[0].topY, -(100 - lh), 1e-3);
}

TEST_F(TextTest, BestFitShrinksToTheBoxAndResultsAreDeterministic)
{
    m_Settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    m_Settings.verticalOverflow = VerticalWrapMode::Truncate;
    m_Settings.resizeTextForBestFit = true;
    m_Settings.resizeTextMinSize = 8;
    m_Settings.resizeTextMaxSize = 60;
    m_Settings.generationExtents = {200, 60};
    const char* text = "The quick brown fox jumps over the lazy dog, twice over.";
    TextGenerator g, again;
    ASSERT_TRUE(g.Populate(text, m_Settings));
    int used = g.GetFontSizeUsedForBestFit();
    // Strict bounds on both sides show that the size was found between the limits and not clamped
    // to one of them.
    EXPECT_GT(used, 8);
    EXPECT_LT(used, 60);
    EXPECT_EQ(g.GetCharacterCount(), int(CodePoints(text)) + 1) << "everything fits";
    float height = 0;
    for (const UILineInfo& l : g.GetLines())
        height += float(l.height);
    // Line heights are rounded to whole pixels, so the sum may exceed the box slightly; one pixel
    // per line is allowed for that.
    EXPECT_LE(height, 60 + float(g.GetLineCount()));
    // One size up does not fit.
    TextGenerationSettings bigger = m_Settings;
    // Best fit must be off, or the generator would pick its own size again. Truncation stays on,
    // so text that does not fit shows up as a lower character count.
    bigger.resizeTextForBestFit = false;
    bigger.fontSize = used + 1;
    TextGenerator check;
    check.Populate(text, bigger);
    EXPECT_LT(check.GetCharacterCount(), int(CodePoints(text)) + 1);

    // A second, fresh generator is used so that nothing kept from the first run can make the
    // results agree.
    ASSERT_TRUE(again.Populate(text, m_Settings));
    ASSERT_EQ(again.GetVertices().size(), g.GetVertices().size());
    for (size_t i = 0; i < g.GetVertices().size(); ++i)
        ASSERT_EQ(again.GetVertices()[i].position, g.GetVertices()[i].position) << i;
}

TEST_F(TextTest, LabelDrawsAndRebuildsWhenTheAtlasIsRebuilt)
{
    Screen::SetNative(160, 60);
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("bg", canvas->GetTransform(), Rect(0, 0, 160, 60), Color(0.1f, 0.1f, 0.2f, 1));
    Text* label =
        MakeRect("label", canvas->GetTransform(), Rect(5, 5, 150, 50))->GetSceneObject()->AddComponent<Text>();
    label->SetFontSize(18);
    label->SetAlignment(TextAlignment::MiddleCenter);
    label->SetText("Hello, <color=#ffcc00>Orvia</color>!\n<b>bold</b> <i>italic</i>");
    Texture* out = Render();
    EXPECT_TRUE(RenderTest::MatchesGolden(*out, "text_label", 8));
    const TextGenerator& g = label->GetCachedTextGenerator();
    EXPECT_EQ(g.GetLineCount(), 2);
    // The mesh leaves out the end entry's quad, hence the - 1.
    EXPECT_EQ(label->GetCachedMesh().GetCurrentVertCount(), (g.GetCharacterCount() - 1) * 4);

    // Taken after the first render, so the later checks count only rebuilds from this point on.
    int builds = label->GetRebuildCount();
    FrameLoop::RunFrame();
    EXPECT_EQ(label->GetRebuildCount(), builds) << "unchanged text is not rebuilt";
    int raised = 0;
    // Kept in a variable because Remove needs the same delegate that was added. It captures a
    // local by reference, so it has to be removed before the test ends.
    auto counter = Delegate<void(Font*)>([&](Font*) { ++raised; });
    Font::textureRebuilt.Add(counter);
    label->GetFont()->SimulateRebuild();
    Font::textureRebuilt.Remove(counter);
    EXPECT_EQ(raised, 1);
    FrameLoop::RunFrame();
    // The atlas rebuild leads to exactly one more label rebuild, although the text itself has not
    // changed.
    EXPECT_EQ(label->GetRebuildCount(), builds + 1);
    // Preferred sizes for layout: unwrapped width, two lines high.
    EXPECT_GT(label->GetPreferredWidth(), 80);
    EXPECT_NEAR(label->GetPreferredHeight(), 2 * label->GetFont()->GetLineHeight(18), 1e-3);
}

TEST_F(TextTest, ASizeFitterFollowsTheLabel)
{
    Canvas* canvas = MakeCanvas("Canvas");
    // The starting rect of 10 by 10 is only a placeholder that the fitter replaces in the first
    // frame.
    Text* label = MakeRect("label", canvas->GetTransform(), Rect(0, 0, 10, 10))->GetSceneObject()->AddComponent<Text>();
    label->SetFontSize(20);
    label->SetText("short");
    auto* fitter = label->GetSceneObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    FrameLoop::RunFrame();
    RectangleTransform* rt = label->GetRectangleTransform();
    float shortWidth = rt->GetRect().width;
    EXPECT_NEAR(shortWidth, label->GetPreferredWidth(), 1e-3);
    EXPECT_NEAR(rt->GetRect().height, m_Font->GetLineHeight(20), 1e-3);
    label->SetText("a much longer line\nand a second one");
    FrameLoop::RunFrame();
    EXPECT_GT(rt->GetRect().width, shortWidth * 2);
    EXPECT_NEAR(rt->GetRect().height, 2 * m_Font->GetLineHeight(20), 1e-3);
    // The box is exactly as wide as the preferred width, so a small rounding error could push the
    // last word down. Two lines means only the newline breaks the text.
    EXPECT_EQ(label->GetCachedTextGenerator().GetLineCount(), 2) << "the fitted box does not wrap its own text";
}
