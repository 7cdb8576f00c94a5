/*
 * Checks how an atlas turns a sprite name into a sprite and how a font component settles its font,
 * size and fallbacks, both when set from code and when loaded from template text. Sprites and
 * fonts are registered as built-in resources first, because paths, folders and template references
 * are resolved against that registry. The tests then look up names or read fonts back and compare
 * them with what was registered. Where data is bad, the expected outcome is a null result or a
 * logged error counted in the fixture's log, not an exception.
 */
#include "tests/ui/text/LocaleFixture.h"

#include "orvia/ui/text/UIAtlas.h"
#include "orvia/ui/text/UIFont.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIStoredFields.h"

using Orvia::UIAtlas;
using Orvia::UIFont;

namespace LocaleTest
{
namespace
{

// Tests compare sprites by name through NameOf, so a wrong lookup prints which sprite came back,
// and a null one prints "(none)" instead of being dereferenced.
class AtlasFontTest : public LocaleFixture
{
protected:
    void SetUp() override { LocaleFixture::SetUp(); }
    // A sprite the asset manager finds at `path` (a built-in resource).
    Engine::Sprite* RegisterSprite(const std::string& path)
    {
        Engine::Sprite* s = MakeSprite(path);
        // Resources are keyed without their extension: "Icons/a/star.png" is registered as
        // "Icons/a/star". Only the text after the last dot is dropped, and a path without a dot is
        // used whole.
        Engine::Resources::Register(path.substr(0, path.rfind('.')), s);
        return s;
    }
    UIAtlas* MakeAtlas(const std::string& name) { return Engine::SceneObject::Create(name)->AddComponent<UIAtlas>(); }
    static std::string NameOf(Engine::Sprite* s) { return s ? s->GetName() : "(none)"; }
};

TEST_F(AtlasFontTest, SpritesByNameThenFolderOrRegisteredPath)
{
    RegisterSprite("Icons/a/star.png");
    RegisterSprite("Icons/b/star.png");
    RegisterSprite("Icons/b/moon.png");
    RegisterSprite("Flags/en.png");

    UIAtlas* atlas = MakeAtlas("Icons");
    // The two lists pair up by index, so "dup" stands for both "first" and "second", and "star"
    // for "other".
    atlas->SetSprites({MakeSprite("first"), MakeSprite("second"), MakeSprite("other")}, {"dup", "dup", "star"});
    atlas->SetSpritePaths({"Icons/a/star.png", "Icons/b/star.png", "Icons/b/moon.png"});
    // Three named sprites plus three paths. Repeated names are counted too, although a lookup can
    // reach just one of them.
    EXPECT_EQ(atlas->GetSpriteCount(), 6);
    EXPECT_EQ(NameOf(atlas->GetSprite("dup")), "first");  // a repeated name: the first sprite
    EXPECT_EQ(NameOf(atlas->GetSprite("star")), "other"); // named sprites before paths
    EXPECT_EQ(NameOf(atlas->GetSprite("moon")), "Icons/b/moon");
    EXPECT_EQ(NameOf(atlas->GetSprite("sun")), "(none)");

    // With the named list empty, "star" is no longer hidden by "other" and the lookup falls
    // through to the paths, which are still set.
    atlas->SetSprites({}, {});
    EXPECT_EQ(NameOf(atlas->GetSprite("star")), "Icons/b/star"); // a repeated file name: the last path

    // The name is now put between folder and extension: "en" becomes "Flags/en.png". "moon" fails
    // because there is no such sprite in Flags and the path list is no longer consulted.
    atlas->SetDirectory("Flags", ".png"); // a folder replaces the registered paths
    EXPECT_EQ(NameOf(atlas->GetSprite("en")), "Flags/en");
    EXPECT_EQ(NameOf(atlas->GetSprite("moon")), "(none)");
}

TEST_F(AtlasFontTest, NamesAndSpritesOfDifferentCountsFailToLoad)
{
    UIAtlas* atlas = MakeAtlas("Broken");
    // One sprite for two names. The mismatch rejects the whole list, so even "a", which has a
    // sprite at its index, finds nothing.
    atlas->SetSprites({MakeSprite("one")}, {"a", "b"});
    EXPECT_EQ(atlas->GetSprite("a"), nullptr);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "there are 2 keys and 1 values after deserialization. Make sure that "
                                                "both key and value types are serializable."),
              1);
    EXPECT_EQ(atlas->GetSprite("b"), nullptr);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "after deserialization"), 1); // reported once per data
}

