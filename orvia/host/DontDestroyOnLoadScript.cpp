/*
 * Marks its scene object to survive scene changes when it awakes.
 */
#include "orvia/host/DontDestroyOnLoadScript.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(DontDestroyOnLoadScript)

void DontDestroyOnLoadScript::Awake() { Engine::Object::MarkSurviveSceneChange(GetSceneObject()); }

} // namespace Orvia
