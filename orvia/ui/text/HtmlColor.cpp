/*
 * Turns a colour written as text into an engine colour. A leading '#' selects hex digits; any
 * other text must match an entry of the name table exactly. The result is written only once the
 * whole text is accepted, so a caller's preset colour survives a failure.
 */
#include "orvia/ui/text/HtmlColor.h"

#include "platform/base/Hex.h"
#include "platform/engine/Color32.h"

#include <array>
#include <cstdint>
#include <utility>

namespace Orvia
{

namespace
{

// Names and their 0xRRGGBB values; the same colours the canvas text draws for its colour tag.
constexpr std::array<std::pair<std::string_view, uint32_t>, 23> kNames = {{
    {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},      {"white", 0xffffff},   {"yellow", 0xffff00},
}};

} // namespace

bool HtmlColor::TryParse(std::string_view text, Engine::Color& out)
{
    if (text.empty())
        return false;
    if (text[0] != '#')
    {
        for (const auto& [name, rgb] : kNames)
        {
            // The comparison is case-sensitive: "red" matches, "Red" runs through the table and
            // fails.
            if (name != text)
                continue;
            out = Engine::Color32(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
            return true;
        }
        return false;
    }
    std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    // Short forms repeat each digit (#f80 is #ff8800).
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 255, so forms with three channels come out opaque.
    uint8_t value[4] = {0, 0, 0, 255};
    for (size_t c = 0; c < channels; ++c)
    {
        // Digit's negative result marks a character that is not hex. In "#f80" the 8 serves as
        // both halves, 8 * 16 + 8 = 136, the same as "88" in the long form.
        int hi = Base::Hex::Digit(digits[shortForm ? c : 2 * c]);
        int lo = shortForm ? hi : Base::Hex::Digit(digits[2 * c + 1]);
        if (hi < 0 || lo < 0)
            return false;
        value[c] = uint8_t(hi * 16 + lo);
    }
    out = Engine::Color32(value[0], value[1], value[2], value[3]);
    return true;
}

} // namespace Orvia
