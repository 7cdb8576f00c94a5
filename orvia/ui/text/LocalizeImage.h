#pragma once
// Keeps an image in the current language: with an atlas set (stored field "m_Atlas
// &PATH.tmpl", a template holding an Orvia.UIAtlas) the image's sprite becomes the atlas's
// sprite named by the translation of the key (an empty key is looked up too). Script name
// "Orvia.LocalizeImage".

#include "orvia/ui/text/Localize.h"
#include "orvia/ui/text/UIAtlas.h"

#include "platform/engine/ui/Image.h"

namespace Orvia
{

class LocalizeImage : public LocalizeOf<Engine::Image>
{
    ENGINE_TYPE(LocalizeImage, Localize, "Orvia.LocalizeImage")

public:
    UIAtlas* GetAtlas() const { return m_Atlas.Get(); }
    void SetAtlas(UIAtlas* atlas) { m_Atlas = atlas; }

protected:
    void OnLocalized(const std::string& key) override;

private:
    Engine::Ref<UIAtlas> m_Atlas;
};

} // namespace Orvia
