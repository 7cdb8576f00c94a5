/*
 * Tracks pointer, press and selection flags for a control and shows the resulting state on its
 * target graphic. Handlers and setters change a flag or setting and call Refresh, which derives
 * one state and passes it to DoStateTransition. Update polls for changes that arrive without an
 * event. Enabled controls are also kept in a shared list, which FindSelectable searches to move
 * the selection with directional input.
 */
#include "platform/engine/ui/Selectable.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(Selectable)

namespace
{
// Created on first use, so it does not depend on the initialisation order of other files. OnEnable
// adds to it and OnDisable removes, so enabling or disabling a control while iterating invalidates
// iterators.
std::vector<Selectable*>& All()
{
    static std::vector<Selectable*> s_All;
    return s_All;
}
} // namespace

Selectable::Selectable() = default;

const std::vector<Selectable*>& Selectable::GetAllSelectables() { return All(); }

void Selectable::SetInteractable(bool v)
{
    if (v == m_Interactable)
        return;
    m_Interactable = v;
    // Drops the press so that the control does not come back looking pressed when it is made
    // interactable again.
    if (!v)
        m_Pressed = false;
    Refresh();
}

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::AllowsInteraction(GetTransform()); }

void Selectable::SetTransition(Transition t)
{
    m_Transition = t;
    Refresh();
}

void Selectable::SetColors(const ColorBlock& c)
{
    m_Colors = c;
    Refresh();
}

void Selectable::SetSpriteState(const SpriteState& s)
{
    m_Sprites = s;
    Refresh();
}

// Copies settings only, not the pointer, press or selection flags. The graphic reference is
// remapped so that a copy tints its own child rather than the original's. The original must be a
// Selectable, as the cast is unchecked.
void Selectable::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Component::CopyStateFrom(original, mapObject);
    const auto& o = static_cast<const Selectable&>(original);
    m_Interactable = o.m_Interactable;
    m_Transition = o.m_Transition;
    m_Colors = o.m_Colors;
    m_Sprites = o.m_Sprites;
    m_TargetGraphic = MapCopy(o.m_TargetGraphic, mapObject);
}

Graphic* Selectable::GetTargetGraphic() const
{
    // Without an assigned graphic, one on the same object is used; the result can still be null.
    if (m_TargetGraphic)
        return m_TargetGraphic.Get();
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g)
{
    m_TargetGraphic = g;
    Refresh();
}

