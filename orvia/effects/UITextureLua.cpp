// Script name "Orvia.UITexture": a picture loaded from a file, or downloaded into one.

#include "orvia/effects/UITexture.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUITexture)
{
    // Built with make_shared because the downloading Load relies on weak_from_this. Scripts choose
    // between the loads by argument count: one argument returns whether a picture is held, three
    // return nothing and report through the callback. The object owns its texture and sprite, and
    // Unload destroys them.
    r.Class<UITexture>("Orvia.UITexture")
        .Constructor([] { return std::make_shared<UITexture>(); })
        .Method("Load", [](UITexture& t, const std::string& file) { return t.Load(file); })
        .Method("Load", [](UITexture& t, const std::string& url, const std::string& path,
                           const Engine::Action& onComplete) { t.Load(url, path, onComplete); })
        .Method("Unload", [](UITexture& t) { t.Unload(); })
        .Method("OnLuaGC", [](UITexture& t) { t.OnLuaGC(); })
        .Property("texture", [](const UITexture& t) { return t.texture(); })
        .Property("sprite", [](UITexture& t) { return t.sprite(); })
        .Property("ready", [](const UITexture& t) { return t.ready(); });
}

} // namespace
} // namespace Orvia
