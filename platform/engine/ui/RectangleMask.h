#pragma once
// A rectangle clip: graphics below it draw only inside its rectangle (shrunk by padding:
// left, bottom, right, top) and take hits only there. Needs no graphic of its own.

#include "platform/engine/Component.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/ui/CanvasInterfaces.h"

namespace Engine
{

class RectangleTransform;

class RectangleMask : public Component, public ICanvasRaycastFilter
{
    ENGINE_TYPE(RectangleMask, Component, "RectangleMask")

public:
    RectangleMask() { SetReceivesFrameCalls(false); }

    Vector4 GetPadding() const { return m_Padding; }
    void SetPadding(Vector4 padding) { m_Padding = padding; }
    // The clip rectangle in its own space.
    Rect GetClipRect() const;
    // The clip rectangle on the screen through `camera` (null: overlay).
    Rect GetScreenClipRect(const Camera* camera) const;

    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector4 m_Padding;
};

} // namespace Engine
