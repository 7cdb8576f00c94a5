#pragma once
// The screen: the render size in pixels (what the game draws at), the display's native
// resolution (what SetResolution does not change), dpi, safe area and orientation. The
// player sets the native size from --screen WxH; tests call SetNative directly.

#include "platform/engine/Delegate.h"
#include "platform/engine/Rect.h"

namespace Engine
{

struct Resolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    bool operator==(const Resolution&) const = default;
};

enum class ScreenOrientation
{
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

class Screen
{
public:
    static int GetWidth();
    static int GetHeight();
    // The display's own mode; SetResolution leaves it alone.
    static Resolution GetCurrentResolution();
    static bool IsFullScreen();
    // Changes the render size (sizes below 1 are refused, logged) and the full-screen flag,
    // and raises resolutionChanged when the size changed; the safe area is scaled with it.
    static void SetResolution(int width, int height, bool fullScreen);
    static float GetDpi();
    static void SetDpi(float dpi);
    // In render pixels; the whole screen unless a simulated inset is set.
    static Rect GetSafeArea();
    static void SetSafeArea(Rect area);
    static ScreenOrientation GetOrientation();
    static void SetOrientation(ScreenOrientation orientation);

    // Simulated device: native size and render size both become w x h, the safe area the whole
    // screen, and the orientation follows the longer side.
    static void SetNative(int width, int height);
    // Back to the default device: 1080 x 1920, 440 dpi, portrait.
    static void Reset();

    // Raised with the new render width and height.
    static inline Event<int, int> resolutionChanged;
};

} // namespace Engine
