/*
 * Ties each instance of a loaded template to the asset bundle it came from, using the stored path
 * when the instance wakes up. The path reaches the component through a stored field registered
 * during static initialization.
 */
#include "orvia/assets/TemplateObject.h"

#include "orvia/assets/Assets.h"

#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(TemplateObject)

namespace
{
const bool s_Fields = [] {
    Engine::StoredFields::Register(
        TemplateObject::StaticType(), "path",
        [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            if (!Engine::StoredFields::ParseString(value, static_cast<TemplateObject&>(c).path))
            {
                error = "expected one path";
                return false;
            }
            return true;
        });
    return true;
}();
} // namespace

void TemplateObject::Awake()
{
    if (path.empty())
        return;
    std::string p = path;
    AssetBundleReference* bundle = nullptr;
    std::string name = Assets::GetAssetName(p, bundle);
    if (!bundle)
        return;
    // The handle is set only from a cached template that is still alive; the instance is recorded
    // with the bundle either way.
    if (auto cached = Assets::FindCached(name, Engine::ObjectTemplate::StaticType()); cached && cached->IsAlive())
        m_Template = static_cast<Engine::ObjectTemplate*>(cached->target.Get());
    bundle->CollectObject(GetSceneObject());
}

} // namespace Orvia
