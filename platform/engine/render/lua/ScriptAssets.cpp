#include "platform/engine/render/lua/ScriptAssets.h"

#include "platform/engine/Application.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace Engine
{

namespace
{
struct Owned
{
    std::vector<Ref<Object>> assets;
    bool listening = false;
};

Owned& State()
{
    static Owned s_Owned;
    return s_Owned;
}
} // namespace

void ScriptAssets::Add(Object* asset)
{
    Owned& s = State();
    if (!s.listening)
    {
        Application::quitting.Add(&ScriptAssets::ReleaseAll);
        s.listening = true;
    }
    // Destroyed ones are dropped as the list grows, so a script that makes and destroys
    // textures all day keeps the list short.
    if (s.assets.size() >= 64 && s.assets.size() == s.assets.capacity())
        std::erase_if(s.assets, [](const Ref<Object>& r) { return !r; });
    s.assets.emplace_back(asset);
}

void ScriptAssets::ReleaseAll()
{
    std::vector<Ref<Object>> assets;
    assets.swap(State().assets);
    for (Ref<Object>& r : assets)
        if (Object* o = r.Get())
            Object::DestroyImmediate(o);
}

size_t ScriptAssets::Count()
{
    size_t n = 0;
    for (const Ref<Object>& r : State().assets)
        n += r ? 1 : 0;
    return n;
}

} // namespace Engine
