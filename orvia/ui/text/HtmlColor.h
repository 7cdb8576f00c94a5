#pragma once
// Colours written as in HTML and in the engine's rich-text colour tag: "#RGB", "#RGBA",
// "#RRGGBB", "#RRGGBBAA" (hex digits in either case) or one of the colour names below, in
// lower case. Underline colours in rich text use it.
//
//   aqua black blue brown cyan darkblue fuchsia green grey gray lightblue lime magenta maroon
//   navy olive orange purple red silver teal white yellow

#include "platform/engine/Color.h"

#include <string_view>

namespace Orvia
{

class HtmlColor
{
public:
    // False, leaving `out` alone, for anything else (an empty text included).
    static bool TryParse(std::string_view text, Engine::Color& out);
};

} // namespace Orvia
