/*
 * Builds style records; the forms that take a colour also set overrideColor, without which the
 * given colour would not count, and the three-flag form leaves it false.
 */
#include "orvia/ui/views/UIStyle.h"

namespace Orvia
{

UIStyle UIStyle::Get(Engine::Color maskColor)
{
    UIStyle s;
    s.overrideColor = true;
    s.maskColor = maskColor;
    return s;
}

UIStyle UIStyle::Get(bool popup, bool topmost, bool overlapped)
{
    UIStyle s;
    s.popup = popup;
    s.topmost = topmost;
    s.overlapped = overlapped;
    return s;
}

UIStyle UIStyle::Get(bool popup, bool topmost, bool overlapped, Engine::Color maskColor)
{
    UIStyle s = Get(popup, topmost, overlapped);
    s.overrideColor = true;
    s.maskColor = maskColor;
    return s;
}

} // namespace Orvia
