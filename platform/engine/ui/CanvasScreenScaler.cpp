/*
 * Derives a scale factor from the draw camera's pixel rectangle, or from the screen size without a
 * camera, and writes it to an enabled root canvas when it changed.
 */
#include "platform/engine/ui/CanvasScreenScaler.h"

#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(CanvasScreenScaler)

float CanvasScreenScaler::ComputeScaleFactor(float width, float height) const
{
    if (m_Mode == ScaleMode::ConstantPixelSize)
        return m_ScaleFactor;
    // Negated comparisons also catch NaN, so the divisions and logarithms below see positive sizes
    // only.
    if (!(m_Reference.x > 0) || !(m_Reference.y > 0) || !(width > 0) || !(height > 0))
        return 1.0f;
    float logW = std::log2(width / m_Reference.x);
    float logH = std::log2(height / m_Reference.y);
    // With reference 800x600, screen 1600x600 and match 0.5, the logs are 1 and 0 and blend to
    // 0.5: a factor of about 1.41.
    float blend = MathUtil::LerpUnclamped(logW, logH, MathUtil::Clamp01(m_Match));
    return std::pow(2.0f, blend);
}

void CanvasScreenScaler::Handle()
{
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas() || !IsActiveAndEnabled())
        return;
    Rect px = canvas->GetDrawCamera() ? canvas->GetDrawCamera()->GetPixelRect()
                                      : Rect(0, 0, float(Screen::GetWidth()), float(Screen::GetHeight()));
    float f = ComputeScaleFactor(px.width, px.height);
    if (f > 0 && f != canvas->GetScaleFactor())
        canvas->SetScaleFactor(f);
}

} // namespace Engine
