// What scripts see of the rich-text and typewriter labels: properties, the link event and the
// image resolver as Lua functions, typing driven from a script.
#include "orvia/runtime/OrviaTween.h"
#include "orvia/runtime/TweenModule.h"
#include "orvia/ui/text/Link.h"
#include "orvia/ui/text/UIText.h"
#include "orvia/ui/text/UITyperText.h"
#include "platform/engine/render/lua/ScriptAssets.h"
#include "tests/common/WithScripts.h"
#include "tests/ui/text/LabelFixture.h"

namespace TextLabelTest
{
namespace
{

// Adds a script state to the label fixture, so a test can hand a label to Lua, run a chunk and
// read its globals back as text. Run returns the error message, so an empty result means the chunk
// ran to its end.
class TextLuaTest : public TestCommon::WithScripts<LabelFixture>
{
protected:
    void TearDown() override
    {
        // Tweens are dropped before the base tears down the rest, so none started by a test can go
        // on into the next one.
        Orvia::OrviaTween::Clear();
        WithScripts::TearDown();
    }
};

// Assigning a function to onLink replaces the one assigned before, while AddListener adds to it.
// One tap therefore gives two entries, "only" and "added", and "first" is never called.
TEST_F(TextLuaTest, RichTextLinksAndImagesFromScripts)
{
    Orvia::UIText* label = MakeLabel<Orvia::UIText>("Label", {20, 100, 360, 150});
    SetGlobal("label", label);
    ASSERT_EQ(Run(R"(
        label.text = "tap <a=buy>here</a> <img=coin>"
        raw = label.text
        links = {}
        label.onLink = function(p) links[#links + 1] = "first:" .. p end
        label.onLink = function(p) links[#links + 1] = "only:" .. p end
        label.onLink:AddListener(function(p) links[#links + 1] = "added:" .. p end)
        asked = nil
        label.onSpriteCreate = function(name) asked = name return nil end
    )"),
              "");
    EXPECT_EQ(Global("raw"), "tap <a=buy>here</a> <img=coin>");
    // The image name is asked for and the link areas exist only after the canvas has been updated,
    // so both are checked from here on.
    Engine::Canvas::ForceUpdateCanvases();
    Engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Global("asked"), "coin");

    std::vector<Orvia::Link*> links;
    label->GetSceneObject()->GetComponents(links);
    ASSERT_EQ(links.size(), 1u);
    Engine::Vector2 c = links[0]->GetAreas().at(0).Center();
    // The area is in the label's own space, so the corner of the label's rectangle is added to
    // reach the screen. A centre of (60, 140) would be tapped at (80, 240).
    Tap({20 + c.x, 100 + c.y});
    // The results are copied to globals before onLink is set to nil. That assignment removes the
    // listener added with AddListener as well, so the count drops to 0.
    ASSERT_EQ(Run("n = #links; first = links[1]; second = links[2]; label.onLink = nil"), "");
    EXPECT_EQ(Global("first"), "only:buy");
    EXPECT_EQ(Global("n"), "2");
    EXPECT_EQ(Global("second"), "added:buy");
    EXPECT_EQ(label->GetOnLink().Count(), 0u);
    // A nil text is accepted and reads back as an empty string. The effects of the old text are
    // released at once, without another canvas update.
    ASSERT_EQ(Run("label.text = nil; cleared = label.text"), "");
    EXPECT_EQ(Global("cleared"), "");
    EXPECT_TRUE(label->GetUsedEffects().empty());
}

// HasCharacter answers for the font alone, so it stays false for the Arabic letter 0x628 even with
// a fallback that has it. GetFontForCharacter does search the fallbacks and returns the Arabic
// font. The Noto fonts must be installed at this path.
TEST_F(TextLuaTest, FontFallbacksFromScripts)
{
    ASSERT_EQ(Run(R"(
        local noto = "/usr/share/fonts/truetype/noto/"
        body = Engine.Font.FromFile(noto .. "NotoSans-Regular.ttf")
        local arabic = Engine.Font.FromFile(noto .. "NotoSansArabic-Regular.ttf")
        body.fallbacks = { arabic }
        count = #body.fallbacks
        has = tostring(body:HasCharacter(0x628))
        by = body:GetFontForCharacter(0x628) == arabic
        defaults = #Engine.Font.GetDefaultFallbacks() > 0
        body.fallbacks = {}
        cleared = #body.fallbacks
    )"),
              "");
    EXPECT_EQ(Global("count"), "1");
    EXPECT_EQ(Global("has"), "false");
    EXPECT_EQ(Global("by"), "true");
    EXPECT_EQ(Global("defaults"), "true");
    EXPECT_EQ(Global("cleared"), "0");
    // A negative character code and a fallback that is not a font must both end as script errors.
    // The font is a global in the first chunk so that these later ones can reach it.
    EXPECT_NE(Run("body:HasCharacter(-1)"), "");
    EXPECT_NE(Run("body.fallbacks = { 1 }"), "");
    // What the application's quitting does for the fonts scripts made.
    Engine::ScriptAssets::ReleaseAll();
}

TEST_F(TextLuaTest, TypingFromScripts)
{
    Orvia::UITyperText* label = MakeLabel<Orvia::UITyperText>("Typer", {20, 100, 360, 150});
    SetGlobal("typer", label);
    // The raw string leaves \b for Lua to turn into a single backspace character. The typing flag
    // is read before EndTyping, while the half-second typing has only begun.
    ASSERT_EQ(Run(R"(
        done = 0
        typer.onTypingComplete = function() done = done + 1 end
        typer.text = "Hi\bthere"
        typer:BeginTyping(0.5)
        typing = typer.typing
        typer:EndTyping()
        index_ending = tostring(typer.ending)
    )"),
              "");
    EXPECT_EQ(Global("typing"), "true");
    EXPECT_EQ(Global("done"), "1");
    EXPECT_EQ(Global("index_ending"), "false");
    // The index stops just past the backspace: two letters and that character make 3, although the
    // whole text has 8. The completion callback has run once by then.
    EXPECT_EQ(label->GetIndex(), 3);
    // 0/0 is NaN in Lua. It has to be refused with an error and must not leave the label in the
    // typing state.
    EXPECT_NE(Run("typer:BeginTyping(0/0)"), "");
    EXPECT_FALSE(label->IsTyping());
}

TEST_F(TextLuaTest, CombinedMeshesFromScripts)
{
    // A pixelsPerUnit of 0 is raised to a small minimum of about 0.001, compared with a tolerance
    // because the value may not be exact in floating point. The icon has a sprite name but no
    // sprite to go with it, so its sprite reads as nil and its preferred width as zero.
    ASSERT_EQ(Run(R"(
        local go = Engine.SceneObject.Create("Sign")
        mesh = go:AddComponent(Orvia.CombinedTextMesh)
        mesh.font = Engine.Font.GetDefault()
        mesh.text = "Hello"
        mesh.pixelsPerUnit = 0
        mesh.anchor = Engine.TextAlignment.MiddleCenter
        mesh.size = Engine.Vector2(50, 0)
        ppu = math.abs(mesh.pixelsPerUnit - 0.001) < 1e-6
        wide = mesh.preferredWidth > 0
        anchor = mesh.anchor
        local icon = Engine.SceneObject.Create("Icon"):AddComponent(Orvia.CombinedSpriteRenderer)
        icon.flipX = true
        icon.spriteName = "coin"
        sprite = tostring(icon.sprite)
        flip = icon.flipX
        empty = icon.preferredWidth
    )"),
              "");
    EXPECT_EQ(Global("ppu"), "true");
    EXPECT_EQ(Global("wide"), "true");
    // Enum values reach Lua as numbers. MiddleCenter is 4, the fifth of nine anchors counted row
    // by row from 0.
    EXPECT_EQ(Global("anchor"), "4");
    EXPECT_EQ(Global("sprite"), "nil");
    EXPECT_EQ(Global("flip"), "true");
    EXPECT_EQ(Global("empty"), "0.0");
}

} // namespace
} // namespace TextLabelTest
