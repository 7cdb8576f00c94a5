// Script names "Engine.ObjectTemplate" (Instantiate, InstantiateObject) and "Engine.AudioClip"
// (its load type, length, channels, frequency, samples and size), the assets the asset manager
// hands scripts.

#include "platform/engine/AudioClip.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaRegistry.h"

#include <cstdint>

namespace Engine
{
namespace
{

// Lets scripts make copies of templates and objects and look up facts about audio clips.
// Instantiate works on a template the script already holds, while InstantiateObject is static and
// takes the object to copy as its first argument. Both come with and without a parent transform.
LUABIND_REGISTER(RegisterObjectTemplate)
{
    // The form without a parent calls the C++ overload without one instead of passing null, so the
    // default placement is decided there.
    r.Class<Engine::ObjectTemplate>("Engine.ObjectTemplate")
        .Method("Instantiate", [](Engine::ObjectTemplate& t) { return t.Instantiate(); })
        .Method("Instantiate",
                [](Engine::ObjectTemplate& t, Engine::Transform* parent) { return t.Instantiate(parent); })
        .Static("InstantiateObject", [](Engine::Object* o) { return Engine::ObjectTemplate::InstantiateObject(o); })
        .Static("InstantiateObject", [](Engine::Object* o, Engine::Transform* parent) {
            // Neither pointer is checked here; both reach InstantiateObject as given, so null
            // handling belongs to that function.
            return Engine::ObjectTemplate::InstantiateObject(o, parent);
        });

    // Every property is read-only. loadType is the bare number of the C++ enumerator, and bytes is
    // the size of the data, not its content.
    r.Class<Engine::AudioClip>("Engine.AudioClip")
        .Property("loadType", [](const Engine::AudioClip& c) { return int(c.GetLoadType()); })
        .Property("length", [](const Engine::AudioClip& c) { return c.GetLength(); })
        .Property("channels", [](const Engine::AudioClip& c) { return c.GetChannels(); })
        .Property("frequency", [](const Engine::AudioClip& c) { return c.GetFrequency(); })
        .Property("samples", [](const Engine::AudioClip& c) { return c.GetSamples(); })
        .Property("bytes", [](const Engine::AudioClip& c) { return int64_t(c.GetBytes().size()); });
}

} // namespace
} // namespace Engine
