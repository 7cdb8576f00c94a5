#pragma once
// The easing curves: each maps a time fraction 0..1 to a value fraction (0 at 0 and 1 at 1,
// except where an ease deliberately overshoots or a flash ends on its start value).
//
// Parameters: Back uses the overshoot (default 1.70158); Elastic the amplitude (default 1, values
// below 1 count as 1) and the period (default 0.3, 0.45 for ElasticInOut); the Flash family uses
// the overshoot as the number of flashes (rounded, at least 1, default 3): the value runs from the
// start to the end and back that many times, so an odd count ends on the end value and an even
// count on the start value. Every other ease ignores both parameters.

#include "platform/tween/TweenEnums.h"

#include <limits>

namespace TweenEngine
{

class Easing
{
public:
    // What a tween passes when no parameter was set: each ease then uses its own default.
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    static constexpr float kDefaultOvershoot = 1.70158f;
    static constexpr int kDefaultFlashes = 3;

    // t is clamped to 0..1.
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude = kUnset, float period = kUnset);

    static bool IsValid(int ease) { return ease >= kFirstEase && ease <= kLastEase; }
    // The ease with that number; std::invalid_argument "unknown ease N" otherwise.
    static Ease FromInt(int ease);
    static const char* Name(Ease ease);
};

} // namespace TweenEngine
