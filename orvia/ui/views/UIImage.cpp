/*
 * Shows the sprite that an atlas gives for a name. The atlas and the name are set separately, from
 * code or from the stored fields registered here, and each real change goes through UpdateSprite,
 * which looks the sprite up again or clears the picture.
 */
#include "orvia/ui/views/UIImage.h"

#include "orvia/ui/text/LocalizeFields.h"
#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIImage)

namespace
{
using Words = std::vector<std::string>;

[[maybe_unused]] const bool s_Fields = [] {
    // Has to come before the Find below, which picks up the setter registered here so that the
    // second registration can wrap it.
    LocalizeFields::RegisterComponentReference<UIImage, UIAtlas>("m_Atlas", &UIImage::SetAtlas);
    // An atlas on an object of the same template instead of one loaded by path.
    const Engine::StoredFields::Setter* byPath = Engine::StoredFields::Find(UIImage::StaticType(), "m_Atlas");
    // Copied by value, so the wrapper keeps its own setter when the same field name is registered
    // again.
    Engine::StoredFields::Setter loadByPath = byPath ? *byPath : Engine::StoredFields::Setter();
    Engine::StoredFields::Register(UIImage::StaticType(), "m_Atlas",
                                   [loadByPath](Engine::Component& c, const Words& value, std::string& error) {
                                       // Only a single word starting with '@' is an object
                                       // reference. Anything else, including an empty value or
                                       // several words, goes to the path setter, which reports its
                                       // own errors.
                                       if (value.size() != 1 || value[0].empty() || value[0][0] != '@')
                                           return loadByPath(c, value, error);
                                       return Engine::StoredFields::SetReference(
                                           c, value,
                                           [](Engine::Component& self, Engine::SceneObject& target, std::string& why) {
                                               UIAtlas* atlas = target.GetComponent<UIAtlas>();
                                               if (!atlas)
                                               {
                                                   why = "object " + target.GetName() + " has no Orvia.UIAtlas";
                                                   return false;
                                               }
                                               static_cast<UIImage&>(self).SetAtlas(atlas);
                                               return true;
                                           },
                                           error);
                                   });
    LocalizeFields::RegisterText<UIImage>("m_SpriteName", &UIImage::SetSpriteName);
    Engine::StoredFields::Register(UIImage::StaticType(), "m_ForceNativeSize",
                                   [](Engine::Component& c, const Words& value, std::string& error) {
                                       bool v = false;
                                       // Exactly one word is accepted, and a value that does not
                                       // parse leaves the image unchanged.
                                       if (value.size() != 1 || !Engine::StoredFields::ParseBool(value[0], v))
                                       {
                                           error = "expected true or false";
                                           return false;
                                       }
                                       static_cast<UIImage&>(c).SetForceNativeSize(v);
                                       return true;
                                   });
    return true;
}();
} // namespace

void UIImage::SetAtlas(UIAtlas* atlas)
{
    // A destroyed atlas reads as none, yet writing none then still clears its picture.
    if (atlas == m_Atlas.Get() && (atlas || !m_HadAtlas))
        return;
    m_Atlas = atlas;
    // Remembers that an atlas was set even after it is destroyed. Then m_Atlas reads null while
    // this is still true, so SetAtlas(nullptr) gets past the check above and clears the sprite
    // once; a second such call returns early.
    m_HadAtlas = atlas != nullptr;
    UpdateSprite();
}

void UIImage::SetSpriteName(std::string name)
{
    if (name == m_SpriteName)
        return;
    m_SpriteName = std::move(name);
    UpdateSprite();
}

void UIImage::UpdateSprite()
{
    UIAtlas* atlas = m_Atlas.Get();
    // Either half may be set first: until both are there the picture is empty, and the call that
    // supplies the second one shows it.
    if (!atlas || m_SpriteName.empty())
    {
        SetSprite(nullptr);
        return;
    }
    Engine::Sprite* sprite = atlas->GetSprite(m_SpriteName);
    SetSprite(sprite);
    // The size is taken only from a sprite that was found, so an unknown name clears the picture
    // but keeps the current size.
    if (sprite && m_ForceNativeSize)
        SetNativeSize();
}

} // namespace Orvia
