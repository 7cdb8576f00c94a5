#pragma once
// Keeps a button's state sprites in the current language: with an atlas set (stored field
// "m_Atlas &PATH.tmpl") the highlighted sprite comes from the key, the pressed one from
// "m_PressedKey" and the disabled one from "m_DisabledKey", each the atlas's sprite named by the
// key's translation; an empty key leaves that sprite none. Script name "Orvia.LocalizeButton".

#include "orvia/ui/text/Localize.h"
#include "orvia/ui/text/UIAtlas.h"

// Graphic first: the button header uses it inline.
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Graphic.h"

namespace Orvia
{

class LocalizeButton : public LocalizeOf<Engine::Button>
{
    ENGINE_TYPE(LocalizeButton, Localize, "Orvia.LocalizeButton")

public:
    // The sprites a button shows in its states.
    struct SpriteState
    {
        Engine::Ref<Engine::Sprite> highlightedSprite;
        Engine::Ref<Engine::Sprite> pressedSprite;
        Engine::Ref<Engine::Sprite> disabledSprite;
    };

    UIAtlas* GetAtlas() const { return m_Atlas.Get(); }
    void SetAtlas(UIAtlas* atlas) { m_Atlas = atlas; }
    const std::string& GetPressedKey() const { return m_PressedKey; }
    void SetPressedKey(std::string key) { m_PressedKey = std::move(key); }
    const std::string& GetDisabledKey() const { return m_DisabledKey; }
    void SetDisabledKey(std::string key) { m_DisabledKey = std::move(key); }

    // The state sprites applied last.
    const SpriteState& GetSpriteState() const { return m_SpriteState; }

protected:
    void OnLocalized(const std::string& key) override;

private:
    Engine::Ref<UIAtlas> m_Atlas;
    std::string m_PressedKey;
    std::string m_DisabledKey;
    SpriteState m_SpriteState;
};

} // namespace Orvia
