/*
 * Fills a controller's configuration from stored fields and carries out a language switch.
 * SetLanguage first loads the configured fonts and atlas through Configure, then finds the mapped
 * pack and its settings, and returns early with a logged error if any of these is absent. Only
 * after that does it redirect the replacements and, last of all, change Locale's language. Fonts
 * are matched to the pack's fonts by index, so the order of m_FontConfigs matters.
 */
#include "orvia/ui/text/LocalizationController.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/LocalizeFields.h"

#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(LocalizationController)

namespace
{
using Words = std::vector<std::string>;

[[maybe_unused]] const bool s_Fields = [] {
    using Engine::StoredFields;
    const Engine::Type& t = LocalizationController::StaticType();
    StoredFields::Register(t, "m_AtlasConfig", [](Engine::Component& c, const Words& value, std::string& error) {
        if (value.size() > 1)
        {
            error = "expected one path";
            return false;
        }
        // No words clear the path. Assigning the whole config also drops the loaded atlas, so the
        // next Configure loads from the new path.
        static_cast<LocalizationController&>(c).m_AtlasConfig = {value.empty() ? "" : LocalizeFields::PathOf(value[0]),
                                                                 {}};
        return true;
    });
    StoredFields::Register(t, "m_FontConfigs", [](Engine::Component& c, const Words& value, std::string&) {
        auto& configs = static_cast<LocalizationController&>(c).m_FontConfigs;
        configs.clear();
        for (const std::string& word : value)
            configs.push_back({LocalizeFields::PathOf(word), {}});
        return true;
    });
    StoredFields::Register(t, "m_Mappings", [](Engine::Component& c, const Words& value, std::string& error) {
        // Checked before the clear, so an odd number of words leaves the previous mappings in
        // place. Four words give two mappings, read at i = 0 and i = 2.
        if (value.size() % 2 != 0)
        {
            error = "expected pairs of a language code and a pack path";
            return false;
        }
        auto& mappings = static_cast<LocalizationController&>(c).m_Mappings;
        mappings.clear();
        for (size_t i = 0; i < value.size(); i += 2)
            mappings.push_back({value[i], LocalizeFields::PathOf(value[i + 1])});
        return true;
    });
    return true;
}();
} // namespace

// Something that failed to load stays null and is therefore tried again on the next call, even
// without `force`. An empty path sets a font to null but leaves the atlas reference as it is.
void LocalizationController::Configure(bool force)
{
    for (UIFontConfig& config : m_FontConfigs)
        if (force || !config.font)
            config.font = config.path.empty() ? nullptr : Assets::LoadAsset<UIFont>(config.path);
    if ((force || !m_AtlasConfig.atlas) && !m_AtlasConfig.path.empty())
        m_AtlasConfig.atlas = Assets::LoadAsset<UIAtlas>(m_AtlasConfig.path);
}

void LocalizationController::SetLanguage(const std::string& language, bool force)
{
    Configure(force);

    const LocalizationLanguageMapping* mapping = nullptr;
    // Codes are compared exactly, and the first of several mappings for one language wins.
    for (const auto& m : m_Mappings)
    {
        if (m.language == language)
        {
            mapping = &m;
            break;
        }
    }
    if (!mapping)
    {
        Engine::Log::Error("Could not find any language template for " + language);
        return;
    }
    auto* pack = Assets::LoadAsset<Engine::ObjectTemplate>(mapping->localizationPath);
    if (!pack)
    {
        Engine::Log::Error("Could not load the localization template " + mapping->localizationPath);
        return;
    }
    // The cast is valid because the component is looked up by this very type; a null result stays
    // null and is caught below.
    auto* localization = static_cast<Localization*>(pack->GetComponent(Localization::StaticType()));
    if (!localization)
    {
        Engine::Log::Error("Loaded language pack " + pack->GetRoot().name +
                           " does not contain any localization settings.");
        return;
    }
    // From here on nothing returns early, so GetLocalization changes only when the switch goes
    // through.
    m_Localization = localization;

    // A pack lists one font per configured font, in the same order. One that lists fewer, or a
    // configured font that did not load, must not leave the switch half done: the fonts without
    // a counterpart fall back to their own face, and the language still changes.
    for (size_t j = 0; j < m_FontConfigs.size(); ++j)
    {
        UIFont* font = m_FontConfigs[j].font.Get();
        if (!font)
        {
            Engine::Log::Error("LocalizationController: the font " + m_FontConfigs[j].path +
                               " is not loaded; it keeps no replacement");
            continue;
        }
        // With three configured fonts and a pack listing two, j = 2 ends up here. Setting null
        // matters: otherwise the font would keep the replacement from the previous language.
        if (j >= localization->fonts.size())
        {
            Engine::Log::Error("Loaded language pack " + pack->GetRoot().name + " lists " +
                               std::to_string(localization->fonts.size()) + " font(s) for " +
                               std::to_string(m_FontConfigs.size()) + " configured; " + m_FontConfigs[j].path +
                               " uses its own font");
            font->replacement = nullptr;
            continue;
        }
        font->replacement = localization->fonts[j];
    }
    // A pack without an atlas assigns an empty reference, which likewise removes the previous
    // pack's atlas.
    if (UIAtlas* atlas = m_AtlasConfig.atlas.Get())
        atlas->replacement = localization->atlas;

    // Must come last: listeners run inside this call and should find the new fonts and atlas in
    // place. When the language is already current, the replacements are still reapplied but no
    // event follows.
    Locale::SetLanguage(language);
}

} // namespace Orvia
