/*
 * Draws of each kind come from one process-wide state that NextUInt steps, so mixing integer and
 * float draws moves them along the same sequence. Seeded stretches a 32-bit seed over that state,
 * from the clock at start-up and from the caller in InitState. Saving GetState and giving it back
 * to SetState replays the draws from that point.
 */
#include "platform/engine/Random.h"

#include <chrono>

namespace Engine
{

namespace
{
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

Random::State Seeded(uint32_t seed)
{
    // SplitMix32 spreads a small seed over the whole state (never all zero).
    Random::State st;
    for (uint32_t& word : st.s)
    {
        seed += 0x9e3779b9u;
        uint32_t z = seed;
        z = (z ^ (z >> 16)) * 0x85ebca6bu;
        z = (z ^ (z >> 13)) * 0xc2b2ae35u;
        word = z ^ (z >> 16);
    }
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0)
        st.s[0] = 1;
    return st;
}

Random::State s_State = Seeded(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
} // namespace

void Random::InitState(int32_t seed) { s_State = Seeded(static_cast<uint32_t>(seed)); }

uint32_t Random::NextUInt()
{
    uint32_t* s = s_State.s;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// 24 bits fit a float exactly, so the largest result is 16777215/16777216, just under 1.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

int32_t Random::Range(int32_t min, int32_t max)
{
    // Nothing is drawn here, so an empty range leaves the sequence where it was.
    if (max <= min)
        return min;
    // Lemire's unbiased bounded draw over the span (fits in 32 bits unsigned).
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    uint64_t m = uint64_t(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span)
    {
        // This is 2^32 mod span, 6 for a span of 10; redrawing products whose low half is below it
        // leaves every offset equally likely.
        uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold)
        {
            m = uint64_t(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(min + static_cast<int64_t>(m >> 32));
}

float Random::Range(float min, float max)
{
    float t = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f); // both ends included
    return min + (max - min) * t;
}

Random::State Random::GetState() { return s_State; }
void Random::SetState(const State& state) { s_State = state; }

} // namespace Engine
