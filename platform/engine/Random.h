#pragma once
// The engine's seeded random source (xoshiro128**). The same seed gives the same sequence on
// every machine. Seeded from the clock at start-up unless InitState is called.

#include <cstdint>

namespace Engine
{

class Random
{
public:
    static void InitState(int32_t seed);
    // [0, 1).
    static float Value();
    // [min, max) for integers; min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    // [min, max] for floats (both ends reachable).
    static float Range(float min, float max);

    struct State
    {
        uint32_t s[4];
    };
    static State GetState();
    static void SetState(const State& state);
    static uint32_t NextUInt();
};

} // namespace Engine
