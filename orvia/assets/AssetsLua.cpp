// Script name "Orvia.Assets": LoadBytes(path) as a Lua string (nil for nothing), and
// LoadAsset(path) of a built-in text asset as its text (nil for none). Bundles come later.

#include "orvia/assets/Assets.h"
#include "platform/engine/TextAsset.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterAssets)
{
    r.Class<Assets>("Orvia.Assets")
        .Static("LoadBytes",
                [](const std::string& path) -> std::optional<std::string> {
                    std::vector<uint8_t> bytes = Assets::LoadBytes(path);
                    if (bytes.empty())
                        return std::nullopt;
                    return std::string(bytes.begin(), bytes.end());
                })
        .Static("LoadAsset", [](const std::string& path) -> std::optional<std::string> {
            Engine::TextAsset* asset = Assets::LoadAsset(path);
            if (!asset)
                return std::nullopt;
            return asset->GetBytes();
        });
}

} // namespace
} // namespace Orvia
