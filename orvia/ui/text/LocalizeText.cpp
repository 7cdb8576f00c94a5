/*
 * Registers the stored key and font of a localized label, and applies the font description before
 * the translated text.
 */
#include "orvia/ui/text/LocalizeText.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/LocalizeFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(LocalizeText)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    LocalizeFields::RegisterText<LocalizeText>("m_Key", &LocalizeText::SetKey);
    LocalizeFields::RegisterComponentReference<LocalizeText, UIFont>("m_Font", &LocalizeText::SetFont);
    return true;
}();
} // namespace

void LocalizeText::OnLocalized(const std::string& key)
{
    Engine::Text* text = target.Get();
    // The font does not depend on the key, so a label with an empty key still takes it.
    if (UIFont* font = m_Font.Get())
    {
        text->SetFont(font->GetFont());
        text->SetFontSize(font->GetFontSize());
        text->SetResizeTextMaxSize(font->GetFontSize());
    }
    if (!key.empty())
        text->SetText(Locale::GetText(key));
}

} // namespace Orvia
