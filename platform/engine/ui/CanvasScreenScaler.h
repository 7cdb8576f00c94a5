#pragma once
// Sets its canvas's scale factor from the screen size: a constant factor, or the screen
// compared with a reference resolution, matching width (0), height (1) or a blend between
// (logarithmic, as game engines do it).

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

namespace Engine
{

class CanvasScreenScaler : public Component
{
    ENGINE_TYPE(CanvasScreenScaler, Component, "CanvasScreenScaler")

public:
    enum class ScaleMode
    {
        ConstantPixelSize,
        ScaleWithScreenSize,
    };

    CanvasScreenScaler() { SetReceivesFrameCalls(false); }

    ScaleMode GetScaleMode() const { return m_Mode; }
    void SetScaleMode(ScaleMode mode) { m_Mode = mode; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float f) { m_ScaleFactor = f; }
    Vector2 GetReferenceResolution() const { return m_Reference; }
    void SetReferenceResolution(Vector2 r) { m_Reference = r; }
    float GetMatchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float m) { m_Match = m; }

    // The factor for a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    // Applies the factor to the canvas on the same object.
    void Handle();

private:
    ScaleMode m_Mode = ScaleMode::ConstantPixelSize;
    float m_ScaleFactor = 1.0f;
    Vector2 m_Reference{800.0f, 600.0f};
    float m_Match = 0.0f;
};

} // namespace Engine
