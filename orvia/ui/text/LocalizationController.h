#pragma once
// Switches the game to a language together with its fonts and atlas: it loads the configured
// font descriptions and atlas, finds the language pack template mapped to the language, points
// each configured font and the atlas at the pack's replacement, and then sets Locale's language,
// which refreshes every localized component and open view. Stored fields:
//
//   m_AtlasConfig PATH                 the template holding the Orvia.UIAtlas that packs replace
//   m_FontConfigs PATH...              templates holding the Orvia.UIFonts that packs replace
//   m_Mappings CODE PACKPATH ...       pairs: a language and its pack template
//
// Script name "Orvia.LocalizationController".

#include "orvia/ui/text/Localization.h"
#include "orvia/ui/text/UIAtlas.h"
#include "orvia/ui/text/UIFont.h"

#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace Orvia
{

struct UIAtlasConfig
{
    std::string path;
    Engine::Ref<UIAtlas> atlas; // loaded at run time
};

struct UIFontConfig
{
    std::string path;
    Engine::Ref<UIFont> font; // loaded at run time
};

struct LocalizationLanguageMapping
{
    std::string language;
    std::string localizationPath;
};

class LocalizationController : public Engine::Component
{
    ENGINE_TYPE(LocalizationController, Engine::Component, "Orvia.LocalizationController")

public:
    LocalizationController() { SetReceivesFrameCalls(false); }

    // Loads what is not loaded yet (everything with `force`), applies the pack of the language
    // and switches Locale to it. A missing mapping, pack or pack settings is logged and changes
    // nothing else.
    void SetLanguage(const std::string& language, bool force = false);

    UIAtlasConfig m_AtlasConfig;
    std::vector<UIFontConfig> m_FontConfigs;
    std::vector<LocalizationLanguageMapping> m_Mappings;

    Localization* GetLocalization() const { return m_Localization.Get(); }

private:
    void Configure(bool force);

    Engine::Ref<Localization> m_Localization;
};

} // namespace Orvia
