#pragma once
// The base of controls: interactable (and allowed by the canvas groups above), a target
// graphic that shows the state (normal, highlighted, pressed, selected, disabled) by a colour
// tint or, with the sprite-swap transition, by the sprite its image shows instead of its own
// (none set for a state: its own sprite), selection on press, and the pointer and selection
// handlers.

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"

#include <vector>

namespace Engine
{

class Graphic;
class Sprite;

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler
{
    ENGINE_TYPE(Selectable, Component, "Selectable")

public:
    enum class Transition
    {
        None,
        ColorTint,
        SpriteSwap,
    };
    enum class SelectionState
    {
        Normal,
        Highlighted,
        Pressed,
        Selected,
        Disabled,
    };
    struct ColorBlock
    {
        Color normalColor = Color::White();
        Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
        Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
        Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
        Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
        float colorMultiplier = 1;
    };
    // The sprites of the sprite-swap transition; the normal state shows the image's own.
    struct SpriteState
    {
        Ref<Sprite> highlightedSprite;
        Ref<Sprite> pressedSprite;
        Ref<Sprite> selectedSprite;
        Ref<Sprite> disabledSprite;
    };

    Selectable();

    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool v);
    // Interactable itself and allowed by every canvas group above.
    virtual bool IsInteractable() const;
    Transition GetTransition() const { return m_Transition; }
    void SetTransition(Transition t);
    const ColorBlock& GetColors() const { return m_Colors; }
    void SetColors(const ColorBlock& c);
    const SpriteState& GetSpriteState() const { return m_Sprites; }
    void SetSpriteState(const SpriteState& s);
    Graphic* GetTargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    SelectionState GetCurrentSelectionState() const;
    bool IsPressed() const { return m_Pressed && m_Inside; }
    void Select();

    static const std::vector<Selectable*>& GetAllSelectables();

    // Copies keep the designer's look (ObjectTemplate::InstantiateObject).
    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    // Selects the nearest interactable control in the move's direction (automatic navigation).
    void OnMove(AxisEventData& e) override;
    // The control that navigation in `direction` (a unit vector on the screen plane) reaches.
    Selectable* FindSelectable(Vector2 direction) const;

protected:
    // For CopyStateFrom: the copy's counterpart of a component the original refers to (the
    // component itself when it is outside the copied hierarchy).
    template <class C> static C* MapCopy(const Ref<C>& ref, const ObjectMap& map)
    {
        SceneObject* so = ref ? map(ref->GetSceneObject()) : nullptr;
        return so ? static_cast<C*>(so->GetComponent(C::StaticType())) : nullptr;
    }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Applies the state to the target graphic.
    virtual void DoStateTransition(SelectionState state);

private:
    void Refresh();

    bool m_Interactable = true;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    SpriteState m_Sprites;
    Ref<Graphic> m_TargetGraphic;
    bool m_Pressed = false;
    bool m_Inside = false;
    bool m_HasSelection = false;
    SelectionState m_Applied = SelectionState::Normal;
    bool m_LastInteractable = true;
    bool m_SwappedSprite = false; // the override sprite of the target image is ours
};

} // namespace Engine
