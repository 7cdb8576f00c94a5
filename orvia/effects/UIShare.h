#pragma once
// Sharing a part of the interface as a picture: the object this component sits on is copied
// into a sharing frame (a template holding a camera and a canvas, drawn on the render layer
// named "UIShare"), rendered once at the screen's size and written as "share.jpg" in the
// persistent data folder, whose path scripts hand to the platform's share function.

#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Camera.h"

#include <string>

namespace Orvia
{

class UIShare : public Engine::Component
{
    ENGINE_TYPE(UIShare, Engine::Component, "Orvia.UIShare")

public:
    UIShare() { SetReceivesFrameCalls(false); }

    // Renders a copy of this object inside the sharing template. The file's path, or "" (logged)
    // when there is no template, it holds no camera or canvas, or the file cannot be written.
    std::string CaptureScreenshot();
    // Renders through the configured camera instead.
    std::string CaptureScreenshotByCam();
    // Renders `camera` once into a picture of the screen's size and writes it. Path or "".
    static std::string ShotScreen(Engine::Camera& camera);

    Engine::ObjectTemplate* GetShareTemplate() const { return shareTemplate.Get(); }
    void SetShareTemplate(Engine::ObjectTemplate* t) { shareTemplate = t; }
    Engine::Camera* GetCamera() const { return m_cam.Get(); }
    void SetCamera(Engine::Camera* camera) { m_cam = camera; }

    static constexpr const char* kLayerName = "UIShare";
    static constexpr const char* kFileName = "share.jpg";

private:
    Engine::Ref<Engine::ObjectTemplate> shareTemplate;
    Engine::Ref<Engine::Camera> m_cam;
};

} // namespace Orvia
