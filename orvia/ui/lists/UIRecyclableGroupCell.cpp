/*
 * Shows and hides the header part of a row cell and carries the reference to it through loading
 * and copying. The header is optional: without one, showing and hiding do nothing, and the
 * inherited start finds no click root and so hooks up no buttons.
 */
#include "orvia/ui/lists/UIRecyclableGroupCell.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"

#include <string>
#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIRecyclableGroupCell)

namespace
{

const bool s_Fields = [] {
    Engine::StoredFields::Register(UIRecyclableGroupCell::StaticType(), "m_Header",
                                   [](Engine::Component& c, const std::vector<std::string>& v, std::string& error) {
                                       // SetReference turns the words into a scene object and
                                       // passes it to the inner callback, which accepts whatever
                                       // object it gets.
                                       return Engine::StoredFields::SetReference(
                                           c, v,
                                           [](Engine::Component& self, Engine::SceneObject& target, std::string&) {
                                               static_cast<UIRecyclableGroupCell&>(self).SetHeader(&target);
                                               return true;
                                           },
                                           error);
                                   });
    return true;
}();

} // namespace

void UIRecyclableGroupCell::ShowHeader()
{
    if (Engine::SceneObject* header = m_Header.Get())
        header->SetActive(true);
}

void UIRecyclableGroupCell::HideHeader()
{
    if (Engine::SceneObject* header = m_Header.Get())
        header->SetActive(false);
}

void UIRecyclableGroupCell::CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject)
{
    // The base copies the identifier, changeless flag and item size; without this call a copied
    // row would keep the defaults.
    UIRecyclableCell::CopyStateFrom(original, mapObject);
    Engine::SceneObject* header = static_cast<const UIRecyclableGroupCell&>(original).m_Header.Get();
    // The original's header lies in the original's own tree, so it is mapped to its counterpart in
    // the copy. Copying the pointer directly would make the new row switch the template's header
    // on and off.
    m_Header = header ? mapObject(header) : nullptr;
}

} // namespace Orvia
