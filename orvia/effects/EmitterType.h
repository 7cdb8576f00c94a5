#pragma once
// The two ways a 2D emitter moves its particles. Stored in descriptions as an integer; values
// other than these two are kept as they are and move like GRAVITY.

#include <cstdint>

namespace Orvia
{

enum class EmitterType : int32_t
{
    GRAVITY = 0, // start velocity, gravity, radial and tangential acceleration
    RADIAL = 1,  // circling the emitter between a start and an end radius
};

} // namespace Orvia
