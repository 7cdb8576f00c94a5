/*
 * Holds the one shared record of the display and hands out parts of it through static calls.
 * SetResolution and SetNative refuse sizes below 1 before touching anything, store the new state
 * first and only then call Raise, so a listener that reads Screen back sees the new values. The
 * other setters and Reset change the record without an event.
 */
#include "platform/engine/Screen.h"

#include "platform/engine/Log.h"

#include <exception>
#include <string>

namespace Engine
{

namespace
{
struct ScreenState
{
    int width = 1080;
    int height = 1920;
    Resolution native{1080, 1920, 60};
    bool fullScreen = true;
    float dpi = 440.0f;
    Rect safeArea{0, 0, 1080, 1920};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};
ScreenState s_Screen;

void Raise(int w, int h)
{
    // A std::exception from a listener ends here as a log line, so the setter that called Raise
    // still returns normally.
    try
    {
        Screen::resolutionChanged.Invoke(w, h);
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("Exception in a screen resolution listener: ") + e.what());
    }
}
} // namespace

int Screen::GetWidth() { return s_Screen.width; }
int Screen::GetHeight() { return s_Screen.height; }
Resolution Screen::GetCurrentResolution() { return s_Screen.native; }
bool Screen::IsFullScreen() { return s_Screen.fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen)
{
    if (width < 1 || height < 1)
    {
        Log::Error("Screen resolution " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    // Stored before the size test, so a call that changes only the flag still takes effect,
    // without an event.
    s_Screen.fullScreen = fullScreen;
    if (width == s_Screen.width && height == s_Screen.height)
        return;
    // The ratios need the old size, so they come before it is overwritten. From 1080x1920 to
    // 540x960 both are 0.5, and a safe area at y 100 becomes y 50.
    float sx = static_cast<float>(width) / s_Screen.width, sy = static_cast<float>(height) / s_Screen.height;
    Rect& a = s_Screen.safeArea;
    a = Rect(a.x * sx, a.y * sy, a.width * sx, a.height * sy);
    s_Screen.width = width;
    s_Screen.height = height;
    Raise(width, height);
}

float Screen::GetDpi() { return s_Screen.dpi; }
// Zero, negative and NaN values fail the comparison and keep the old dpi.
void Screen::SetDpi(float dpi) { s_Screen.dpi = dpi > 0.0f ? dpi : s_Screen.dpi; }
Rect Screen::GetSafeArea() { return s_Screen.safeArea; }
void Screen::SetSafeArea(Rect area) { s_Screen.safeArea = area; }
ScreenOrientation Screen::GetOrientation() { return s_Screen.orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { s_Screen.orientation = orientation; }

void Screen::SetNative(int width, int height)
{
    if (width < 1 || height < 1)
    {
        Log::Error("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    // Compared with the render size, not the native one: after a SetResolution to 540x960,
    // SetNative(1080, 1920) raises the event even if the native size was already that.
    bool changed = width != s_Screen.width || height != s_Screen.height;
    s_Screen.native = Resolution{width, height, 60};
    s_Screen.width = width;
    s_Screen.height = height;
    s_Screen.safeArea = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    s_Screen.orientation = width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    if (changed)
        Raise(width, height);
}

void Screen::Reset() { s_Screen = ScreenState(); }

} // namespace Engine
