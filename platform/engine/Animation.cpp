/*
 * Plays one clip on the component's scene object by advancing a time and sampling the clip's
 * curves there. SetClip copies the clip's name, length and looping into the component; Play,
 * SetTime and Update then work from those copies and hand the time to Sample. The clip name
 * decides whether there is anything to play, so playback state runs even without a clip asset.
 */
#include "platform/engine/Animation.h"

#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Animation)

namespace
{
// Initialised at program start for its side effect: it registers the stored fields that can be set
// on this component from text.
[[maybe_unused]] const bool s_Fields = [] {
    StoredFields::Register(Animation::StaticType(), "clip",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               Asset* clip = nullptr;
                               if (!StoredFields::ParseAsset(value, AnimationClip::StaticType(), clip, error))
                                   return false;
                               static_cast<Animation&>(c).SetClip(static_cast<AnimationClip*>(clip));
                               return true;
                           });
    StoredFields::Register(Animation::StaticType(), "playAutomatically",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               bool b;
                               if (value.size() != 1 || !StoredFields::ParseBool(value[0], b))
                               {
                                   error = "expected true or false";
                                   return false;
                               }
                               static_cast<Animation&>(c).SetPlayAutomatically(b);
                               return true;
                           });
    return true;
}();
} // namespace

// Null drops only the asset; the name, length and loop flag stay, and Play still succeeds.
void Animation::SetClip(AnimationClip* clip)
{
    m_ClipAsset = clip;
    if (!clip)
        return;
    m_Clip = clip->GetName().empty() ? std::string("clip") : clip->GetName();
    m_Length = clip->GetLength();
    m_Loop = clip->IsLooping();
}

void Animation::Sample(float seconds)
{
    if (AnimationClip* clip = m_ClipAsset.Get(); clip && GetSceneObject())
        clip->SampleAnimation(*GetSceneObject(), clip->WrapTime(seconds));
}

void Animation::SetClipLength(float seconds)
{
    // The floor keeps Period above zero, as std::fmod needs; NaN and infinity also end up here.
    m_Length = std::isfinite(seconds) && seconds > 0.001f ? seconds : 0.001f;
}

bool Animation::Play()
{
    if (m_Clip.empty())
        return false;
    m_Playing = true;
    m_Time = 0;
    Sample(0);
    return true;
}

void Animation::Stop()
{
    // Nothing is sampled, so the object keeps the pose it had.
    m_Playing = false;
    m_Time = 0;
}

void Animation::Start()
{
    if (m_PlayAutomatically)
        Play();
}

// A ping-pong clip turns at its end: its own wrap reads the time over two lengths.
double Animation::Period() const
{
    AnimationClip* clip = m_ClipAsset.Get();
    return m_Loop && clip && clip->GetWrapMode() == AnimationClip::WrapMode::PingPong ? 2.0 * m_Length : m_Length;
}

void Animation::SetTime(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    double period = Period();
    // For a length of 2 and a time of 7, a plain loop lands on 1, a ping-pong clip (period 4) on
    // 3, and a clip that plays once on 2.
    m_Time = m_Loop ? std::fmod(double(seconds), period) : std::min(double(seconds), period);
    Sample(float(m_Time));
}

// Negative speeds become 0, so playback cannot run backwards; Update has no handling for times
// below zero.
void Animation::SetSpeed(float speed) { m_Speed = std::isfinite(speed) && speed > 0 ? speed : 0.0f; }

void Animation::Update()
{
    if (!m_Playing)
        return;
    m_Time += double(Time::GetDeltaTime()) * m_Speed;
    if (m_Time < m_Length)
    {
        Sample(float(m_Time));
        return;
    }
    if (m_Loop)
    {
        // The overshoot is kept: 2.1 in a looping clip of length 2 becomes 0.1. For ping-pong the
        // time stays 2.1, and the clip's WrapTime, called in Sample, handles the way back.
        m_Time = std::fmod(m_Time, Period());
        Sample(float(m_Time));
        return;
    }
    // Once: the last values stay, the time goes back to the start.
    Sample(m_Length);
    m_Playing = false;
    m_Time = m_Length;
}

} // namespace Engine
