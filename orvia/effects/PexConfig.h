#pragma once
// Reads an emitter description in the XML form whose root is "particleEmitterConfig" (names
// match in any case). Angles in degrees become radians with the emitter's sign conventions.

#include "orvia/effects/Particle2DConfig.h"

#include <string_view>

namespace Orvia
{

class PexConfig
{
public:
    // A new record with every named element applied in document order (a later one wins).
    // Throws ParticleConfigError for malformed XML, a missing emitter element, or a missing or
    // non-numeric attribute of a known element; unknown elements are ignored.
    static Particle2DConfig ParsePexConfig(std::string_view text);
};

} // namespace Orvia
