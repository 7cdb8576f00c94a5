// The rich-text label on a canvas: effects pooled across texts, link areas and clicks through
// the event system, underline quads and colours, inline images, and one rendered frame.
#include "orvia/ui/text/UIText.h"
#include "orvia/ui/text/Emoji.h"
#include "orvia/ui/text/Link.h"
#include "orvia/ui/text/Underline.h"
#include "tests/ui/text/LabelFixture.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TextLabelTest
{
namespace
{

using Engine::Color32;
using Engine::UIVertex;
using Orvia::UIText;

class UITextTest : public LabelFixture
{
protected:
    UIText* Label(const std::string& text, Engine::Rect r = {20, 100, 360, 150})
    {
        UIText* label = MakeLabel<UIText>("Label", r);
        label->SetText(text);
        Engine::Canvas::ForceUpdateCanvases();
        return label;
    }
    template <class T> static std::vector<T*> Effects(UIText* label)
    {
        std::vector<T*> out;
        label->GetSceneObject()->GetComponents(out);
        return out;
    }
    // Vertices after the text's own quads.
    static std::vector<UIVertex> Appended(UIText* label)
    {
        const auto& all = label->GetCachedMesh().Vertices();
        size_t text = size_t(label->GetCachedTextGenerator().GetCharacterCount() - 1) * 4;
        return {all.begin() + long(text), all.end()};
    }
    static UIVertex Corner(UIText* label, int character, int corner)
    {
        return label->GetCachedMesh().GetVertex(character * 4 + corner);
    }
};

TEST_F(UITextTest, EffectsArePooledAcrossTexts)
{
    UIText* label = Label("<a=1>x</a> and <u>y</u>");
    EXPECT_TRUE(label->GetSupportRichText());
    ASSERT_EQ(label->GetUsedEffects().size(), 2u);
    auto links = Effects<Orvia::Link>(label);
    ASSERT_EQ(links.size(), 1u);
    Orvia::Link* first = links[0];
    EXPECT_EQ(first->GetParameter(), "1");

    // Not needed: kept, disabled.
    label->SetText("plain");
    EXPECT_TRUE(label->GetUsedEffects().empty());
    EXPECT_EQ(label->GetUnusedEffects().size(), 2u);
    EXPECT_FALSE(first->IsEnabled());

    // Needed again: the kept link is taken back, a second one is added.
    label->SetText("<a=2>y</a><a=3>z</a>");
    links = Effects<Orvia::Link>(label);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_EQ(Effects<Orvia::Underline>(label).size(), 1u);
    EXPECT_FALSE(Effects<Orvia::Underline>(label)[0]->IsEnabled());
    // Priorities follow the order the spans closed; the parameters are theirs.
    std::vector<std::string> params;
    for (auto& e : label->GetUsedEffects())
        params.push_back(e->GetParameter() + "@" + std::to_string(e->GetPriority()));
    EXPECT_EQ(params, (std::vector<std::string>{"3@1", "2@0"}));

    // Tags that do not nest: shown as written, rich text off, no effect.
    label->SetText("<a=4>open");
    EXPECT_FALSE(label->GetSupportRichText());
    EXPECT_EQ(label->GetProcessedText(), "<a=4>open");
    EXPECT_TRUE(label->GetUsedEffects().empty());
    EXPECT_EQ(Effects<Orvia::Link>(label).size(), 2u);
    EXPECT_EQ(label->GetText(), "<a=4>open");
}

TEST_F(UITextTest, SettingTheSameTextDoesNothing)
{
    UIText* label = Label("<u>same</u>");
    Engine::Canvas::ForceUpdateCanvases();
    const int rebuilds = label->GetRebuildCount();
    auto* underline = label->GetUsedEffects()[0].Get();
    label->SetText("<u>same</u>");
    Engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(label->GetRebuildCount(), rebuilds);
    EXPECT_EQ(label->GetUsedEffects()[0].Get(), underline);

    UIText* empty = Label("");
    Engine::Canvas::ForceUpdateCanvases();
    const int emptyRebuilds = empty->GetRebuildCount();
    empty->SetText("");
    Engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(empty->GetRebuildCount(), emptyRebuilds);

    // Clearing drops the effects.
    label->SetText("");
    EXPECT_EQ(label->GetProcessedText(), "");
    EXPECT_TRUE(label->GetUsedEffects().empty());
    EXPECT_FALSE(underline->IsEnabled());
}

TEST_F(UITextTest, LinkOverTwoLinesHasTwoAreasAndClicksOnce)
{
    const Engine::Rect rect{20, 100, 360, 150};
    UIText* label = Label("Go <a=shop> to the\nbig shop </a>now", rect);
    std::vector<std::string> got;
    label->GetOnLink().Add([&](std::string p) { got.push_back(p); });
    auto* link = Effects<Orvia::Link>(label)[0];
    ASSERT_EQ(link->GetAreas().size(), 2u);
    // Spaces at the span's ends are outside: the first area starts at "t" (character 4).
    const auto& areas = link->GetAreas();
    EXPECT_FLOAT_EQ(areas[1].XMin(), Corner(label, 4, 3).position.x);
    EXPECT_FLOAT_EQ(areas[0].XMax(), Corner(label, 18, 2).position.x); // the last "p"
    EXPECT_GT(areas[1].YMin(), areas[0].YMin());

    for (const Engine::Rect& area : areas)
    {
        got.clear();
        Engine::Vector2 centre = area.Center();
        Tap({rect.x + centre.x, rect.y + centre.y});
        EXPECT_EQ(got, (std::vector<std::string>{"shop"}));
    }
    // "Go" and "now" are not part of it.
    got.clear();
    Engine::Vector2 go = Corner(label, 0, 3).position.XY();
    Tap({rect.x + go.x + 3, rect.y + go.y + 5});
    Engine::Vector2 now = Corner(label, 20, 3).position.XY();
    Tap({rect.x + now.x + 3, rect.y + now.y + 5});
    EXPECT_TRUE(got.empty());
}

TEST_F(UITextTest, UnderlineQuadsAndColours)
{
    // Two colours: one gradient quad per line part, from the left edge of the first character to
    // the right edge of the last, 2 units thick, 1 above the bottom of the line.
    UIText* gradient = Label("<u=red,#0000ff>ab\ncd</u>");
    auto quads = Appended(gradient);
    ASSERT_EQ(quads.size(), 8u);
    const auto& lines = gradient->GetCachedTextGenerator().GetLines();
    for (int part = 0; part < 2; ++part)
    {
        const UIVertex* q = &quads[size_t(part) * 4];
        const auto& line = lines[size_t(1 - part)]; // the last line is handled first
        EXPECT_EQ(q[0].color, Color32(255, 0, 0, 255));
        EXPECT_EQ(q[1].color, Color32(0, 0, 255, 255));
        EXPECT_EQ(q[2].color, Color32(0, 0, 255, 255));
        EXPECT_EQ(q[3].color, Color32(255, 0, 0, 255));
        EXPECT_FLOAT_EQ(q[0].position.y, line.topY - float(line.height) + 1);
        EXPECT_FLOAT_EQ(q[2].position.y, q[0].position.y + 2);
        int firstChar = part == 0 ? 3 : 0;
        EXPECT_FLOAT_EQ(q[0].position.x, Corner(gradient, firstChar, 3).position.x);
        EXPECT_FLOAT_EQ(q[1].position.x, Corner(gradient, firstChar + 1, 2).position.x);
    }

    // No colours: the characters' own, green inside a colour tag, with the space bridged so the
    // line has no gap.
    UIText* own = Label("<color=green>x <u>ab cd</u></color>");
    quads = Appended(own);
    ASSERT_EQ(quads.size(), 5u * 4); // a, b, the bridge, c, d
    for (size_t q = 0; q < 5; ++q)
    {
        EXPECT_EQ(quads[q * 4].color, Color32(0, 128, 0, 255)) << q;
        if (q > 0)
        {
            EXPECT_FLOAT_EQ(quads[q * 4].position.x, quads[q * 4 - 3].position.x) << q;
        }
    }
}

TEST_F(UITextTest, GradientUnderlinesRunInTheirParagraphsDirection)
{
    // The first colour sits where the paragraph starts reading: at the left, or at the right of
    // a right-to-left paragraph (a Latin word inside one included).
    const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
    struct Case
    {
        const char* text;
        bool rtl;
    };
    const Case cases[] = {
        {"<u=red,#0000ff>ab</u>", false},
        {"<u=red,#0000ff>\u05D0\u05D1</u>", true},
        {"\u05D0\u05D1 <u=red,#0000ff>ab</u>", true},
        {"\u05D0\u05D1\n<u=red,#0000ff>ab</u>", false},
    };
    for (const Case& c : cases)
    {
        auto quads = Appended(Label(c.text));
        ASSERT_EQ(quads.size(), 4u) << c.text;
        EXPECT_LT(quads[0].position.x, quads[1].position.x) << c.text;
        const Color32 left = c.rtl ? blue : red, right = c.rtl ? red : blue;
        EXPECT_EQ(quads[0].color, left) << c.text;
        EXPECT_EQ(quads[3].color, left) << c.text;
        EXPECT_EQ(quads[1].color, right) << c.text;
        EXPECT_EQ(quads[2].color, right) << c.text;
    }
}

TEST_F(UITextTest, LinksAndUnderlinesCoverTheirWordsInRightToLeftLines)
{
    // A right-to-left line: the linked Hebrew word is at the right, the Latin word at the left.
    UIText* label = Label("\u05D0\u05D1 <a=he>\u05D2\u05D3\u05D4</a> <u>abc</u>");
    const auto& chars = label->GetCachedTextGenerator().GetCharacters();
    auto* link = Effects<Orvia::Link>(label)[0];
    ASSERT_EQ(link->GetAreas().size(), 1u);
    const Engine::Rect area = link->GetAreas()[0];
    EXPECT_GT(area.width, 0);
    // Characters 3..5 are the linked word; each lies inside the area, its neighbours outside.
    for (int k = 3; k <= 5; ++k)
    {
        const float mid = chars[size_t(k)].cursorPos.x + chars[size_t(k)].charWidth / 2;
        EXPECT_GT(mid, area.XMin()) << k;
        EXPECT_LT(mid, area.XMax()) << k;
    }
    EXPECT_GT(chars[0].cursorPos.x, area.XMax()) << "the first word is right of the link";
    // One underline part per character of "abc", left to right, on the left of the link.
    auto quads = Appended(label);
    ASSERT_EQ(quads.size(), 3u * 4);
    EXPECT_LT(quads[0].position.x, quads[4].position.x);
    EXPECT_LT(quads[1].position.x, area.XMin());
}

TEST_F(UITextTest, UnderlineColoursFollowTheLabelAlpha)
{
    UIText* label = Label("<u=red>ab</u>");
    label->SetColor({1, 1, 1, 0});
    Engine::Canvas::ForceUpdateCanvases();
    auto* underline = Effects<Orvia::Underline>(label)[0];
    // Invisible label: no colours parsed, the characters' own (transparent) colours are used.
    EXPECT_TRUE(underline->GetColors().empty());
    auto quads = Appended(label);
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_EQ(quads[0].color.a, 0);

    // Faded back in: the authored colour returns.
    label->SetColor({1, 1, 1, 0.5f});
    Engine::Canvas::ForceUpdateCanvases();
    ASSERT_EQ(underline->GetColors().size(), 1u);
    EXPECT_FLOAT_EQ(underline->GetColors()[0].a, 0.5f);
    quads = Appended(label);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].color, Color32(255, 0, 0, 128));
}

