/*
 * Plays a sound event for pointer clicks, presses and releases on a control. The stored fields
 * fill the three event names, and each pointer handler passes its name to Play, which hands
 * non-empty ones to SoundPlayer.
 */
#include "orvia/audio/UISound.h"

#include "orvia/audio/SoundPlayer.h"
#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UISound)

namespace
{
// An event name is one word; no word (or "") leaves the control silent for that gesture.
void NameField(const char* field, std::string UISound::*member)
{
    Engine::StoredFields::Register(
        UISound::StaticType(), field,
        [member](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            if (value.size() > 1)
            {
                error = "expected one event name";
                return false;
            }
            // A field given without a word stores an empty name, so it also silences the click,
            // whose default is ui_click.
            static_cast<UISound&>(c).*member = value.empty() ? std::string() : value[0];
            return true;
        });
}

const bool s_Fields = [] {
    NameField("_clickSound", &UISound::_clickSound);
    NameField("_downSound", &UISound::_downSound);
    NameField("_upSound", &UISound::_upSound);
    return true;
}();
} // namespace

UISound::UISound()
{
    (void)s_Fields;
    // The work happens in the pointer handlers, so no frame calls are needed.
    SetReceivesFrameCalls(false);
}

void UISound::Play(const std::string& evtName)
{
    if (!evtName.empty())
        SoundPlayer::Play(evtName);
}

void UISound::OnPointerClick(Engine::PointerEventData&) { PlayClick(); }

void UISound::OnPointerDown(Engine::PointerEventData&) { PlayDown(); }

void UISound::OnPointerUp(Engine::PointerEventData&) { PlayUp(); }

} // namespace Orvia
