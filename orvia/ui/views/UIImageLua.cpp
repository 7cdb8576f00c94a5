// Script name "Orvia.UIImage": atlas, spriteName, forceNativeSize and UpdateSprite.

#include "orvia/ui/views/UIImage.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// Exposes UIImage to scripts as a subclass of Engine::Image. Writes go through the class's
// setters, so a new atlas or sprite name also updates the picture, while forceNativeSize merely
// stores its flag until the next lookup.
LUABIND_REGISTER(RegisterUIImage)
{
    r.Class<UIImage>("Orvia.UIImage")
        .Base<Engine::Image>()
        .Property("atlas", &UIImage::GetAtlas, &UIImage::SetAtlas)
        .Property(
            "spriteName", [](const UIImage& i) { return i.GetSpriteName(); },
            [](UIImage& i, std::string name) { i.SetSpriteName(std::move(name)); })
        .Property("forceNativeSize", &UIImage::GetForceNativeSize, &UIImage::SetForceNativeSize)
        .Method("UpdateSprite", &UIImage::UpdateSprite);
}

} // namespace
} // namespace Orvia
