// Script names "Engine.Selectable", "Engine.Button" (onClick), "Engine.Toggle"
// (onValueChanged), "Engine.ToggleGroup", their event classes "Engine.ButtonClickedEvent" and
// "Engine.ToggleEvent", and "Engine.SelectableTransition".

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>

namespace Engine
{
namespace
{

// One sprite of the sprite-swap transition as a property.
template <Ref<Sprite> Selectable::SpriteState::*member> struct SpriteOf
{
    // The member pointer is a template argument, so each sprite field gets its own pair of plain
    // static functions that Property can bind like any getter and setter. Get hands out the raw
    // pointer held by the Ref.
    static Sprite* Get(Selectable& s) { return (s.GetSpriteState().*member).Get(); }
    static void Set(Selectable& s, Sprite* sprite)
    {
        // Works on a copy of the whole state and hands it back through SetSpriteState, so setting
        // pressedSprite leaves highlightedSprite and the other sprites as they were.
        Selectable::SpriteState state = s.GetSpriteState();
        state.*member = sprite;
        s.SetSpriteState(state);
    }
};

LUABIND_REGISTER(RegisterButtons)
{
    // The enum is registered as int, hence the casts. The values come from the C++ enumerators, so
    // renumbering those keeps the script names matched.
    r.Enum<int>("Engine.SelectableTransition", {{"None", int(Selectable::Transition::None)},
                                                {"ColorTint", int(Selectable::Transition::ColorTint)},
                                                {"SpriteSwap", int(Selectable::Transition::SpriteSwap)}});
    // isPressed is bound with a getter only, so there is no setter behind it. The interactable
    // property and the IsInteractable method call different C++ functions; don't swap one for the
    // other.
    r.Class<Selectable>("Engine.Selectable")
        .Base<Component>()
        .Property("interactable", &Selectable::GetInteractable, &Selectable::SetInteractable)
        .Property("transition", &Selectable::GetTransition, &Selectable::SetTransition)
        .Property("targetGraphic", &Selectable::GetTargetGraphic, &Selectable::SetTargetGraphic)
        .Property("isPressed", &Selectable::IsPressed)
        .Property("highlightedSprite", SpriteOf<&Selectable::SpriteState::highlightedSprite>::Get,
                  SpriteOf<&Selectable::SpriteState::highlightedSprite>::Set)
        .Property("pressedSprite", SpriteOf<&Selectable::SpriteState::pressedSprite>::Get,
                  SpriteOf<&Selectable::SpriteState::pressedSprite>::Set)
        .Property("selectedSprite", SpriteOf<&Selectable::SpriteState::selectedSprite>::Get,
                  SpriteOf<&Selectable::SpriteState::selectedSprite>::Set)
        .Property("disabledSprite", SpriteOf<&Selectable::SpriteState::disabledSprite>::Get,
                  SpriteOf<&Selectable::SpriteState::disabledSprite>::Set)
        .Method("IsInteractable", &Selectable::IsInteractable)
        .Method("Select", &Selectable::Select);

    // The class binding is kept in a variable because the event registration below needs it to
    // attach onClick.
    auto button = r.Class<Button>("Engine.Button").Base<Selectable>();
    ComponentEvent<Button>::Register(r, button, "Engine.ButtonClickedEvent", "onClick", &Button::onClick);

    auto toggle = r.Class<Toggle>("Engine.Toggle")
                      .Base<Selectable>()
                      .Property("isOn", &Toggle::GetIsOn, &Toggle::SetIsOn)
                      .Property("graphic", &Toggle::GetGraphic, &Toggle::SetGraphic)
                      .Property("group", &Toggle::GetGroup, &Toggle::SetGroup)
                      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    // The extra bool is the event's argument type; onClick above is registered without one.
    ComponentEvent<Toggle, bool>::Register(r, toggle, "Engine.ToggleEvent", "onValueChanged", &Toggle::onValueChanged);

    // SetAllTogglesOff goes through a lambda because a member function pointer carries no default
    // arguments. A script may leave the argument out: nothing passed gives true, while an explicit
    // false stays false.
    r.Class<ToggleGroup>("Engine.ToggleGroup")
        .Base<Component>()
        .Property("allowSwitchOff", &ToggleGroup::GetAllowSwitchOff, &ToggleGroup::SetAllowSwitchOff)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle)
        .Method("SetAllTogglesOff",
                [](ToggleGroup& g, std::optional<bool> notify) { g.SetAllTogglesOff(notify.value_or(true)); });
}

} // namespace
} // namespace Engine
