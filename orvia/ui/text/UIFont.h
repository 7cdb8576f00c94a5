#pragma once
// A font description that localized texts use: an engine font and a size, authored on a
// template (stored fields "m_Font &PATH.ttf" and "m_FontSize N"), and the fallback fonts of that
// font ("m_Fallbacks &PATH.ttf ...", set on the font once both fields are read). A language pack replaces it
// by another description; the replacement is followed one step only (a replacement's own
// replacement is not). Script name "Orvia.UIFont".

#include "platform/engine/Component.h"
#include "platform/engine/ui/Font.h"

#include <vector>

namespace Orvia
{

class UIFont : public Engine::Component
{
    ENGINE_TYPE(UIFont, Engine::Component, "Orvia.UIFont")

public:
    UIFont() { SetReceivesFrameCalls(false); }

    // Not stored: set by a language pack (LocalizationController) or by scripts.
    Engine::Ref<UIFont> replacement;

    // The replacement's font and size when a replacement is set, else this one's.
    Engine::Font* GetFont() const;
    int GetFontSize() const;

    Engine::Font* GetOwnFont() const { return m_Font.Get(); }
    void SetOwnFont(Engine::Font* font);
    void SetFallbacks(std::vector<Engine::Font*> fonts);
    int GetOwnFontSize() const { return m_FontSize; }
    void SetOwnFontSize(int size) { m_FontSize = size; }

private:
    void ApplyFallbacks();

    Engine::Ref<Engine::Font> m_Font;
    std::vector<Engine::Ref<Engine::Font>> m_Fallbacks;
    bool m_HasFallbacks = false;
    int m_FontSize = 0;
};

} // namespace Orvia
