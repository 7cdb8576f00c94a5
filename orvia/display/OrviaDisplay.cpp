#include "orvia/display/OrviaDisplay.h"

#include "orvia/core/OrviaHelper.h"
#include "orvia/display/MaterialStorage.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/ConfinedFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Screenshot.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Graphic.h"

#include <filesystem>
#include <vector>

namespace Orvia
{

namespace
{

struct State
{
    Engine::Ref<Engine::Material> m_UIDefaultGrayMaterial;
    Engine::Ref<Engine::Material> m_UIDefaultGrayETC1Material;
    // Reused by every SetGray, so that switching a large view allocates no new list.
    std::vector<Engine::Graphic*> s_TempComponents;
};

State& S()
{
    static State s_State;
    return s_State;
}

} // namespace

namespace
{

// The game's grey material, or one made from the built-in grey shader when the game has none
// (an engine-wide asset then, like the default materials). Asked again once the one in use is
// gone (resources reset, shared assets released), so that grey never silently turns plain.
void LoadGrayMaterial(Engine::Ref<Engine::Material>& slot, const char* resource, const char* shaderName)
{
    if (slot)
        return;
    if (Engine::Material* material = Engine::Resources::Load<Engine::Material>(resource))
    {
        slot = material;
        return;
    }
    Engine::Shader* shader = Engine::Shader::Find(shaderName);
    if (!shader)
        return;
    Engine::Material* material = Engine::Object::Create<Engine::Material>(shader);
    material->SetName(resource);
    Engine::Resources::KeepShared(material);
    slot = material;
}

} // namespace

void OrviaDisplay::SetGray(Engine::SceneObject* root, bool gray)
{
    OrviaHelper::EnsureSetUp();
    State& state = S();
    if (!root)
        return;
    std::vector<Engine::Graphic*>& graphics = state.s_TempComponents;
    graphics.clear();
    root->GetComponentsInChildren<Engine::Graphic>(graphics, true);
    if (gray)
    {
        LoadGrayMaterial(state.m_UIDefaultGrayMaterial, "Materials/UIDefaultGray", Engine::Shader::UIDefaultGray);
        LoadGrayMaterial(state.m_UIDefaultGrayETC1Material, "Materials/UIDefaultGrayETC1",
                         Engine::Shader::UIDefaultGrayETC1);
        for (Engine::Graphic* graphic : graphics)
        {
            Engine::SceneObject* object = graphic->GetSceneObject();
            if (object->GetComponent<MaterialStorage>())
                continue;
            Engine::Material* current = graphic->GetMaterial();
            if (!current || !current->GetShader())
                continue;
            std::string shader = current->GetShaderName();
            Engine::Material* replacement = nullptr;
            if (shader == Engine::Shader::UIDefault)
                replacement = state.m_UIDefaultGrayMaterial.Get();
            else if (shader == Engine::Shader::UIDefaultETC1)
                replacement = state.m_UIDefaultGrayETC1Material.Get();
            else
                continue;
            // What was set (none means the default), so that switching back restores it exactly.
            Engine::Material* previous = graphic->GetMaterialSet();
            graphic->SetMaterial(replacement);
            object->AddComponent<MaterialStorage>()->material = previous;
        }
    }
    else
    {
        for (Engine::Graphic* graphic : graphics)
        {
            MaterialStorage* storage = graphic->GetSceneObject()->GetComponent<MaterialStorage>();
            if (!storage)
                continue;
            graphic->SetMaterial(storage->material.Get());
            Engine::Object::DestroyImmediate(storage);
        }
    }
    graphics.clear();
}

namespace
{
// The name inside the data folder, "" when it would climb out of it.
std::string ScreenshotName(const std::string& filename)
{
    std::filesystem::path name = std::filesystem::path(filename).relative_path().lexically_normal();
    if (name.empty() || *name.begin() == ".." || name.filename().empty())
        return {};
    return name.generic_string();
}
} // namespace

std::string OrviaDisplay::ScreenshotPath(const std::string& filename)
{
    std::string name = ScreenshotName(filename);
    std::string folder = OrviaHelper::persistentDataPath();
    if (name.empty() || folder.empty())
        return {};
    return (std::filesystem::path(folder) / name).string();
}

void OrviaDisplay::CaptureScreenshot(const std::string& filename)
{
    std::string name = ScreenshotName(filename);
    if (name.empty() || OrviaHelper::persistentDataPath().empty())
    {
        Engine::Log::Error("OrviaHelper.CaptureScreenshot: refused '" + filename +
                           "': the file must lie inside the persistent data folder");
        return;
    }
    // Written through the data folder, so that no link inside it can take the picture elsewhere.
    Engine::Screenshot::CaptureNextFrame(Engine::ConfinedFolder(OrviaHelper::persistentDataPath()), name);
}

void OrviaDisplay::ResetForTests()
{
    S().m_UIDefaultGrayMaterial.Reset();
    S().m_UIDefaultGrayETC1Material.Reset();
}

ORVIA_RESET_STEP(Display, &OrviaDisplay::ResetForTests)

} // namespace Orvia