TEST_F(UITextTest, InlineImageTakesThePlaceholderSpot)
{
    Engine::Texture* texture = RenderTest::Own(Engine::Object::Create<Engine::Texture>(4, 4));
    Engine::Sprite* star = RenderTest::Own(Engine::Sprite::Create(texture, {0, 0, 4, 4}));
    UIText* label = MakeLabel<UIText>("Label", {20, 100, 360, 150});
    std::vector<std::string> asked;
    label->onSpriteCreate = [&](std::string name) -> Engine::Sprite* {
        asked.push_back(name);
        return name == "star" ? star : nullptr;
    };
    label->SetText("a<img=star>b<img=nothere>");
    Engine::Canvas::ForceUpdateCanvases();
    auto emojis = Effects<Orvia::Emoji>(label);
    ASSERT_EQ(emojis.size(), 2u);
    // The placeholder (character 1) shows no glyph; the image is placed on the next update.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Corner(label, 1, k).uv0, Engine::Vector2(0, 0));
    EXPECT_EQ(Orvia::Emoji::QueuedCount(), 2u);
    Engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Orvia::Emoji::QueuedCount(), 0u);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"nothere", "star"}));

    Orvia::Emoji* first = emojis[0]->GetParameter() == "star" ? emojis[0] : emojis[1];
    Engine::Image* icon = first->GetIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetSceneObject()->GetName(), "emoticon");
    EXPECT_TRUE(icon->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(icon->GetRaycastTarget());
    EXPECT_EQ(icon->GetSprite(), star);
    const Engine::Vector3 bl = Corner(label, 1, 3).position, br = Corner(label, 1, 2).position;
    EXPECT_EQ(icon->GetTransform()->GetLocalPosition(), Engine::Vector3(bl.x, bl.y - 2, 0));
    EXPECT_EQ(icon->GetRectangleTransform()->GetRect().Size(), Engine::Vector2(br.x - bl.x, br.x - bl.x));

    // A text without images hides them.
    label->SetText("none");
    EXPECT_FALSE(icon->GetSceneObject()->IsActiveSelf());
}

