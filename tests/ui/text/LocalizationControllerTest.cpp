/*
 * Checks how a LocalizationController turns a language name into a loaded language pack. It finds
 * the pack's template in its mappings, points the configured fonts and atlas at the pack's
 * counterparts, and then switches Locale. That order matters, because the switch refreshes the
 * labels and they read their fonts during it. A pack that cannot be used must leave the
 * replacements and the language as they were.
 */
#include "tests/ui/text/LocaleFixture.h"

#include "orvia/ui/text/LocalizationController.h"
#include "orvia/ui/text/LocalizeText.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"

using Orvia::Locale;
using Orvia::LocalizationController;
using Orvia::UIAtlas;
using Orvia::UIFont;

namespace LocaleTest
{
namespace
{

// Template text for an object with a single UIFont. Each font gets a different size, so a test can
// tell from GetFontSize() alone which one is in effect.
std::string FontTemplate(const std::string& name, int size)
{
    return "object " + name + " {\n  Orvia.UIFont {\n    m_FontSize " + std::to_string(size) + "\n  }\n}\n";
}

// Builds the controller from a template, with two fonts and one atlas configured. "ja" has a full
// pack and "ko" a single font and no atlas, "xx" is a pack without a Localization component, and
// "de" maps to a template that is not there.
class LocalizationControllerTest : public LocaleFixture
{
protected:
    void SetUp() override
    {
        LocaleFixture::SetUp();
        Resource("UI/Fonts/Body.tmpl", FontTemplate("Body", 20));
        Resource("UI/Fonts/Title.tmpl", FontTemplate("Title", 40));
        Resource("UI/Fonts/Body_ja.tmpl", FontTemplate("BodyJa", 22));
        Resource("UI/Fonts/Title_ja.tmpl", FontTemplate("TitleJa", 44));
        Resource("UI/Atlas/Main.tmpl", "object Main {\n  Orvia.UIAtlas { }\n}\n");
        Resource("UI/Atlas/Main_ja.tmpl", "object MainJa {\n  Orvia.UIAtlas { }\n}\n");
        Resource("Lang/Pack_ja.tmpl", "object Pack_ja {\n  Orvia.Localization {\n    language ja\n"
                                      "    atlas &UI/Atlas/Main_ja.tmpl\n"
                                      "    fonts &UI/Fonts/Body_ja.tmpl &UI/Fonts/Title_ja.tmpl\n  }\n}\n");
        Resource("Lang/Pack_ko.tmpl", "object Pack_ko {\n  Orvia.Localization {\n    language ko\n"
                                      "    fonts &UI/Fonts/Body_ja.tmpl\n  }\n}\n");
        Resource("Lang/Pack_xx.tmpl", "object Pack_xx {\n  Transform { }\n}\n");
        // m_Mappings is a flat list that alternates language and template path. The order of
        // m_FontConfigs matters too, since a pack's fonts are matched to it by position.
        Resource("UI/Controller.tmpl", "object Controller {\n  Orvia.LocalizationController {\n"
                                       "    m_AtlasConfig &UI/Atlas/Main.tmpl\n"
                                       "    m_FontConfigs &UI/Fonts/Body.tmpl &UI/Fonts/Title.tmpl\n"
                                       "    m_Mappings ja Lang/Pack_ja.tmpl ko Lang/Pack_ko.tmpl xx Lang/Pack_xx.tmpl "
                                       "de Lang/Missing.tmpl\n  }\n}\n");
        auto* tmpl = Orvia::Assets::LoadAsset<Engine::ObjectTemplate>("UI/Controller.tmpl");
        m_Controller = tmpl->Instantiate()->GetComponent<LocalizationController>();
        // Loading by path yields the same objects that the controller's template refers to, so
        // replacements made by the controller show up on these pointers.
        m_Body = Orvia::Assets::LoadAsset<UIFont>("UI/Fonts/Body.tmpl");
        m_Title = Orvia::Assets::LoadAsset<UIFont>("UI/Fonts/Title.tmpl");
        m_Atlas = Orvia::Assets::LoadAsset<UIAtlas>("UI/Atlas/Main.tmpl");
        // The table and the starting language are set before RecordEvents(), so the tests count
        // only the events that come from the controller.
        Locale::Set("ja", Locale::Table{{"title", "konnichiwa"}});
        Locale::SetLanguage("en");
        RecordEvents();
    }

