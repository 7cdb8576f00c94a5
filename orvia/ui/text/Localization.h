#pragma once
// The settings of a language pack: the component on the root of a pack template, naming the
// language, the atlas that replaces the configured one and the fonts that replace the
// configured fonts, in the same order. Stored fields "language CODE", "atlas &PATH.tmpl",
// "fonts &PATH.tmpl..." (each a template holding an Orvia.UIAtlas or Orvia.UIFont). Script name
// "Orvia.Localization".

#include "orvia/ui/text/UIAtlas.h"
#include "orvia/ui/text/UIFont.h"

#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace Orvia
{

class Localization : public Engine::Component
{
    ENGINE_TYPE(Localization, Engine::Component, "Orvia.Localization")

public:
    Localization() { SetReceivesFrameCalls(false); }

    std::string language;
    Engine::Ref<UIAtlas> atlas;
    std::vector<Engine::Ref<UIFont>> fonts;
};

} // namespace Orvia
