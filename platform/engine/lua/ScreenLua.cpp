// Script name "Engine.Screen": the render size, the display's own resolution (a table with
// width, height and refreshRate), full screen, dpi, safe area and orientation; and
// "Engine.ScreenOrientation" and "Engine.KeyCode" as enum tables.

#include "platform/engine/KeyCode.h"
#include "platform/engine/Screen.h"
#include "platform/lua/LuaRegistry.h"

#include <tuple>

namespace Engine
{
namespace
{

// Exposes the display to scripts as static members, along with name tables for orientations and
// keys. Single values are properties, while results with several parts come from functions that
// pack them into tuples, where position alone tells the parts apart.
LUABIND_REGISTER(RegisterScreen)
{
    // width, height and fullScreen have no setters; a script changes them together through
    // SetResolution.
    r.Class<Screen>("Engine.Screen")
        .StaticProperty("width", [] { return Screen::GetWidth(); })
        .StaticProperty("height", [] { return Screen::GetHeight(); })
        .StaticProperty("fullScreen", [] { return Screen::IsFullScreen(); })
        .StaticProperty("dpi", [] { return Screen::GetDpi(); })
        .StaticProperty("orientation", [] { return static_cast<int>(Screen::GetOrientation()); })
        .Static("GetCurrentResolution",
                [] {
                    Resolution res = Screen::GetCurrentResolution();
                    // The order is part of the script interface: a 1920 by 1080 display at 60
                    // gives (1920, 1080, 60).
                    return std::make_tuple(res.width, res.height, res.refreshRate);
                })
        .Static("GetSafeArea",
                [] {
                    Rect area = Screen::GetSafeArea();
                    // The last two values are sizes, not the far corner: x 10 with width 300 puts
                    // the opposite edge at 310.
                    return std::make_tuple(area.x, area.y, area.width, area.height);
                })
        .Static("SetResolution",
                [](int width, int height, bool fullScreen) { Screen::SetResolution(width, height, fullScreen); });

    // These numbers are written out, while the orientation property casts the C++ enum, so the two
    // must be kept in step by hand.
    r.Enum<int>(
        "Engine.ScreenOrientation",
        {{"Portrait", 1}, {"PortraitUpsideDown", 2}, {"LandscapeLeft", 3}, {"LandscapeRight", 4}, {"AutoRotation", 5}});
    // Values are cast from KeyCode and follow it, but only the keys listed here have a name in
    // scripts.
    r.Enum<int>("Engine.KeyCode", {{"Backspace", int(KeyCode::Backspace)},
                                   {"Tab", int(KeyCode::Tab)},
                                   {"Return", int(KeyCode::Return)},
                                   {"Escape", int(KeyCode::Escape)},
                                   {"Space", int(KeyCode::Space)},
                                   {"UpArrow", int(KeyCode::UpArrow)},
                                   {"DownArrow", int(KeyCode::DownArrow)},
                                   {"RightArrow", int(KeyCode::RightArrow)},
                                   {"LeftArrow", int(KeyCode::LeftArrow)},
                                   {"Mouse0", int(KeyCode::Mouse0)}});
}

} // namespace
} // namespace Engine
