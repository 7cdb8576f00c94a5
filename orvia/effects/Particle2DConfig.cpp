/*
 * Finds the colour for a moment of a particle's life by walking the sorted keys.
 */
#include "orvia/effects/Particle2DConfig.h"

namespace Orvia
{

Engine::Color Particle2DConfig::ColorGradient::Evaluate(float t) const
{
    if (keys.empty())
        return Engine::Color::White();
    if (!(t > keys.front().time)) // also NaN
        return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
    {
        const Key& hi = keys[i];
        if (t <= hi.time)
        {
            const Key& lo = keys[i - 1];
            float span = hi.time - lo.time;
            // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25, a quarter towards hi.
            float f = span > 0.0f ? (t - lo.time) / span : 1.0f;
            return Engine::Color::LerpUnclamped(lo.color, hi.color, f);
        }
    }
    return keys.back().color;
}

} // namespace Orvia
