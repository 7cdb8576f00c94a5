/*
 * Checks the components that keep a label, an image or a button in step with the current language.
 * Each holds a key, looks up its translation and applies the result to the control beside it: as
 * text, or as the name of a sprite in an atlas. They apply it when the key is set and again on
 * each language change, while inactive ones wait and catch up when enabled. The helper classes
 * count these updates and destroy components in the middle of a refresh.
 */
#include "tests/ui/text/LocaleFixture.h"

#include "orvia/ui/text/LocalizeButton.h"
#include "orvia/ui/text/LocalizeImage.h"
#include "orvia/ui/text/LocalizeText.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Texture.h"

using Orvia::Locale;
using Orvia::LocalizeButton;
using Orvia::LocalizeImage;
using Orvia::LocalizeText;

namespace LocaleTest
{

// A label that counts how often its text is set.
class CountingText : public Engine::Text
{
    ENGINE_TYPE(CountingText, Engine::Text, "Test.CountingText")

public:
    // Counts before handing the text on, so setting the same text again is counted too. That is
    // how the tests notice a needless refresh, which comparing the text could not show.
    void SetText(std::string text) override
    {
        ++sets;
        Engine::Text::SetText(std::move(text));
    }
    int sets = 0;
};

// Destroys its partner when its key is applied, as a script behind a refresh might.
class DestroyingLocalize : public Orvia::LocalizeOf<Engine::Text>
{
    ENGINE_TYPE(DestroyingLocalize, Orvia::Localize, "Test.DestroyingLocalize")

public:
    // The reference turns false once its component is destroyed, so the test in OnLocalized keeps
    // it from being destroyed twice.
    Engine::Ref<Engine::Component> partner;
    // Static, so the count outlives the component that is destroyed. It also carries over between
    // tests and has to be reset before use.
    static inline int s_Applied = 0;

protected:
    void OnLocalized(const std::string&) override
    {
        ++s_Applied;
        if (partner)
            Engine::Object::DestroyImmediate(partner.Get());
    }
};

namespace
{

class LocalizeTest : public LocaleFixture
{
protected:
    // "flag" and "press" translate to sprite names, not to words for the player. The image and
    // button tests look these names up in an atlas.
    void SetUp() override
    {
        LocaleFixture::SetUp();
        Locale::Set("en", Locale::Table{{"title", "Hello"}, {"flag", "flag_en"}, {"press", "press_en"}});
        Locale::Set("fr", Locale::Table{{"title", "Bonjour"}, {"flag", "flag_fr"}, {"press", "press_fr"}});
        Locale::SetLanguage("en");
    }
};

TEST_F(LocalizeTest, TextAppliesItsKeyWhenEnabledAndOnEveryChange)
{
    Engine::SceneObject* go = Engine::SceneObject::CreateWithRectangle("Title");
    auto* text = go->AddComponent<CountingText>();
    auto* localize = go->AddComponent<LocalizeText>();
    localize->SetKey("title");
    EXPECT_EQ(text->GetText(), "Hello");
    Locale::SetLanguage("fr");
    EXPECT_EQ(text->GetText(), "Bonjour");

    // An empty key leaves the text alone.
    localize->SetKey("");
    // Taken after the key was emptied, so only a set caused by the language change could raise the
    // count.
    int sets = text->sets;
    Locale::SetLanguage("en");
    EXPECT_EQ(text->sets, sets);
    EXPECT_EQ(text->GetText(), "Bonjour");
}

// Four changes happen while the object is inactive: two language switches, an empty table and a
// new one. Enabling it applies only the final state, so the count goes from 1 to 2 and the text
// skips everything in between.
TEST_F(LocalizeTest, AnInactiveComponentCatchesUpOnceWhenEnabled)
{
    Engine::SceneObject* go = Engine::SceneObject::CreateWithRectangle("Title");
    auto* text = go->AddComponent<CountingText>();
    go->AddComponent<LocalizeText>()->SetKey("title");
    ASSERT_EQ(text->sets, 1);

    go->SetActive(false);
    Locale::SetLanguage("fr");
    Locale::SetLanguage("en");
    Locale::Load("en", {});                                  // installs an empty table
    Locale::Set("en", Locale::Table{{"title", "Hi there"}}); // and a new one
    EXPECT_EQ(text->sets, 1);

    go->SetActive(true);
    EXPECT_EQ(text->sets, 2);
    EXPECT_EQ(text->GetText(), "Hi there");
    go->SetActive(false);
    // Being enabled is not enough for an update: the component has to know whether the strings
    // changed since it last applied its key.
    go->SetActive(true); // nothing changed meanwhile
    EXPECT_EQ(text->sets, 2);
}

// The key and font come from the template's fields, with no setter called, so creating the object
// must apply both. The 30 of the font description ends up as the font size and also as the upper
// limit for resized text.
TEST_F(LocalizeTest, TextTakesTheFontDescription)
{
    Resource("UI/Fonts/Title.tmpl", "object TitleFont {\n  Orvia.UIFont {\n    m_FontSize 30\n  }\n}\n");
    Resource("UI/Title.tmpl", "object Title {\n  RectangleTransform { }\n  Text { }\n"
                              "  Orvia.LocalizeText {\n    m_Key title\n    m_Font &UI/Fonts/Title.tmpl\n  }\n}\n");
    auto* tmpl = Orvia::Assets::LoadAsset<Engine::ObjectTemplate>("UI/Title.tmpl");
    ASSERT_NE(tmpl, nullptr);
    Engine::SceneObject* go = tmpl->Instantiate();
    ASSERT_NE(go, nullptr);
    auto* text = go->GetComponent<Engine::Text>();
    auto* localize = go->GetComponent<LocalizeText>();
    ASSERT_NE(localize->GetFont(), nullptr);
    EXPECT_EQ(localize->GetKey(), "title");
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(text->GetFontSize(), 30);
    EXPECT_EQ(text->GetResizeTextMaxSize(), 30);
}

// Names are matched to sprites by position, so "flag_en" shows the sprite "en". The entry "flag"
// is there to catch a lookup by the untranslated key, which would show the sprite "key".
TEST_F(LocalizeTest, ImageShowsTheSpriteNamedByTheTranslation)
{
    Engine::SceneObject* atlasObject = Engine::SceneObject::Create("Atlas");
    auto* atlas = atlasObject->AddComponent<Orvia::UIAtlas>();
    atlas->SetSprites({MakeSprite("en"), MakeSprite("fr"), MakeSprite("key")}, {"flag_en", "flag_fr", "flag"});

    Engine::SceneObject* go = Engine::SceneObject::CreateWithRectangle("Flag");
    auto* image = go->AddComponent<Engine::Image>();
    auto* localize = go->AddComponent<LocalizeImage>();
    localize->SetKey("flag"); // no atlas yet: nothing
    EXPECT_EQ(image->GetSprite(), nullptr);
    localize->SetAtlas(atlas);
    // The key is set again so that the lookup runs with the atlas in place.
    localize->SetKey("flag");
    EXPECT_EQ(image->GetSprite()->GetName(), "en");
    Locale::SetLanguage("fr");
    EXPECT_EQ(image->GetSprite()->GetName(), "fr");
    // A key without a translation is looked up under its own text. The atlas has no "unknown", so
    // the image is emptied and does not keep the French flag.
    localize->SetKey("unknown");
    EXPECT_EQ(image->GetSprite(), nullptr);
}

// The main key gives the highlighted sprite, and the pressed and disabled states have keys of
// their own. In English "flag" becomes "flag_en", which is sprite "a", and "press" becomes
// "press_en", which is sprite "b". After the switch the same keys lead to "c" and "d".
TEST_F(LocalizeTest, ButtonStateSpritesAndAnEmptyPressedKey)
{
    Engine::SceneObject* atlasObject = Engine::SceneObject::Create("Atlas");
    auto* atlas = atlasObject->AddComponent<Orvia::UIAtlas>();
    atlas->SetSprites({MakeSprite("a"), MakeSprite("b"), MakeSprite("c"), MakeSprite("d")},
                      {"flag_en", "press_en", "flag_fr", "press_fr"});
    Engine::SceneObject* go = Engine::SceneObject::CreateWithRectangle("Button");
    go->AddComponent<Engine::Button>();
    auto* localize = go->AddComponent<LocalizeButton>();
    localize->SetAtlas(atlas);
    localize->SetDisabledKey("press");
    localize->SetKey("flag");
    const auto& state = localize->GetSpriteState();
    EXPECT_EQ(state.highlightedSprite->GetName(), "a");
    EXPECT_EQ(state.pressedSprite.Get(), nullptr); // empty pressed key
    EXPECT_EQ(state.disabledSprite->GetName(), "b");
    Locale::SetLanguage("fr");
    EXPECT_EQ(localize->GetSpriteState().highlightedSprite->GetName(), "c");
    EXPECT_EQ(localize->GetSpriteState().disabledSprite->GetName(), "d");
}

// Each component points at the other, so the test holds whichever is refreshed first. A refresh
// that walked a plain list of pointers would go on to call the destroyed one. No key is set on
// either, yet OnLocalized still runs.
TEST_F(LocalizeTest, ComponentsDestroyedDuringARefreshAreSkipped)
{
    Engine::SceneObject* a = Engine::SceneObject::CreateWithRectangle("A");
    a->AddComponent<Engine::Text>();
    auto* first = a->AddComponent<DestroyingLocalize>();
    Engine::SceneObject* b = Engine::SceneObject::CreateWithRectangle("B");
    b->AddComponent<Engine::Text>();
    auto* second = b->AddComponent<DestroyingLocalize>();
    Engine::Ref<DestroyingLocalize> refs[] = {first, second};
    first->partner = second;
    second->partner = first;
    DestroyingLocalize::s_Applied = 0;

    Locale::SetLanguage("fr");
    // Whichever ran first destroyed the other, which then did not run.
    EXPECT_EQ(DestroyingLocalize::s_Applied, 1);
    // Exactly one reference may still be alive. Zero would mean that both ran, two that neither
    // destroyed the other.
    EXPECT_EQ(int(bool(refs[0])) + int(bool(refs[1])), 1);
    // The destroyed component must also have left the list of instances, or a later refresh would
    // meet it again.
    EXPECT_EQ(Orvia::Localize::GetInstances().size(), 1u);
}

} // namespace
} // namespace LocaleTest
