// Adds to "Engine.SceneObject" what scripts need to build screens: making objects (plain or
// with a rectangle transform, under an optional parent) and adding and finding components by
// class, the class table passed as the type argument:
//
//   local go = Engine.SceneObject.CreateWithRectangle("Title", canvas.transform)
//   local label = go:AddComponent(Engine.Text)
//   local same = go:GetComponent(Engine.Text)

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>

namespace Engine
{
namespace
{

const Type& ComponentType(const LuaBind::TypeArg& type, const char* function)
{
    const Type* engineType = type.EngineType();
    if (!engineType || !engineType->IsA(Component::StaticType()))
        throw std::runtime_error(std::string("Engine.SceneObject.") + function + ": " +
                                 (type ? type.Name() : std::string("nil")) + " is not a component class");
    return *engineType;
}

LUABIND_REGISTER(RegisterSceneObjectComponents)
{
    r.Class<SceneObject>("Engine.SceneObject")
        .Static("Create", [](std::optional<std::string> name,
                             Transform* parent) { return SceneObject::Create(name.value_or("Object"), parent); })
        .Static("CreateWithRectangle",
                [](std::optional<std::string> name, Transform* parent) {
                    return SceneObject::CreateWithRectangle(name.value_or("Object"), parent);
                })
        .Method(
            "AddComponent",
            [](SceneObject& o, LuaBind::TypeArg type) { return o.AddComponent(ComponentType(type, "AddComponent")); })
        .Method("GetComponent",
                [](const SceneObject& o, LuaBind::TypeArg type) {
                    return o.GetComponent(ComponentType(type, "GetComponent"));
                })
        .Method("GetComponentInChildren",
                [](const SceneObject& o, LuaBind::TypeArg type, std::optional<bool> includeInactive) {
                    return o.GetComponentInChildren(ComponentType(type, "GetComponentInChildren"),
                                                    includeInactive.value_or(false));
                })
        .Method("GetComponentInParent", [](const SceneObject& o, LuaBind::TypeArg type) {
            return o.GetComponentInParent(ComponentType(type, "GetComponentInParent"));
        });
}

} // namespace
} // namespace Engine