TEST_F(AtlasFontTest, ReplacementChainsEndInTheLastAtlasAndLoopsAreRefused)
{
    UIAtlas* a = MakeAtlas("A");
    UIAtlas* b = MakeAtlas("B");
    UIAtlas* c = MakeAtlas("C");
    // All three atlases know the same name, so the sprite that comes back tells which atlas
    // answered.
    a->SetSprites({MakeSprite("from A")}, {"icon"});
    b->SetSprites({MakeSprite("from B")}, {"icon"});
    c->SetSprites({MakeSprite("from C")}, {"icon"});
    a->replacement = b;
    b->replacement = c;
    EXPECT_EQ(NameOf(a->GetSprite("icon")), "from C");
    EXPECT_EQ(NameOf(b->GetSprite("icon")), "from C");

    // This closes the ring A, B, C, A. The lookup has to give up with null and one error instead
    // of walking it forever.
    c->replacement = a;
    EXPECT_EQ(a->GetSprite("icon"), nullptr);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "replacements form a loop"), 1);
    // The shortest loop, an atlas that replaces itself, is refused the same way.
    c->replacement = c;
    EXPECT_EQ(c->GetSprite("icon"), nullptr);
}

TEST_F(AtlasFontTest, FontReplacementIsFollowedOneStep)
{
    Engine::Font* regular = Engine::Font::GetDefault();
    ASSERT_NE(regular, nullptr);
    auto make = [](int size, Engine::Font* font) {
        auto* f = Engine::SceneObject::Create("Font")->AddComponent<UIFont>();
        f->SetOwnFontSize(size);
        f->SetOwnFont(font);
        return f;
    };
    // Three different sizes show how far the chain is followed: 20 would mean the replacement was
    // ignored, 28 that it was followed twice, and 24 is the single step expected. The middle font
    // is null to show that neither neighbour fills the gap.
    UIFont* own = make(20, regular);
    UIFont* pack = make(24, nullptr);
    UIFont* further = make(28, regular);
    EXPECT_EQ(own->GetFont(), regular);
    EXPECT_EQ(own->GetFontSize(), 20);
    own->replacement = pack;
    pack->replacement = further;
    EXPECT_EQ(own->GetFont(), nullptr); // the replacement's, even when it has none
    EXPECT_EQ(own->GetFontSize(), 24);
}

TEST_F(AtlasFontTest, StoredFieldsOfAtlasesAndFonts)
{
    RegisterSprite("UI/Icons/star.png");
    RegisterSprite("UI/Icons/moon.png");
    // The sprite and name lists must stay the same length. A reference that can't be found
    // therefore loads as a null entry; dropping it would leave one sprite for two names, which
    // makes the lookup fail for "star" as well.
    Resource("UI/Atlas.tmpl", "object Atlas {\n  Orvia.UIAtlas {\n"
                              "    m_Sprites &UI/Icons/star.png &UI/Icons/missing.png\n"
                              "    m_SpriteNames star missing\n"
                              "    m_SpritePaths UI/Icons/moon.png\n  }\n}\n");
    Resource("UI/Font.tmpl", "object Font {\n  Orvia.UIFont {\n    m_FontSize 18\n  }\n}\n");
    auto* atlas = Orvia::Assets::LoadAsset<UIAtlas>("UI/Atlas.tmpl");
    ASSERT_NE(atlas, nullptr);
    // Two entries in the sprite list, one of them null, plus one path.
    EXPECT_EQ(atlas->GetSpriteCount(), 3); // the missing sprite keeps its place
    EXPECT_EQ(NameOf(atlas->GetSprite("star")), "UI/Icons/star");
    EXPECT_EQ(NameOf(atlas->GetSprite("missing")), "(none)");
    EXPECT_EQ(NameOf(atlas->GetSprite("moon")), "UI/Icons/moon");
    Resource("UI/Folder.tmpl", "object Folder {\n  Orvia.UIAtlas {\n    m_DirectoryName UI/Icons\n"
                               "    m_ExtensionName .png\n  }\n}\n");
    auto* folder = Orvia::Assets::LoadAsset<UIAtlas>("UI/Folder.tmpl");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(NameOf(folder->GetSprite("moon")), "UI/Icons/moon");
    auto* font = Orvia::Assets::LoadAsset<UIFont>("UI/Font.tmpl");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontSize(), 18);

    std::string error;
    // The reference lacks its leading &. The text still parses into a template, and the fault is
    // only logged when the template is instantiated, so the log is cleared just before that.
    auto* bad = Keep(Engine::ObjectTemplate::FromText(
        "object X {\n  Orvia.UIAtlas {\n    m_Sprites UI/Icons/star.png\n  }\n}\n", "bad.tmpl", error));
    ASSERT_NE(bad, nullptr) << error;
    m_Log.clear();
    bad->Instantiate();
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "expected sprite references &PATH"), 1);
}

