#pragma once
// An RGBA colour in bytes (pixels, vertex colours).

#include "platform/engine/Color.h"

#include <cmath>
#include <cstdint>

namespace Engine
{

struct Color32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // Channels are clamped to 0..1 and rounded to the nearest byte.
    explicit Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;

    static Color32 Lerp(Color32 x, Color32 y, float t) { return Color32(Color::Lerp(x, y, t)); }

private:
    static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(MathUtil::Clamp01(v) * 255.0f)); }
};

} // namespace Engine
