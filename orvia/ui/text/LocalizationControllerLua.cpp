// Script names "Orvia.LocalizationController" (SetLanguage(language[, force])) and
// "Orvia.Localization" (the pack settings: language, atlas, fonts; read-only).

#include "orvia/ui/text/LocalizationController.h"

#include "platform/lua/LuaRegistry.h"

#include <optional>

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterLocalizationController)
{
    // Leaving out `force` means false, so fonts and an atlas already loaded are kept.
    // `localization` is null until a switch has succeeded.
    r.Class<LocalizationController>("Orvia.LocalizationController")
        .Base<Engine::Component>()
        .Method("SetLanguage", [](LocalizationController& c, std::string language,
                                  std::optional<bool> force) { c.SetLanguage(language, force.value_or(false)); })
        .Property("localization", [](const LocalizationController& c) { return c.GetLocalization(); });
    // Properties are given a getter and no setter, which is what makes the pack settings read-only
    // for scripts.
    r.Class<Localization>("Orvia.Localization")
        .Base<Engine::Component>()
        .Property("language", [](const Localization& l) { return l.language; })
        .Property("atlas", [](const Localization& l) { return l.atlas.Get(); })
        .Property("fonts", [](const Localization& l) {
            // Built anew on each read. A reference that resolves to nothing still adds a null
            // entry, so positions keep matching the controller's configured fonts.
            std::vector<UIFont*> fonts;
            for (const auto& f : l.fonts)
                fonts.push_back(f.Get());
            return fonts;
        });
}

} // namespace
} // namespace Orvia