    LocalizationController* m_Controller = nullptr;
    UIFont* m_Body = nullptr;
    UIFont* m_Title = nullptr;
    UIAtlas* m_Atlas = nullptr;
};

TEST_F(LocalizationControllerTest, APackReplacesFontsAndAtlasThenSwitchesTheLanguage)
{
    ASSERT_NE(m_Controller, nullptr);
    Engine::SceneObject* label = Engine::SceneObject::CreateWithRectangle("Label");
    auto* text = label->AddComponent<Engine::Text>();
    auto* localize = label->AddComponent<Orvia::LocalizeText>();
    localize->SetFont(m_Title);
    localize->SetKey("title");
    // The label starts from the configured Title font, before any replacement.
    EXPECT_EQ(text->GetFontSize(), 40);

    m_Controller->SetLanguage("ja");
    EXPECT_EQ(*Locale::GetLanguage(), "ja");
    // The configured font object stays the same and answers with its replacement's size: 20
    // becomes 22 for Body, and 40 becomes 44 for Title. Components that hold the original pointer
    // need no change.
    EXPECT_EQ(m_Body->GetFontSize(), 22);
    EXPECT_EQ(m_Title->GetFontSize(), 44);
    EXPECT_EQ(m_Atlas->replacement.Get(), Orvia::Assets::LoadAsset<UIAtlas>("UI/Atlas/Main_ja.tmpl"));
    ASSERT_NE(m_Controller->GetLocalization(), nullptr);
    EXPECT_EQ(m_Controller->GetLocalization()->language, "ja");
    EXPECT_EQ(text->GetText(), "konnichiwa");
    EXPECT_EQ(text->GetFontSize(), 44); // the refresh saw the replacement
    EXPECT_EQ(m_Events, (std::vector<std::string>{"internal", "script"}));
}

TEST_F(LocalizationControllerTest, MissingMappingPackOrSettingsChangeNothing)
{
    // Three steps can fail in turn: no mapping for the language, a mapped template that does not
    // load, and a loaded pack without settings. Each has its own message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fr", "Could not find any language template for fr"},
        {"de", "Could not load the localization template Lang/Missing.tmpl"},
        {"xx", "Loaded language pack Pack_xx does not contain any localization settings."},
    };
    for (const auto& [language, message] : cases)
    {
        m_Log.clear();
        m_Controller->SetLanguage(language);
        EXPECT_EQ(CountLog(Engine::LogLevel::Error, message), 1) << language;
        EXPECT_EQ(*Locale::GetLanguage(), "en");
        EXPECT_EQ(m_Body->replacement.Get(), nullptr);
        EXPECT_EQ(m_Atlas->replacement.Get(), nullptr);
    }
    // Checked after all three cases: none of the failures refreshed a label.
    EXPECT_TRUE(m_Events.empty());
}

TEST_F(LocalizationControllerTest, ForceOnTheCurrentLanguageChangesReplacementsWithoutARefresh)
{
    m_Controller->SetLanguage("ja");
    // Clearing the replacement by hand makes the forced call's work visible: the size is 22 again
    // only if the call applied the pack a second time. Locale ignores a switch to the language it
    // already has, so the event count stays at 2.
    m_Body->replacement = nullptr;
    m_Controller->SetLanguage("ja", true);
    EXPECT_EQ(m_Body->GetFontSize(), 22);
    EXPECT_EQ(m_Events.size(), 2u); // only the first switch refreshed
}

TEST_F(LocalizationControllerTest, APackWithFewerFontsStillSwitches)
{
    // Going through "ja" first gives Title and the atlas a replacement, so the null checks below
    // show that "ko" clears what it does not supply instead of leaving Japanese assets in place.
    m_Controller->SetLanguage("ja");
    m_Controller->SetLanguage("ko");
    EXPECT_EQ(*Locale::GetLanguage(), "ko");
    EXPECT_EQ(m_Body->GetFontSize(), 22);
    EXPECT_EQ(m_Title->replacement.Get(), nullptr); // no counterpart: its own font again
    EXPECT_EQ(m_Title->GetFontSize(), 40);
    EXPECT_EQ(m_Atlas->replacement.Get(), nullptr);
    // The count mismatch is logged as an error but does not stop the switch.
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "Loaded language pack Pack_ko lists 1 font(s) for 2 configured"), 1);
}

} // namespace
} // namespace LocaleTest
