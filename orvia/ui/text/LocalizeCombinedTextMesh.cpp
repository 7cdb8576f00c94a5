/*
 * Applies a font description and a translated key to a mesh whenever the base class asks for it.
 * The font comes first and does not depend on the key, so a component with an empty key still
 * follows font changes.
 */
#include "orvia/ui/text/LocalizeCombinedTextMesh.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/LocalizeFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(LocalizeCombinedTextMesh)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    using L = LocalizeCombinedTextMesh;
    LocalizeFields::RegisterText<L>("m_Key", &L::SetKey);
    LocalizeFields::RegisterComponentReference<L, UIFont>("m_Font", &L::SetFont);
    return true;
}();
} // namespace

void LocalizeCombinedTextMesh::OnLocalized(const std::string& key)
{
    // Not null here, because LocalizeOf calls OnLocalized only once it has a target.
    CombinedTextMesh* mesh = target.Get();
    if (UIFont* font = m_Font.Get())
    {
        mesh->SetFont(font->GetFont());
        mesh->SetFontSize(font->GetFontSize());
    }
    if (!key.empty())
        mesh->SetText(Locale::GetText(key));
}

} // namespace Orvia
