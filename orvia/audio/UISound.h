#pragma once
// Interface sounds of a control: plays a sound-player event when the control is clicked,
// pressed or released. The event names come from the control's template; an empty name plays
// nothing.

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventHandlers.h"

#include <string>

namespace Orvia
{

class UISound : public Engine::Component,
                public Engine::IPointerClickHandler,
                public Engine::IPointerDownHandler,
                public Engine::IPointerUpHandler
{
    ENGINE_TYPE(UISound, Engine::Component, "UISound")

public:
    UISound();

    void PlayClick() { Play(_clickSound); }
    void PlayDown() { Play(_downSound); }
    void PlayUp() { Play(_upSound); }

    void OnPointerClick(Engine::PointerEventData& e) override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    std::string _clickSound = "ui_click";
    std::string _downSound;
    std::string _upSound;

private:
    static void Play(const std::string& evtName);
};

} // namespace Orvia
