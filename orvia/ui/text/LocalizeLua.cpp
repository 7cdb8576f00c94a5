// Script names "Orvia.LocalizeText", "Orvia.LocalizeCombinedTextMesh", "Orvia.LocalizeImage" and
// "Orvia.LocalizeButton": `key` (setting it applies the new key at once on an active object),
// `target` (read-only), and the settings of each: `font` (an Orvia.UIFont) of a text and of a
// text mesh; `atlas` (an Orvia.UIAtlas) of an image and a button, `pressedKey`, `disabledKey`
// and the state sprites `highlightedSprite`, `pressedSprite`, `disabledSprite` (read-only) of a
// button.

#include "orvia/ui/text/LocalizeButton.h"
#include "orvia/ui/text/LocalizeCombinedTextMesh.h"
#include "orvia/ui/text/LocalizeImage.h"
#include "orvia/ui/text/LocalizeText.h"

#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

template <class D> LuaBind::LuaClassBuilder<D> LocalizeClass(LuaBind::LuaRegistrar& r, const char* name)
{
    auto c = r.Class<D>(name).template Base<Engine::Component>();
    c.Property(
         "key", [](const D& l) { return l.GetKey(); }, [](D& l, std::string key) { l.SetKey(std::move(key)); })
        .Property("target", [](const D& l) { return l.GetTarget(); });
    return c;
}

LUABIND_REGISTER(RegisterLocalize)
{
    LocalizeClass<LocalizeText>(r, "Orvia.LocalizeText")
        .Property(
            "font", [](const LocalizeText& l) { return l.GetFont(); },
            [](LocalizeText& l, UIFont* f) { l.SetFont(f); });
    using M = LocalizeCombinedTextMesh;
    LocalizeClass<M>(r, "Orvia.LocalizeCombinedTextMesh")
        .Property(
            "font", [](const M& l) { return l.GetFont(); }, [](M& l, UIFont* f) { l.SetFont(f); });
    LocalizeClass<LocalizeImage>(r, "Orvia.LocalizeImage")
        .Property(
            "atlas", [](const LocalizeImage& l) { return l.GetAtlas(); },
            [](LocalizeImage& l, UIAtlas* a) { l.SetAtlas(a); });
    using B = LocalizeButton;
    LocalizeClass<B>(r, "Orvia.LocalizeButton")
        .Property(
            "atlas", [](const B& l) { return l.GetAtlas(); }, [](B& l, UIAtlas* a) { l.SetAtlas(a); })
        .Property(
            "pressedKey", [](const B& l) { return l.GetPressedKey(); },
            [](B& l, std::string k) { l.SetPressedKey(std::move(k)); })
        .Property(
            "disabledKey", [](const B& l) { return l.GetDisabledKey(); },
            [](B& l, std::string k) { l.SetDisabledKey(std::move(k)); })
        .Property("highlightedSprite", [](const B& l) { return l.GetSpriteState().highlightedSprite.Get(); })
        .Property("pressedSprite", [](const B& l) { return l.GetSpriteState().pressedSprite.Get(); })
        .Property("disabledSprite", [](const B& l) { return l.GetSpriteState().disabledSprite.Get(); });
}

} // namespace
} // namespace Orvia
