// Script names "Engine.Dropdown" and its event class "Engine.DropdownEvent".

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaRegistry.h"

#include <stdexcept>

namespace Engine
{
namespace
{

// Binds the dropdown component and its change event to Lua. Scripts never get the option list
// itself: they read its size through optionCount and single entries by a zero-based index, which
// goes through one shared bounds check that throws when there is no such option. The change event
// is attached last, because it adds a property to the class builder made just before.
const Dropdown::OptionData& Option(Dropdown& d, int index)
{
    // The index stays signed until it has been checked, so -1 is caught here instead of becoming a
    // huge size_t. With three options 0 to 2 pass and 3 throws; with none, every index throws.
    if (index < 0 || index >= int(d.GetOptions().size()))
        throw std::out_of_range("no option " + std::to_string(index) + " (the dropdown has " +
                                std::to_string(d.GetOptions().size()) + ")");
    // The result refers to an entry of the list, so callers take the text or image from it at once
    // and do not keep it.
    return d.GetOptions()[size_t(index)];
}

LUABIND_REGISTER(RegisterDropdown)
{
    // The builder is kept in a variable because the event registration below needs it.
    auto dropdown = r.Class<Dropdown>("Engine.Dropdown")
                        .Base<Selectable>()
                        .Property("value", &Dropdown::GetValue, &Dropdown::SetValue)
                        .Property("template", &Dropdown::GetTemplate, &Dropdown::SetTemplate)
                        .Property("captionText", &Dropdown::GetCaptionText, &Dropdown::SetCaptionText)
                        .Property("captionImage", &Dropdown::GetCaptionImage, &Dropdown::SetCaptionImage)
                        .Property("itemText", &Dropdown::GetItemText, &Dropdown::SetItemText)
                        .Property("itemImage", &Dropdown::GetItemImage, &Dropdown::SetItemImage)
                        .Property("optionCount", [](Dropdown& d) { return int(d.GetOptions().size()); })
                        .Property("isExpanded", &Dropdown::IsExpanded)
                        .Method("AddOptions", &Dropdown::AddOptions)
                        .Method("AddOption",
                                [](Dropdown& d, std::string text, Sprite* image) {
                                    d.AddOption({std::move(text), image});
                                })
                        .Method("ClearOptions", &Dropdown::ClearOptions)
                        .Method("GetOptionText", [](Dropdown& d, int index) { return Option(d, index).text; })
                        .Method("GetOptionImage", [](Dropdown& d, int index) { return Option(d, index).image.Get(); })
                        .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
                        .Method("RefreshShownValue", &Dropdown::RefreshShownValue)
                        .Method("Show", &Dropdown::Show)
                        .Method("Hide", &Dropdown::Hide);
    // Each read of onValueChanged in a script makes a new small wrapper, but all of them reach the
    // same event in the dropdown.
    ComponentEvent<Dropdown, int>::Register(r, dropdown, "Engine.DropdownEvent", "onValueChanged",
                                            &Dropdown::onValueChanged);
}

} // namespace
} // namespace Engine
