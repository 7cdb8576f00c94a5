/*
 * Maps blend modes to and from text names through one table, and reduces pairs of blend factors to
 * a mode by a chain of tests. An unknown name is reported to the caller, while an unlisted mode or
 * factor pair falls back to alpha.
 */
#include "platform/engine/render/BlendMode.h"

namespace Engine
{

namespace
{
struct Named
{
    const char* name;
    BlendMode mode;
};
constexpr Named kNames[] = {{"alpha", BlendMode::Alpha},
                            {"premultiplied", BlendMode::Premultiplied},
                            {"additive", BlendMode::Additive},
                            {"multiply", BlendMode::Multiply},
                            {"screen", BlendMode::Screen}};

// The factor numbers as saved by particle designers.
enum Factor
{
    Zero = 0,
    One = 1,
    SrcColor = 0x300,
    OneMinusSrcColor = 0x301,
    SrcAlpha = 0x302,
    OneMinusSrcAlpha = 0x303,
    DstAlpha = 0x304,
    OneMinusDstAlpha = 0x305,
    DstColor = 0x306,
    OneMinusDstColor = 0x307,
};
} // namespace

// The match is exact and case-sensitive; on failure `out` keeps the value it had.
bool ParseBlendMode(std::string_view name, BlendMode& out)
{
    for (const Named& n : kNames)
        if (name == n.name)
        {
            out = n.mode;
            return true;
        }
    return false;
}

const char* BlendModeName(BlendMode mode)
{
    for (const Named& n : kNames)
        if (n.mode == mode)
            return n.name;
    return "alpha";
}

BlendMode BlendModeForFactors(int source, int destination)
{
    if (destination == One && (source == SrcAlpha || source == One))
        return BlendMode::Additive;
    if (destination == OneMinusSrcAlpha && source == One)
        return BlendMode::Premultiplied;
    // Both pairs come to s * d.
    if ((source == DstColor && destination == Zero) || (source == Zero && destination == SrcColor))
        return BlendMode::Multiply;
    // Both pairs come to s + d - s * d, which is 1 - (1 - s)(1 - d) multiplied out.
    if ((source == One && destination == OneMinusSrcColor) || (source == OneMinusDstColor && destination == One))
        return BlendMode::Screen;
    return BlendMode::Alpha;
}

} // namespace Engine
