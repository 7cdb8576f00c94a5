#pragma once
// How a drawn colour is combined with the frame (s: drawn, d: frame, a: drawn alpha).

#include <string_view>

namespace Engine
{

enum class BlendMode
{
    Alpha,         // s * a + d * (1 - a); over a see-through frame its alpha is kept right
    Premultiplied, // s + d * (1 - a): colours already carry their alpha
    Additive,      // s * a + d
    Multiply,      // s * d, faded by a
    Screen,        // 1 - (1 - s)(1 - d), faded by a
};

// "alpha", "premultiplied", "additive", "multiply", "screen" (material files, scripts).
bool ParseBlendMode(std::string_view name, BlendMode& out);
const char* BlendModeName(BlendMode mode);

// The blend a pair of source and destination factors (the graphics-library numbers particle
// designers save: 0 zero, 1 one, 0x300.. colour and alpha factors) amounts to. Pairs that none
// of the modes gives map to the nearest: alpha blending.
BlendMode BlendModeForFactors(int source, int destination);

} // namespace Engine
