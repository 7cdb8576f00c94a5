// Script names "Engine.Selectable", "Engine.Button" (onClick), "Engine.Toggle"
// (onValueChanged), their event classes "Engine.ButtonClickedEvent" and
// "Engine.ToggleEvent", and "Engine.SelectableTransition".

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Selectable is bound first because Button and Toggle name it as their base.
LUABIND_REGISTER(RegisterButtons)
{
    // The enumerators are cast to int because the table is declared as Enum<int>.
    r.Enum<int>("Engine.SelectableTransition",
                {{"None", int(Selectable::Transition::None)}, {"ColorTint", int(Selectable::Transition::ColorTint)}});
    // isPressed is given a getter and no setter, so it is for reading only. IsInteractable is a
    // method beside the interactable property and calls a different function from that property's
    // getter.
    r.Class<Selectable>("Engine.Selectable")
        .Base<Component>()
        .Property("interactable", &Selectable::GetInteractable, &Selectable::SetInteractable)
        .Property("transition", &Selectable::GetTransition, &Selectable::SetTransition)
        .Property("targetGraphic", &Selectable::GetTargetGraphic, &Selectable::SetTargetGraphic)
        .Property("isPressed", &Selectable::IsPressed)
        .Method("IsInteractable", &Selectable::IsInteractable)
        .Method("Select", &Selectable::Select);

    // The class builder is kept in a variable because ComponentEvent needs it to add onClick.
    auto button = r.Class<Button>("Engine.Button").Base<Selectable>();
    ComponentEvent<Button>::Register(r, button, "Engine.ButtonClickedEvent", "onClick", &Button::onClick);

    // Assigning isOn goes through SetIsOn; scripts that want the other path call
    // SetIsOnWithoutNotify, the setter the stored field uses.
    auto toggle = r.Class<Toggle>("Engine.Toggle")
                      .Base<Selectable>()
                      .Property("isOn", &Toggle::GetIsOn, &Toggle::SetIsOn)
                      .Property("graphic", &Toggle::GetGraphic, &Toggle::SetGraphic)
                      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    // The extra bool has to agree with the type of Toggle::onValueChanged.
    ComponentEvent<Toggle, bool>::Register(r, toggle, "Engine.ToggleEvent", "onValueChanged", &Toggle::onValueChanged);
}

} // namespace
} // namespace Engine