TEST_F(UITextTest, ACopyOfALabelHasItsOwnEffects)
{
    UIText* label = Label("<a=1>x</a> <img=s>");
    Frames(2);
    auto* copy =
        static_cast<Engine::SceneObject*>(Engine::ObjectTemplate::InstantiateObject(label->GetSceneObject(), m_Canvas));
    ASSERT_NE(copy, nullptr);
    UIText* twin = copy->GetComponent<UIText>();
    ASSERT_NE(twin, nullptr);
    Frames(2);
    EXPECT_EQ(twin->GetText(), "<a=1>x</a> <img=s>");
    ASSERT_EQ(twin->GetUsedEffects().size(), 2u);
    for (auto& e : twin->GetUsedEffects())
        EXPECT_EQ(e->GetSceneObject(), copy);
    // Every effect on the copy belongs to it, and one image child at most per image effect.
    EXPECT_EQ(twin->GetUsedEffects().size() + twin->GetUnusedEffects().size(),
              Effects<Orvia::BaseTextMeshEffect>(twin).size());
    std::vector<Engine::Image*> icons;
    copy->GetComponentsInChildren(icons, true);
    EXPECT_LE(icons.size(), Effects<Orvia::Emoji>(twin).size());
    label->SetText("changed");
    EXPECT_EQ(twin->GetText(), "<a=1>x</a> <img=s>");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UITextTest, RenderedLook)
{
    Engine::Texture* texture = RenderTest::Own(Engine::Object::Create<Engine::Texture>(4, 4));
    texture->Fill(Engine::Color32(255, 153, 0, 255));
    Engine::Sprite* sun = RenderTest::Own(Engine::Sprite::Create(texture, {0, 0, 4, 4}));
    MakeImage("Back", m_Canvas, {0, 0, 400, 300}, Engine::Color(0.1f, 0.12f, 0.2f, 1));
    UIText* label = MakeLabel<UIText>("Label", {20, 60, 360, 220}, 24);
    label->onSpriteCreate = [sun](std::string) { return sun; };
    label->SetText("A <b>bold</b> <a=x><color=#66ccff>link</color></a> and\n<u=#ff4040,#4080ff>a gradient line</u>\n"
                   "<color=#80ff80><u>own colours too</u></color>\nsun <img=sun> inline");
    Render();
    Engine::Texture* frame = Render();
    std::vector<uint8_t> rows, png;
    frame->CopyToImageRows(rows);
    std::string error;
    ASSERT_TRUE(Engine::ImageFile::EncodePng(frame->GetWidth(), frame->GetHeight(), rows.data(), png, error)) << error;
    ASSERT_TRUE(Engine::ImageFile::WriteFileAtomic("rich_text.png", png, error)) << error;
    EXPECT_EQ(Errors(), 0);
}

} // namespace
} // namespace TextLabelTest
