#pragma once
// The engine's state-machine animator as effects drive it: states named by a 32-bit hash of their
// name (StringToHash), played on a layer from a normalised time, advanced by the frame time times
// the playback speed over each state's length. A state with a clip (SetStateClip) takes the
// clip's length and shows the clip's curves on the animator's object every frame (a looping clip
// repeats, another holds its last values); a state without one keeps its playback state only.

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine
{

class Animator : public Component
{
    ENGINE_TYPE(Animator, Component, "Animator")

public:
    // FNV-1a over the name's bytes: the same name always gives the same number.
    static int32_t StringToHash(std::string_view name);

    // Layer -1 means the default layer (0); a non-finite time keeps the state's current time
    // when it is already playing, else starts it at 0.
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    // Every layer stops its state (the objects keep what they show); Play starts one again.
    void Stop();
    // Whether a layer has a state (a speed of 0 holds it there, still playing).
    bool IsPlaying() const;
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = std::isfinite(speed) ? speed : 0.0f; }
    // Seconds one pass of a state takes (default 1).
    void SetStateLength(int32_t stateHash, float seconds);
    // The clip a state plays (null: none); its length becomes the state's.
    void SetStateClip(std::string_view stateName, AnimationClip* clip);
    AnimationClip* GetStateClip(int32_t stateHash) const;
    // The state played when the animator starts, unless one was played before (0: none).
    void SetDefaultState(std::string_view stateName)
    {
        m_DefaultState = stateName.empty() ? 0 : StringToHash(stateName);
    }
    int GetLayerCount() const { return int(m_Layers.size()); }
    void SetLayerCount(int count);
    // The state playing on a layer (0 before any Play) and its normalised time (1 = one pass).
    int32_t GetCurrentStateHash(int layer = 0) const;
    float GetNormalizedTime(int layer = 0) const;

protected:
    void Start() override;
    void Update() override;

private:
    struct Layer
    {
        int32_t state = 0;
        double time = 0;
    };
    std::vector<Layer> m_Layers = std::vector<Layer>(1);
    std::unordered_map<int32_t, float> m_Lengths;
    std::unordered_map<int32_t, Ref<AnimationClip>> m_Clips;
    int32_t m_DefaultState = 0;
    float m_Speed = 1.0f;
};

} // namespace Engine