TEST_F(AtlasFontTest, TemplatesGiveFontsTheirFallbacks)
{
    const std::string noto = "/usr/share/fonts/truetype/noto/";
    Engine::Font* body = Engine::Font::FromFile(noto + "NotoSans-Regular.ttf");
    Engine::Font* arabic = Engine::Font::FromFile(noto + "NotoSansArabic-Regular.ttf");
    Engine::Font* hebrew = Engine::Font::FromFile(noto + "NotoSansHebrew-Regular.ttf");
    if (!body || !arabic || !hebrew)
        GTEST_SKIP() << "fonts-noto-core is needed";
    // Registered without an extension, while the templates below refer to the same fonts with
    // ".ttf".
    Engine::Resources::Register("UI/Fonts/Body", body);
    Engine::Resources::Register("UI/Fonts/Arabic", arabic);
    Engine::Resources::Register("UI/Fonts/Hebrew", hebrew);
    // The fallbacks may come before the font.
    Resource("UI/Font.tmpl",
             "object Font {\n  Orvia.UIFont {\n    m_Fallbacks &UI/Fonts/Hebrew.ttf &UI/Fonts/Arabic.ttf\n"
             "    m_Font &UI/Fonts/Body.ttf\n  }\n}\n");
    auto* font = Orvia::Assets::LoadAsset<UIFont>("UI/Font.tmpl");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetFont(), body);
    // The list ends up on the engine font itself, not on the component, so whatever else draws
    // with this font sees the same fallbacks.
    ASSERT_EQ(body->GetFallbacks().size(), 2u);
    EXPECT_EQ(body->GetFallbacks()[0].Get(), hebrew);
    // U+0628 is an Arabic letter. The Hebrew font comes first in the list but lacks it, so the
    // search has to go on to the second fallback.
    EXPECT_EQ(body->GetFontForCharacter(0x0628), arabic);

    // A label's own field sets the fallbacks of its font, in either order of the two fields.
    Engine::UIStoredFields::Register();
    std::string error;
    const char* orders[] = {"    font &UI/Fonts/Body.ttf\n    fontFallbacks &UI/Fonts/Arabic.ttf\n",
                            "    fontFallbacks &UI/Fonts/Hebrew.ttf\n    font &UI/Fonts/Body.ttf\n"};
    Engine::Font* expected[] = {arabic, hebrew};
    for (int i = 0; i < 2; ++i)
    {
        auto* label = Keep(Engine::ObjectTemplate::FromText(
            std::string("object Label {\n  RectangleTransform { }\n  Text {\n") + orders[i] + "  }\n}\n", "label.tmpl",
            error));
        ASSERT_NE(label, nullptr) << error;
        label->Instantiate();
        // Each label replaces the list instead of adding to it: the font enters the loop with two
        // fallbacks, then holds Arabic alone, then Hebrew alone.
        ASSERT_EQ(body->GetFallbacks().size(), 1u) << orders[i];
        EXPECT_EQ(body->GetFallbacks()[0].Get(), expected[i]) << orders[i];
        // In the second order the fallbacks are read before the label has its own font, so they
        // must not be applied to the default font in the meantime.
        EXPECT_TRUE(Engine::Font::GetDefault()->GetFallbacks().empty()) << "the default font is left alone";
    }
    // Without a font of its own, the label's default font takes them once it is laid out.
    auto* plain = Keep(Engine::ObjectTemplate::FromText(
        "object Label {\n  RectangleTransform { }\n  Text {\n    fontFallbacks &UI/Fonts/Hebrew.ttf\n  }\n}\n",
        "plain.tmpl", error));
    ASSERT_NE(plain, nullptr) << error;
    Engine::SceneObject* made = plain->Instantiate();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Engine::Font::GetDefault()->GetFallbacks().empty());
    // Asking for the width forces a layout, and that is the moment the fallbacks reach the default
    // font. Instantiating alone left it untouched, as the check above shows.
    made->GetComponent<Engine::Text>()->GetPreferredWidth();
    ASSERT_EQ(Engine::Font::GetDefault()->GetFallbacks().size(), 1u);
    EXPECT_EQ(Engine::Font::GetDefault()->GetFallbacks()[0].Get(), hebrew);
    // The default font is shared and outlives this label, so its list is emptied again.
    Engine::Font::GetDefault()->SetFallbacks({});
    m_Log.clear();
    // As with sprites, a font reference without & gives a usable template and a single error,
    // naming the field, on instantiation.
    auto* bad = Keep(Engine::ObjectTemplate::FromText("object Label {\n  RectangleTransform { }\n  Text {\n"
                                                      "    fontFallbacks UI/Fonts/Arabic.ttf\n  }\n}\n",
                                                      "bad.tmpl", error));
    ASSERT_NE(bad, nullptr) << error;
    bad->Instantiate();
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "fontFallbacks"), 1);
}

} // namespace
} // namespace LocaleTest
