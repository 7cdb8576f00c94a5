#pragma once
// An image whose picture is the sprite of a name in an atlas (Orvia.UIAtlas, which follows
// language-pack replacements). Without an atlas, with an empty name, or with a destroyed atlas
// it shows no picture. With force-native-size it takes the sprite's size whenever one is
// found. Stored fields "m_Atlas &PATH" (a template holding the atlas) or "m_Atlas @PATH" (an
// object of the same template), "m_SpriteName NAME", "m_ForceNativeSize BOOL". Script name
// "Orvia.UIImage".

#include "orvia/ui/text/UIAtlas.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"

#include <string>

namespace Orvia
{

class UIImage : public Engine::Image
{
    ENGINE_TYPE(UIImage, Engine::Image, "Orvia.UIImage")

public:
    UIAtlas* GetAtlas() const { return m_Atlas.Get(); }
    // A value different from the current one is stored and the picture updated.
    void SetAtlas(UIAtlas* atlas);
    const std::string& GetSpriteName() const { return m_SpriteName; }
    void SetSpriteName(std::string name);
    bool GetForceNativeSize() const { return m_ForceNativeSize; }
    void SetForceNativeSize(bool force) { m_ForceNativeSize = force; }

    // Looks the picture up again (after the atlas's content changed).
    void UpdateSprite();

private:
    Engine::Ref<UIAtlas> m_Atlas;
    std::string m_SpriteName;
    bool m_ForceNativeSize = false;
    bool m_HadAtlas = false;
};

} // namespace Orvia
