#pragma once
// A stencil mask: the graphic on the same object shapes where the graphics below it draw
// (pixels its mesh covers with some opacity) and where they take hits (its rectangle).
// showMaskGraphic off keeps the shape but does not draw the mask graphic itself.

#include "platform/engine/Component.h"
#include "platform/engine/ui/CanvasInterfaces.h"

namespace Engine
{

class Graphic;

class Mask : public Component, public ICanvasRaycastFilter
{
    ENGINE_TYPE(Mask, Component, "Mask")

public:
    Mask() { SetReceivesFrameCalls(false); }

    bool GetShowMaskGraphic() const { return m_ShowMaskGraphic; }
    void SetShowMaskGraphic(bool v) { m_ShowMaskGraphic = v; }
    Graphic* GetGraphic() const;
    // Enabled, active and with an enabled graphic.
    bool MaskEnabled() const;

    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_ShowMaskGraphic = true;
};

} // namespace Engine
