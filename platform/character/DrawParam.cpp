/*
 * Stores a tint one component at a time, so a non-finite component keeps its former value while
 * the others still change.
 */
#include "platform/character/DrawParam.h"

#include <algorithm>
#include <cmath>

namespace CharSdk
{

namespace
{
void Put(float& slot, float v)
{
    if (std::isfinite(v))
        slot = std::clamp(v, 0.0f, 1.0f);
}
} // namespace

void DrawParam::SetBaseColor(float a, float r, float g, float b)
{
    Put(m_BaseColor.a, a);
    Put(m_BaseColor.r, r);
    Put(m_BaseColor.g, g);
    Put(m_BaseColor.b, b);
}

} // namespace CharSdk
