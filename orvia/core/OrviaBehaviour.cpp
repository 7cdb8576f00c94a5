/*
 * Stateless relay: the Escape key and the application callbacks all end in events held by
 * OrviaHelper.
 */
#include "orvia/core/OrviaBehaviour.h"

#include "orvia/core/OrviaHelper.h"
#include "platform/engine/Input.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(OrviaBehaviour)

void OrviaBehaviour::Update()
{
    if (!Engine::Input::GetKeyUp(Engine::KeyCode::Escape))
        return;
    // Runs before the event because listeners receive its result, which is false when no handler
    // is set.
    bool handled = OrviaHelper::OfferBackButton();
    OrviaHelper::onBackButtonPressed().Invoke(handled);
}

void OrviaBehaviour::OnApplicationQuit() { OrviaHelper::onAppQuit().Invoke(); }
void OrviaBehaviour::OnApplicationPause(bool paused) { OrviaHelper::onAppPause().Invoke(paused); }
void OrviaBehaviour::OnApplicationFocus(bool focused) { OrviaHelper::onAppFocus().Invoke(focused); }

} // namespace Orvia
