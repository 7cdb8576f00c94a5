/*
 * Registers the stored fields of the localized image and uses the translated key as the name of a
 * sprite in its atlas.
 */
#include "orvia/ui/text/LocalizeImage.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/LocalizeFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(LocalizeImage)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    LocalizeFields::RegisterText<LocalizeImage>("m_Key", &LocalizeImage::SetKey);
    LocalizeFields::RegisterComponentReference<LocalizeImage, UIAtlas>("m_Atlas", &LocalizeImage::SetAtlas);
    return true;
}();
} // namespace

void LocalizeImage::OnLocalized(const std::string& key)
{
    // Without an atlas the image keeps the sprite it has.
    if (UIAtlas* atlas = m_Atlas.Get())
        target->SetSprite(atlas->GetSprite(Locale::GetText(key)));
}

} // namespace Orvia
