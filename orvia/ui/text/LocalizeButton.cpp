/*
 * Translates up to three keys into sprite names and looks those up in an atlas for the button's
 * states. The pressed and disabled setters only store their key, which takes effect at the next
 * OnLocalized.
 */
#include "orvia/ui/text/LocalizeButton.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/LocalizeFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(LocalizeButton)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    LocalizeFields::RegisterText<LocalizeButton>("m_Key", &LocalizeButton::SetKey);
    LocalizeFields::RegisterText<LocalizeButton>("m_PressedKey", &LocalizeButton::SetPressedKey);
    LocalizeFields::RegisterText<LocalizeButton>("m_DisabledKey", &LocalizeButton::SetDisabledKey);
    LocalizeFields::RegisterComponentReference<LocalizeButton, UIAtlas>("m_Atlas", &LocalizeButton::SetAtlas);
    return true;
}();
} // namespace

void LocalizeButton::OnLocalized(const std::string& key)
{
    UIAtlas* atlas = m_Atlas.Get();
    // Without an atlas the sprites applied last stay in place.
    if (!atlas)
        return;
    auto sprite = [atlas](const std::string& k) -> Engine::Sprite* {
        return k.empty() ? nullptr : atlas->GetSprite(Locale::GetText(k));
    };
    // All three are replaced together, so an emptied key clears its old sprite.
    m_SpriteState = {sprite(key), sprite(m_PressedKey), sprite(m_DisabledKey)};
}

} // namespace Orvia
