/*
 * Renders interface content into a JPEG in the persistent data folder and returns its path, or an
 * empty string on failure. CaptureScreenshot builds a temporary instance of the sharing template,
 * puts a copy of its own object under the template's canvas and shoots with the template's camera.
 * CaptureScreenshotByCam shoots with the configured camera and copies nothing. Both end in
 * ShotScreen, which owns the render target and writes under one fixed file name, so a later
 * picture takes the place of an earlier one.
 */
#include "orvia/effects/UIShare.h"

#include "platform/engine/Application.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Screenshot.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Canvas.h"

#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIShare)

namespace
{

const bool s_Fields = [] {
    Engine::StoredFields::Register(
        UIShare::StaticType(), "shareTemplate",
        [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            Engine::Asset* asset = nullptr;
            // The type passed here is what makes the static_cast to ObjectTemplate below valid.
            if (!Engine::StoredFields::ParseAsset(value, Engine::ObjectTemplate::StaticType(), asset, error))
                return false;
            static_cast<UIShare&>(c).SetShareTemplate(static_cast<Engine::ObjectTemplate*>(asset));
            return true;
        });
    Engine::StoredFields::Register(UIShare::StaticType(), "m_cam",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       return Engine::StoredFields::SetReference(
                                           c, value,
                                           [](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
                                               auto* camera = target.GetComponent<Engine::Camera>();
                                               if (!camera)
                                               {
                                                   err = "'" + target.GetName() + "' has no Camera";
                                                   return false;
                                               }
                                               static_cast<UIShare&>(self).SetCamera(camera);
                                               return true;
                                           },
                                           error);
                                   });
    return true;
}();

// The sharing layer by name; without one the template's own layer stays (a game that set the
// layer number in its template needs no name).
int ShareLayer(int fallback)
{
    int layer = Engine::LayerNames::NameToLayer(UIShare::kLayerName);
    if (layer >= 0)
        return layer;
    // Static, so the warning appears once per run however many components take pictures.
    static bool s_Warned = false;
    if (!s_Warned)
    {
        s_Warned = true;
        Engine::Log::Warning(std::string("UIShare: no render layer is named \"") + UIShare::kLayerName +
                             "\"; the sharing template's canvas layer is used");
    }
    return fallback;
}

} // namespace

std::string UIShare::CaptureScreenshot()
{
    Engine::ObjectTemplate* frame = shareTemplate.Get();
    if (!frame)
    {
        Engine::Log::Error("UIShare '" + GetName() + "': no sharing template");
        return {};
    }
    // Held through a Ref, so that the clean-up at the end can tell whether the instance still
    // exists after rendering.
    Engine::Ref<Engine::SceneObject> instance(frame->Instantiate());
    if (!instance)
        return {};
    auto* camera = instance->GetComponentInChildren<Engine::Camera>(true);
    auto* canvas = instance->GetComponentInChildren<Engine::Canvas>(true);
    std::string path;
    // This case logs and falls through instead of returning, because the instance made above must
    // still be destroyed.
    if (!camera || !canvas)
    {
        Engine::Log::Error("UIShare '" + GetName() + "': the sharing template needs a camera and a canvas");
    }
    else
    {
        // The canvas's present layer serves as the fallback, so it has to be read before SetLayer
        // changes it.
        int layer = ShareLayer(canvas->GetSceneObject()->GetLayer());
        canvas->GetSceneObject()->SetLayer(layer);
        auto* copy = static_cast<Engine::SceneObject*>(
            Engine::ObjectTemplate::InstantiateObject(GetSceneObject(), canvas->GetTransform()));
        if (copy)
        {
            // Canvases inside the copy sit on objects with layers of their own, so they are moved
            // to the sharing layer along with the outer one. If no copy could be made, the path
            // stays empty.
            std::vector<Engine::Canvas*> inner;
            copy->GetComponentsInChildren(inner, true);
            for (Engine::Canvas* c : inner)
                c->GetSceneObject()->SetLayer(layer);
            path = ShotScreen(*camera);
        }
    }
    // Destroyed at once and not at some later point, so the temporary frame does not linger in the
    // scene after the call.
    if (instance)
        Engine::Object::DestroyImmediate(instance.Get());
    return path;
}

std::string UIShare::CaptureScreenshotByCam()
{
    Engine::Camera* camera = m_cam.Get();
    if (!camera)
    {
        Engine::Log::Error("UIShare '" + GetName() + "': no camera to render");
        return {};
    }
    std::string path = ShotScreen(*camera);
    // Runs whether or not the picture was written, so the configured camera ends up without a
    // target texture in both cases.
    camera->SetTargetTexture(nullptr);
    return path;
}

std::string UIShare::ShotScreen(Engine::Camera& camera)
{
    const std::string& folder = Engine::Application::GetPersistentDataPath();
    if (folder.empty())
    {
        Engine::Log::Error("UIShare: no persistent data folder to write the picture into");
        return {};
    }
    int width = Engine::Screen::GetWidth();
    int height = Engine::Screen::GetHeight();
    // A screen without a usable size gives an empty path and no log entry.
    if (width < 1 || height < 1)
        return {};
    // The copy was created within this same call, with no frame in between, so the canvases are
    // brought up to date here before the camera draws them.
    Engine::Canvas::ForceUpdateCanvases();
    // A render target of its own, released on every path; the camera keeps its target.
    Engine::Ref<Engine::Texture> target(Engine::Object::Create<Engine::Texture>(width, height));
    // This joined path is only the return value; Save receives the folder and the file name
    // separately. A failed render skips Save, and the target is destroyed after either result.
    std::string path = folder + "/" + kFileName;
    // Through the data folder: a link planted under the picture's name is replaced, never followed.
    bool ok = Engine::FrameRenderer::RenderCamera(camera, target.Get()) &&
              Engine::Screenshot::Save(*target, Engine::ConfinedFolder(folder), kFileName);
    Engine::Object::DestroyImmediate(target.Get());
    return ok ? path : std::string();
}

} // namespace Orvia
