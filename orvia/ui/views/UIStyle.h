#pragma once
// How a view sits among the others on its root: a dialog (popup: the blocker click and the back
// key close it), drawn above the rest (topmost), floating without taking focus or mask from the
// views below (overlapped), and the colour of the mask shown below it (used only with
// overrideColor; otherwise the root's default colour replaces it when the view opens).
// A value record, copied everywhere. Script name "Orvia.UIStyle" with the three Get forms.

#include "platform/engine/Color.h"

namespace Orvia
{

struct UIStyle
{
    bool popup = false;
    bool topmost = false;
    bool overlapped = false;
    bool overrideColor = false;
    Engine::Color maskColor{0, 0, 0, 0};

    // popup, topmost, overlapped false; the mask colour used as given.
    static UIStyle Get(Engine::Color maskColor);
    // The root's default mask colour.
    static UIStyle Get(bool popup, bool topmost, bool overlapped);
    static UIStyle Get(bool popup, bool topmost, bool overlapped, Engine::Color maskColor);

    bool operator==(const UIStyle& o) const
    {
        return popup == o.popup && topmost == o.topmost && overlapped == o.overlapped &&
               overrideColor == o.overrideColor && maskColor.r == o.maskColor.r && maskColor.g == o.maskColor.g &&
               maskColor.b == o.maskColor.b && maskColor.a == o.maskColor.a;
    }
};

} // namespace Orvia
