/*
 * Drives the HTTP transfers from the frame loop, through one component that is added only if the
 * framework object exists and lacks it.
 */
#include "orvia/assets/WebRequestModule.h"

#include "orvia/assets/WebRequest.h"
#include "orvia/core/OrviaHelper.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(WebRequestModule)

void WebRequestModule::Ensure()
{
    Engine::SceneObject* framework = OrviaHelper::GetFrameworkObject();
    if (framework && !framework->GetComponent<WebRequestModule>())
        OrviaHelper::CreateModule<WebRequestModule>();
}

void WebRequestModule::Update() { WebRequest::Step(); }

} // namespace Orvia
