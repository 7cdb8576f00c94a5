// Script names "Engine.CanvasScreenScaler" and "Engine.CanvasScaleMode". Values the scaler cannot
// use are script errors, as they are refused in templates.

#include "platform/engine/ui/CanvasScreenScaler.h"
#include "platform/lua/LuaRegistry.h"

#include <cmath>
#include <stdexcept>

namespace Engine
{
namespace
{

using S = CanvasScreenScaler;

// Each setter with a limit tests its value and throws before it touches the scaler, so a refused
// assignment leaves the old setting in place.
LUABIND_REGISTER(RegisterCanvasScreenScaler)
{
    r.Enum<int>("Engine.CanvasScaleMode", {{"ConstantPixelSize", int(S::ScaleMode::ConstantPixelSize)},
                                           {"ScaleWithScreenSize", int(S::ScaleMode::ScaleWithScreenSize)}});
    r.Class<S>("Engine.CanvasScreenScaler")
        .Base<Component>()
        .Property(
            "scaleMode", [](const S& s) { return int(s.GetScaleMode()); },
            [](S& s, int mode) {
                // The cast below would take any int, so the number is compared with each known
                // mode. A new mode has to be added both here and to the table above.
                if (mode != int(S::ScaleMode::ConstantPixelSize) && mode != int(S::ScaleMode::ScaleWithScreenSize))
                    throw std::runtime_error("scaleMode: " + std::to_string(mode) + " is no Engine.CanvasScaleMode");
                s.SetScaleMode(S::ScaleMode(mode));
            })
        .Property("scaleFactor", &S::GetScaleFactor,
                  [](S& s, float f) {
                      // Written as a negated comparison so that NaN, which fails every comparison,
                      // is refused too. Infinity passes the first test and needs the second.
                      // 0.0005 throws, 0.001 is accepted.
                      if (!(f >= 0.001f) || !std::isfinite(f))
                          throw std::runtime_error("scaleFactor must be at least 0.001");
                      s.SetScaleFactor(f);
                  })
        .Property("referenceResolution", &S::GetReferenceResolution,
                  [](S& s, Vector2 v) {
                      // Both sides must pass: 1920 by 0 throws, and so does a NaN or infinite
                      // side.
                      if (!(v.x > 0) || !(v.y > 0) || !std::isfinite(v.x) || !std::isfinite(v.y))
                          throw std::runtime_error("referenceResolution needs a width and a height above 0");
                      s.SetReferenceResolution(v);
                  })
        .Property("matchWidthOrHeight", &S::GetMatchWidthOrHeight,
                  [](S& s, float m) {
                      // No isfinite is needed: infinity falls outside the range and NaN fails both
                      // comparisons. Both ends, 0 and 1, are accepted.
                      if (!(m >= 0 && m <= 1))
                          throw std::runtime_error("matchWidthOrHeight must be 0 (width) to 1 (height)");
                      s.SetMatchWidthOrHeight(m);
                  })
        .Method("ComputeScaleFactor", &S::ComputeScaleFactor);
}

} // namespace
} // namespace Engine
