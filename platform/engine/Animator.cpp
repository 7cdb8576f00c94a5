/*
 * Plays states on numbered layers and shows their clips on the component's object. Stored fields
 * registered during static initialisation feed the clips, default state and speed through the
 * public setters. Start plays the default state if layer 0 is idle, and each Update then advances
 * the busy layers and samples their clips. A state hash of 0 marks an idle layer; clips and
 * lengths sit in separate maps keyed by hash, so a state can have a length without a clip.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(Animator)

namespace
{
// "states NAME &CLIP [NAME &CLIP]...", "defaultState NAME", "speed N".
[[maybe_unused]] const bool s_Fields = [] {
    StoredFields::Register(
        Animator::StaticType(), "states", [](Component& c, const std::vector<std::string>& value, std::string& error) {
            if (value.empty() || value.size() % 2 != 0)
            {
                error = "expected pairs of a state name and a clip (&PATH)";
                return false;
            }
            for (size_t i = 0; i < value.size(); i += 2)
            {
                Asset* clip = nullptr;
                // Pairs are applied as they are read, so the ones before a bad pair stay set when
                // this returns false.
                if (!StoredFields::ParseAsset({value[i + 1]}, AnimationClip::StaticType(), clip, error))
                    return false;
                static_cast<Animator&>(c).SetStateClip(value[i], static_cast<AnimationClip*>(clip));
            }
            return true;
        });
    StoredFields::Register(Animator::StaticType(), "defaultState",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               if (value.size() != 1)
                               {
                                   error = "expected a state name";
                                   return false;
                               }
                               static_cast<Animator&>(c).SetDefaultState(value[0]);
                               return true;
                           });
    StoredFields::Register(Animator::StaticType(), "speed",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               float f;
                               if (value.size() != 1 || !StoredFields::ParseFloat(value[0], f))
                               {
                                   error = "expected a number";
                                   return false;
                               }
                               static_cast<Animator&>(c).SetSpeed(f);
                               return true;
                           });
    return true;
}();
} // namespace

int32_t Animator::StringToHash(std::string_view name)
{
    // Unsigned arithmetic wraps by definition, and reading unsigned bytes gives the same hash
    // whether or not char is signed. An empty name hashes to this non-zero start value, which is
    // why SetDefaultState treats it apart.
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
    // A finite time applies even to the state already playing, so passing 0 rewinds it.
    if (std::isfinite(normalizedTime))
        l.time = normalizedTime;
    else if (l.state != stateHash)
        l.time = 0;
    l.state = stateHash;
}

void Animator::Stop()
{
    for (Layer& l : m_Layers)
        l = Layer{};
}

bool Animator::IsPlaying() const
{
    return std::any_of(m_Layers.begin(), m_Layers.end(), [](const Layer& l) { return l.state != 0; });
}

void Animator::SetStateLength(int32_t stateHash, float seconds)
{
    // Update divides by this length, so it is kept above zero.
    m_Lengths[stateHash] = std::isfinite(seconds) && seconds > 0.001f ? seconds : 0.001f;
}

void Animator::SetStateClip(std::string_view stateName, AnimationClip* clip)
{
    int32_t hash = StringToHash(stateName);
    if (!clip)
    {
        // Only the clip is removed; the state's length stays as it was.
        m_Clips.erase(hash);
        return;
    }
    m_Clips[hash] = clip;
    // The length is copied, so a later change of the clip's length reaches the state only through
    // another call.
    SetStateLength(hash, clip->GetLength());
}

AnimationClip* Animator::GetStateClip(int32_t stateHash) const
{
    auto it = m_Clips.find(stateHash);
    return it == m_Clips.end() ? nullptr : it->second.Get();
}

void Animator::Start()
{
    // Layer 0 exists because SetLayerCount keeps at least one layer.
    if (m_DefaultState != 0 && m_Layers[0].state == 0)
        Play(m_DefaultState, 0, 0);
}

// Shrinking drops the states of the removed layers; new layers start idle.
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
        double length = it == m_Lengths.end() ? 1.0 : double(it->second);
        // Time counts passes, not seconds: at speed 1, a frame of 0.03 s over a length of 1.5 s
        // adds 0.02. A negative speed runs it backwards.
        l.time += dt / length;
        // Multiplying by the length gives seconds again: 2.5 passes of a 1.5 s Loop clip are 3.75
        // s, which WrapTime folds to 0.75. Layers are sampled in index order, so a higher one
        // overwrites a property it shares with a lower one.
        if (AnimationClip* clip = GetStateClip(l.state); clip && GetSceneObject())
            clip->SampleAnimation(*GetSceneObject(), clip->WrapTime(l.time * length));
    }
}

} // namespace Engine
