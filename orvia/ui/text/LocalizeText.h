#pragma once
// Keeps a text label in the current language: its text becomes the translation of the key
// (through the label's own setter, so a label with markup parses it), and with a font
// description set (stored field "m_Font &PATH.tmpl", a template holding an Orvia.UIFont) the
// label takes that font, its size, and the size as the largest of its best-fit resizing. An
// empty key leaves the text alone. Script name "Orvia.LocalizeText".

#include "orvia/core/IResettable.h"
#include "orvia/ui/text/Localize.h"
#include "orvia/ui/text/UIFont.h"

#include "platform/engine/ui/Text.h"

namespace Orvia
{

class LocalizeText : public LocalizeOf<Engine::Text>, public IResettable
{
    ENGINE_TYPE(LocalizeText, Localize, "Orvia.LocalizeText")

public:
    UIFont* GetFont() const { return m_Font.Get(); }
    void SetFont(UIFont* font) { m_Font = font; }

    // Pooled texts keep their key and font.
    void Reset() override {}

protected:
    void OnLocalized(const std::string& key) override;

private:
    Engine::Ref<UIFont> m_Font;
};

} // namespace Orvia
