/*
 * Registers the stored identifier of a cell and carries it over when the cell is copied, so that a
 * copy is still matched to the same template.
 */
#include "orvia/ui/lists/UIScrollViewCell.h"

#include "platform/engine/StoredFields.h"

#include <string>
#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIScrollViewCell)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    Engine::StoredFields::Register(
        UIScrollViewCell::StaticType(), "identifier",
        [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            if (!Engine::StoredFields::ParseString(value, static_cast<UIScrollViewCell&>(c).identifier))
            {
                error = "expected one word";
                return false;
            }
            return true;
        });
    return true;
}();
} // namespace

void UIScrollViewCell::CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject)
{
    (void)mapObject;
    // Only the identifier is copied. The item, page and active flag describe where the original is
    // shown and are left as the copy has them.
    identifier = static_cast<const UIScrollViewCell&>(original).identifier;
}

} // namespace Orvia
