#pragma once
// Keeps a CombinedTextMesh in the current language, as LocalizeText does for canvas labels: the
// text becomes the translation of the key (an empty key leaves it alone), and with a font
// description set (stored field "m_Font &PATH.tmpl", a template holding an Orvia.UIFont) the
// mesh takes its font and size. Stored field "m_Key". Script name
// "Orvia.LocalizeCombinedTextMesh".

#include "orvia/core/IResettable.h"
#include "orvia/ui/text/CombinedTextMesh.h"
#include "orvia/ui/text/Localize.h"
#include "orvia/ui/text/UIFont.h"

namespace Orvia
{

class LocalizeCombinedTextMesh : public LocalizeOf<CombinedTextMesh>, public IResettable
{
    ENGINE_TYPE(LocalizeCombinedTextMesh, Localize, "Orvia.LocalizeCombinedTextMesh")

public:
    UIFont* GetFont() const { return m_Font.Get(); }
    void SetFont(UIFont* font) { m_Font = font; }

    void Reset() override {}

protected:
    void OnLocalized(const std::string& key) override;

private:
    Engine::Ref<UIFont> m_Font;
};

} // namespace Orvia
