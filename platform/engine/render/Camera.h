#pragma once
// A camera: orthographic (the default, the only kind canvases are drawn through in tests) or
// perspective, looking along its transform's forward (+z) axis. The viewport is a fraction of
// the frame; the background colour fills it first when clearing is on. Only objects whose
// layer bit is in the culling mask are drawn.

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Rect.h"
#include "platform/engine/render/Texture.h"

#include <vector>

namespace Engine
{

class Texture;

class Camera : public Component
{
    ENGINE_TYPE(Camera, Component, "Camera")

public:
    enum class ClearFlags
    {
        SolidColor,
        Nothing,
    };

    Camera();

    bool IsOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool v) { m_Orthographic = v; }
    // Half the visible height in world units.
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float v) { m_OrthographicSize = v; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    float GetNearClipPlane() const { return m_Near; }
    void SetNearClipPlane(float v) { m_Near = v; }
    float GetFarClipPlane() const { return m_Far; }
    void SetFarClipPlane(float v) { m_Far = v; }
    // Normalised viewport (0..1 of the frame).
    Rect GetViewport() const { return m_Viewport; }
    void SetViewport(Rect r) { m_Viewport = r; }
    Color GetBackgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color c) { m_Background = c; }
    ClearFlags GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(ClearFlags f) { m_ClearFlags = f; }
    int GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(int mask) { m_CullingMask = mask; }
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (m_CullingMask & (1 << layer)) != 0; }
    // Cameras draw in ascending depth.
    float GetDepth() const { return m_Depth; }
    void SetDepth(float d) { m_Depth = d; }
    // Drawn into this RGBA32 texture instead of the frame when set.
    Texture* GetTargetTexture() const { return m_Target.Get(); }
    void SetTargetTexture(Texture* t) { m_Target = t; }

    // The viewport in pixels of the frame (or target texture) it draws into.
    Rect GetPixelRect() const;
    int GetPixelWidth() const { return int(GetPixelRect().width); }
    int GetPixelHeight() const { return int(GetPixelRect().height); }
    // Screen points are frame pixels from the bottom-left; z is the distance along forward.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The enabled camera of lowest depth among those named "Main Camera", else of all; null
    // when none.
    static Camera* GetMain();
    // Enabled cameras sorted by depth (ties in the order they were enabled).
    static const std::vector<Camera*>& GetAllCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_Orthographic = true;
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    Rect m_Viewport{0, 0, 1, 1};
    Color m_Background{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    ClearFlags m_ClearFlags = ClearFlags::SolidColor;
    int m_CullingMask = -1;
    float m_Depth = 0.0f;
    Ref<Texture> m_Target;
};

} // namespace Engine
