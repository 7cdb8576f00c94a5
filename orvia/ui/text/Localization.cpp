/*
 * Registers, during static initialisation, the functions that turn the stored fields of a pack's
 * settings into members of the component. Each receives the field's words; returning false with
 * `error` set rejects the value. The atlas and fonts are loaded while their field is read, so
 * LocalizationController can use the references directly.
 */
#include "orvia/ui/text/Localization.h"

#include "orvia/ui/text/LocalizeFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(Localization)

namespace
{
using Words = std::vector<std::string>;

[[maybe_unused]] const bool s_Fields = [] {
    using Engine::StoredFields;
    const Engine::Type& t = Localization::StaticType();
    StoredFields::Register(t, "language", [](Engine::Component& c, const Words& value, std::string& error) {
        if (!StoredFields::ParseString(value, static_cast<Localization&>(c).language))
        {
            error = "expected one language code";
            return false;
        }
        return true;
    });
    StoredFields::Register(t, "atlas", [](Engine::Component& c, const Words& value, std::string& error) {
        // The count is checked before value[0] is touched, so an empty field is rejected here.
        if (value.size() != 1)
        {
            error = "expected one reference &PATH";
            return false;
        }
        static_cast<Localization&>(c).atlas = Assets::LoadAsset<UIAtlas>(LocalizeFields::PathOf(value[0]));
        return true;
    });
    // A font that does not load keeps its place: the pack's fonts pair with the configured ones
    // by position.
    StoredFields::Register(t, "fonts", [](Engine::Component& c, const Words& value, std::string&) {
        auto& fonts = static_cast<Localization&>(c).fonts;
        // Reading the field again replaces the list instead of extending it, which would shift the
        // pairing by position.
        fonts.clear();
        for (const std::string& word : value)
            fonts.emplace_back(Assets::LoadAsset<UIFont>(LocalizeFields::PathOf(word)));
        return true;
    });
    return true;
}();
} // namespace

} // namespace Orvia
