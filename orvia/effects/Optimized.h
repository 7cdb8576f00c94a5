#pragma once
// The switch for the costly full-screen interface effects (sepia, blur) and the lowering of the
// rendering resolution. The display's resolution is taken when the class is first used.

#include <cstdint>

namespace Orvia
{

class Optimized
{
public:
    static bool& supportBloom();
    static int32_t rawResolutionWidth();
    static int32_t rawResolutionHeight();
    // Larger side over smaller side of that resolution.
    static float nativeRatio();

    // At the end of this frame: every enabled camera is switched off, the screen resolution set
    // to ceil(height / nativeRatio) x height (full screen kept); at the end of the next frame the
    // cameras come back. A height below 1 is ignored.
    static void SetResolutionHeight(int height);

    // Takes the display's resolution again (tests, a fresh engine).
    static void ResetForTests();

private:
    static void EnsureTaken();
};

} // namespace Orvia
