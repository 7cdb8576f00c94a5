/*
 * Tracks a state hash and a normalised time per layer. Play sets both, and Update advances the
 * layers whose state is not 0, the value for an empty layer. Time is not wrapped, so it goes on
 * counting passes beyond 1, and backwards at a negative speed.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/Time.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(Animator)

int32_t Animator::StringToHash(std::string_view name)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return int32_t(h);
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime)
{
    if (layer < 0)
        layer = 0;
    if (layer >= int(m_Layers.size()))
        return;
    Layer& l = m_Layers[size_t(layer)];
    // The old state must be compared before it is overwritten below, or a change of state would
    // keep the previous state's time.
    if (std::isfinite(normalizedTime))
        l.time = normalizedTime;
    else if (l.state != stateHash)
        l.time = 0;
    l.state = stateHash;
}

void Animator::SetStateLength(int32_t stateHash, float seconds)
{
    m_Lengths[stateHash] = std::isfinite(seconds) && seconds > 0.001f ? seconds : 0.001f;
}

void Animator::SetLayerCount(int count) { m_Layers.resize(size_t(std::clamp(count, 1, 64))); }

int32_t Animator::GetCurrentStateHash(int layer) const
{
    return layer >= 0 && layer < int(m_Layers.size()) ? m_Layers[size_t(layer)].state : 0;
}

float Animator::GetNormalizedTime(int layer) const
{
    return layer >= 0 && layer < int(m_Layers.size()) ? float(m_Layers[size_t(layer)].time) : 0.0f;
}

void Animator::Update()
{
    double dt = double(Time::GetDeltaTime()) * m_Speed;
    for (Layer& l : m_Layers)
    {
        if (l.state == 0)
            continue;
        auto it = m_Lengths.find(l.state);
        // A 2 s state at speed 1 gains 0.25 in a 0.5 s frame.
        l.time += dt / (it == m_Lengths.end() ? 1.0 : double(it->second));
    }
}

} // namespace Engine
