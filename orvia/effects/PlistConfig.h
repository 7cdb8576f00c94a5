#pragma once
// Reads an emitter description in the XML property-list form: a "plist/dict" of <key> elements,
// each followed by its value element. Keys match in any case; angles in degrees become radians
// with the emitter's sign conventions.

#include "orvia/effects/Particle2DConfig.h"

#include <string_view>

namespace Orvia
{

class PlistConfig
{
public:
    // A new record with every known key applied in document order (a later one wins). Values
    // of other keys (texture names, image data, <true/> and <false/>) are skipped unread.
    // Throws ParticleConfigError for malformed XML, a missing plist/dict, or a known key whose
    // next sibling is not an element or whose value is not a number.
    static Particle2DConfig ParsePlistConfig(std::string_view text);
};

} // namespace Orvia
