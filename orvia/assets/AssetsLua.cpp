// Script names "Orvia.Assets", "Orvia.Async", "Orvia.TemplateObject", and the asset types the
// engine namespace lacks ("Engine.ObjectTemplate", "Engine.AudioClip"). Type arguments are class
// tables (Engine.TextAsset); LoadBytes gives a Lua string (nil for nothing).

#include "orvia/assets/Assets.h"
#include "orvia/assets/TemplateObject.h"

#include "platform/engine/AudioClip.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace Orvia
{
namespace
{

using AsyncObject = Async<Engine::Object>;
using Callback = Engine::Delegate<void(Engine::Object*)>;

// Turns a class-table argument into the engine type that the loads need. A class table with no
// engine type behind it throws invalid_argument, and `function` supplies the name for the message:
// "LoadAsset" with a table named Foo gives "Orvia.Assets.LoadAsset: Foo is not an engine type".
const Engine::Type& TypeOf(const LuaBind::TypeArg& type, const char* function)
{
    if (!type.EngineType())
        throw std::invalid_argument(std::string("Orvia.Assets.") + function + ": " + type.Name() +
                                    " is not an engine type");
    return *type.EngineType();
}

LUABIND_REGISTER(RegisterAssets)
{
    // LoadAsset is registered twice with different results: with a class table it returns the
    // object, with the path alone it returns the bytes of a text asset.
    r.Class<Assets>("Orvia.Assets")
        .Static("Initialize", [](const std::vector<std::string>& data) { return Assets::Initialize(data); })
        .Static("Initialize", [] { return Assets::Initialize(); })
        .Static("LoadAsset",
                [](const std::string& path, const LuaBind::TypeArg& type) {
                    return Assets::LoadAsset(path, TypeOf(type, "LoadAsset"));
                })
        .Static("LoadAsset",
                [](const std::string& path) -> std::optional<std::string> {
                    Engine::TextAsset* asset = Assets::LoadAsset(path);
                    if (!asset)
                        return std::nullopt;
                    // An asset without bytes still fills the optional, so a script gets "" here
                    // and nil only when there is no asset.
                    return asset->GetBytes();
                })
        .Static("LoadAssetAsync",
                [](const std::string& path, const LuaBind::TypeArg& type) {
                    return Assets::LoadAssetAsync(path, TypeOf(type, "LoadAssetAsync"));
                })
        .Static("LoadAssetAsync",
                [](const std::string& path, const LuaBind::TypeArg& type, const Callback& callback) {
                    // The delegate is captured by copy because the load may finish after this call
                    // has returned. An empty delegate is skipped on delivery, and the load itself
                    // still runs.
                    Assets::LoadAssetAsync(path, TypeOf(type, "LoadAssetAsync"), [callback](Engine::Object* o) {
                        if (callback)
                            callback(o);
                    });
                })
        .Static("LoadScene", [](const std::string& path) { Assets::LoadScene(path); })
        .Static("GetAssetFullPath", [](const std::string& path) { return Assets::GetAssetFullPath(path); })
        .Static("LoadBytes",
                [](const std::string& path) -> std::optional<std::string> {
                    // Nothing for a missing file, "" for an empty one; a refused path is logged
                    // and reads as nothing, a file that cannot be read is the script's error.
                    LoadedBytes loaded = Assets::LoadBytes(path);
                    switch (loaded.status)
                    {
                    case LoadedBytes::Status::Found:
                        // Built from the whole byte range, not up to a terminator, so zero bytes
                        // inside the file reach the script.
                        return std::string(loaded.bytes.begin(), loaded.bytes.end());
                    case LoadedBytes::Status::Missing:
                        return std::nullopt;
                    case LoadedBytes::Status::Refused:
                        Engine::Log::Error(loaded.error);
                        return std::nullopt;
                    case LoadedBytes::Status::Failed:
                        // Leaves the switch for the throw below, which also ends the lambda for a
                        // status that no case lists.
                        break;
                    }
                    throw AssetReadError(loaded.error);
                })
        .Static("UnloadUnusedAssets", [] { Assets::UnloadUnusedAssets(); })
        .Static("UnloadAllAssets", [] { Assets::UnloadAllAssets(); });

    // Only the Engine::Object form of Async is bound, which is what the untyped LoadAssetAsync
    // returns. The template overload's Async<T> is a separate C++ type and would need its own
    // registration.
    r.Class<AsyncObject>("Orvia.Async")
        .Property("asset", [](const AsyncObject& a) { return a.asset(); })
        .Property("isDone", [](const AsyncObject& a) { return a.isDone(); })
        .Method("Reset", [](AsyncObject& a) { a.Reset(); });

    r.Class<TemplateObject>("Orvia.TemplateObject").Field("path", &TemplateObject::path);
}

} // namespace
} // namespace Orvia