// The order of the tests is the priority. A selected control under the pointer shows Selected, not
// Highlighted, and a press dragged off the control stops showing Pressed until the pointer
// returns.
Selectable::SelectionState Selectable::GetCurrentSelectionState() const
{
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (IsPressed())
        return SelectionState::Pressed;
    if (m_HasSelection)
        return SelectionState::Selected;
    if (m_Inside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state)
{
    Graphic* g = GetTargetGraphic();
    if (!g)
        return;
    auto* image = dynamic_cast<Image*>(g);
    if (m_Transition == Transition::SpriteSwap && image)
    {
        // Null removes the override, so Normal and states without a sprite show the image's own
        // sprite.
        Sprite* sprite = nullptr;
        switch (state)
        {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            sprite = m_Sprites.highlightedSprite.Get();
            break;
        case SelectionState::Pressed:
            sprite = m_Sprites.pressedSprite.Get();
            break;
        case SelectionState::Selected:
            sprite = m_Sprites.selectedSprite.Get();
            break;
        case SelectionState::Disabled:
            sprite = m_Sprites.disabledSprite.Get();
            break;
        }
        image->SetOverrideSprite(sprite);
    }
    else if (image && m_SwappedSprite)
        image->SetOverrideSprite(nullptr);
    // Remembers that the override was set here, so that changing the transition or disabling
    // clears it, while an override set elsewhere is left alone under the other transitions.
    m_SwappedSprite = m_Transition == Transition::SpriteSwap && image;
    // White is the neutral tint; it removes any colour left from an earlier ColorTint transition.
    if (m_Transition != Transition::ColorTint)
    {
        g->SetTintColor(Color::White());
        return;
    }
    const Color* c = &m_Colors.normalColor;
    switch (state)
    {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        c = &m_Colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = &m_Colors.pressedColor;
        break;
    case SelectionState::Selected:
        c = &m_Colors.selectedColor;
        break;
    case SelectionState::Disabled:
        c = &m_Colors.disabledColor;
        break;
    }
    // The tint multiplies the graphic's own colour when drawn; the colour itself is the author's.
    g->SetTintColor(*c * m_Colors.colorMultiplier);
}

void Selectable::Refresh()
{
    // Nothing is drawn onto the graphic while inactive; OnEnable applies whatever changed
    // meanwhile.
    if (!IsActiveAndEnabled())
        return;
    m_Applied = GetCurrentSelectionState();
    m_LastInteractable = IsInteractable();
    DoStateTransition(m_Applied);
}

void Selectable::Update()
{
    // Canvas groups above may have changed.
    if (IsInteractable() != m_LastInteractable || GetCurrentSelectionState() != m_Applied)
        Refresh();
}

// Only asks the event system for the selection. m_HasSelection changes in OnSelect and OnDeselect,
// not here.
void Selectable::Select()
{
    EventSystem* es = EventSystem::GetCurrent();
    if (es && GetSceneObject())
        es->SetSelectedGameObject(GetSceneObject());
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    m_Inside = true;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    m_Inside = false;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData& e)
{
    if (e.button != PointerEventData::InputButton::Left)
        return;
    if (IsInteractable())
        Select();
    m_Pressed = true;
    // A press implies the pointer is over the control, and IsPressed needs both flags even if no
    // enter event came first.
    m_Inside = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData& e)
{
    if (e.button != PointerEventData::InputButton::Left)
        return;
    // m_Inside is kept, so the control falls back to Selected or Highlighted rather than straight
    // to Normal.
    m_Pressed = false;
    Refresh();
}

void Selectable::OnSelect(BaseEventData&)
{
    m_HasSelection = true;
    Refresh();
}

void Selectable::OnDeselect(BaseEventData&)
{
    m_HasSelection = false;
    Refresh();
}

// Returns null when no usable control lies ahead; on equal scores the one enabled earlier wins.
Selectable* Selectable::FindSelectable(Vector2 direction) const
{
    // Scored as game engines do: along the direction, nearer and straighter is better.
    Vector3 from = GetTransform()->GetPosition();
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : All())
    {
        if (s == this || !s->IsInteractable() || !s->IsActiveAndEnabled())
            continue;
        Vector2 d = (s->GetTransform()->GetPosition() - from).XY();
        float along = Vector2::Dot(direction, d);
        // Skips controls behind or exactly sideways, and those at the same position, which would
        // divide by zero below.
        if (along <= 0)
            continue;
        // This equals the cosine of the angle divided by the distance. Moving right, a control at
        // (100, 0) scores 100 / 10000 = 0.01, one at (60, 80) scores 60 / 10000 = 0.006, and one
        // at (50, 0) wins with 0.02.
        float score = along / d.SqrMagnitude();
        if (score > bestScore)
        {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Selectable::OnMove(AxisEventData& e)
{
    Vector2 dir;
    switch (e.moveDir)
    {
    case MoveDirection::Left:
        dir = {-1, 0};
        break;
    case MoveDirection::Right:
        dir = {1, 0};
        break;
    case MoveDirection::Up:
        dir = {0, 1};
        break;
    case MoveDirection::Down:
        dir = {0, -1};
        break;
    case MoveDirection::None:
        return;
    }
    // The event is consumed only when the selection is handed on, so an unanswered move stays
    // available to others.
    if (Selectable* next = FindSelectable(dir); next && e.GetEventSystem())
    {
        e.GetEventSystem()->SetSelectedGameObject(next->GetSceneObject(), &e);
        e.Use();
    }
}

void Selectable::OnEnable()
{
    All().push_back(this);
    Refresh();
}

void Selectable::OnDisable()
{
    std::erase(All(), this);
    // Cleared here because the matching exit, release or deselect may not reach a disabled
    // control, which would otherwise return in a stale state.
    m_Pressed = m_Inside = m_HasSelection = false;
    // The graphic may stay visible without this control, so its tint and sprite override are taken
    // off directly.
    if (Graphic* g = GetTargetGraphic(); g && m_Transition == Transition::ColorTint)
        g->SetTintColor(Color::White());
    if (auto* image = dynamic_cast<Image*>(GetTargetGraphic()); image && m_SwappedSprite)
        image->SetOverrideSprite(nullptr);
    m_SwappedSprite = false;
}

} // namespace Engine
