/*
 * Keeps a channel's playback state and mirrors it onto voices of the shared mixer. Play and
 * PlayOneShot start voices from a Settings snapshot, and setters such as SetVolume also pass
 * changes to the running voice. Update sends the object's position and advances a separate clock,
 * which decides when the clip ends. Stored fields are registered at start-up and go through the
 * same setters.
 */
#include "platform/engine/AudioSource.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(AudioSource)

namespace
{
Audio::Mixer& Mix() { return Audio::Mixer::Get(); }

// NaN is caught first because std::clamp would hand it back unchanged.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Adapts a yes/no setter to the registry's callback. `expected` is captured as a bare pointer, so
// it must outlive the registration, as the string literals passed below do.
template <class F> void Field(const char* name, const char* expected, F set)
{
    StoredFields::Register(AudioSource::StaticType(), name,
                           [set, expected](Component& c, const std::vector<std::string>& value, std::string& error) {
                               if (set(static_cast<AudioSource&>(c), value))
                                   return true;
                               error = expected;
                               return false;
                           });
}

// Takes exactly one value; on a wrong count or a parse failure `set` is not called.
template <class Setter> bool SetFloat(const std::vector<std::string>& value, Setter set)
{
    float f = 0.0f;
    if (value.size() != 1 || !StoredFields::ParseFloat(value[0], f))
        return false;
    set(f);
    return true;
}

template <class Setter> bool SetBool(const std::vector<std::string>& value, Setter set)
{
    bool b = false;
    if (value.size() != 1 || !StoredFields::ParseBool(value[0], b))
        return false;
    set(b);
    return true;
}

const bool s_Fields = [] {
    StoredFields::Register(AudioSource::StaticType(), "clip",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               Asset* asset = nullptr;
                               if (!StoredFields::ParseAsset(value, AudioClip::StaticType(), asset, error))
                                   return false;
                               static_cast<AudioSource&>(c).SetClip(static_cast<AudioClip*>(asset));
                               return true;
                           });
    Field("volume", "expected one number", [](AudioSource& s, const std::vector<std::string>& v) {
        return SetFloat(v, [&](float f) { s.SetVolume(f); });
    });
    Field("spatialBlend", "expected one number", [](AudioSource& s, const std::vector<std::string>& v) {
        return SetFloat(v, [&](float f) { s.SetSpatialBlend(f); });
    });
    Field("maxDistance", "expected one number, 0 or more", [](AudioSource& s, const std::vector<std::string>& v) {
        float f = 0.0f;
        // Written as !(f >= 0) so that NaN is reported too; SetMaxDistance would drop it silently.
        if (v.size() != 1 || !StoredFields::ParseFloat(v[0], f) || !(f >= 0.0f))
            return false;
        s.SetMaxDistance(f);
        return true;
    });
    Field("loop", "expected true or false",
          [](AudioSource& s, const std::vector<std::string>& v) { return SetBool(v, [&](bool b) { s.SetLoop(b); }); });
    Field("mute", "expected true or false",
          [](AudioSource& s, const std::vector<std::string>& v) { return SetBool(v, [&](bool b) { s.SetMute(b); }); });
    return true;
}();
} // namespace

AudioSource::AudioSource() { (void)s_Fields; }

void AudioSource::SetListener(Audio::Vec3 position, Audio::Vec3 forward) { Mix().SetListener(1, position, forward); }

Audio::VoiceSettings AudioSource::Settings(float volume, bool loop) const
{
    Audio::VoiceSettings v;
    v.volume = volume;
    v.loop = loop;
    v.muted = m_Mute;
    v.bus = m_Bus;
    v.priority = m_Priority;
    v.owner = kMixerOwner;
    v.listener = 1;
    v.rolloff = Audio::Rolloff::Linear;
    v.spatialBlend = m_SpatialBlend;
    v.maxDistance = m_MaxDistance;
    if (m_SpatialBlend > 0.0f)
    {
        Vector3 p = GetSceneObject()->GetTransform()->GetPosition();
        v.position = {p.x, p.y, p.z};
    }
    return v;
}

// Zeroing each handle keeps a later call from stopping the same voice again. Voices live in the
// shared mixer, so OnDestroy needs this to keep a looping one from outlasting the component.
void AudioSource::StopVoices()
{
    if (m_Voice)
        Mix().Stop(m_Voice);
    m_Voice = 0;
    for (uint32_t& voice : m_OneShotVoices)
    {
        if (voice)
            Mix().Stop(voice);
        voice = 0;
    }
}

void AudioSource::OnDestroy() { StopVoices(); }

void AudioSource::SetClip(AudioClip* clip)
{
    if (clip == m_Clip.Get())
        return;
    Stop();
    m_Clip = clip;
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = Clamp01(volume);
    // One-shots already playing keep the volume they started with, whereas SetMute reaches them
    // too.
    Mix().SetVolume(m_Voice, m_Volume);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    Mix().SetLoop(m_Voice, loop);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    Mix().SetMuted(m_Voice, mute);
    for (uint32_t voice : m_OneShotVoices)
        Mix().SetMuted(voice, mute);
}

void AudioSource::SetSpatialBlend(float blend)
{
    m_SpatialBlend = Clamp01(blend);
    // Sent at once because Update sends placement only while the blend is above 0; a change back
    // to 0 would otherwise not reach this voice.
    if (m_Voice)
        Mix().SetPlacement(m_Voice, m_SpatialBlend, Settings(m_Volume, m_Loop).position, m_MaxDistance);
}

void AudioSource::SetMaxDistance(float distance)
{
    if (distance >= 0.0f)
        m_MaxDistance = distance;
}

void AudioSource::Play()
{
    if (!m_Clip)
        return;
    bool resume = m_Playing && m_Paused;
    // A paused voice the mixer still has is simply released. Otherwise a new voice is started, and
    // m_Time goes back to 0 unless the channel was paused.
    if (resume && Mix().IsPlaying(m_Voice))
        Mix().SetPaused(m_Voice, false);
    else
    {
        m_Time = resume ? m_Time : 0.0;
        if (m_Voice)
            Mix().Stop(m_Voice);
        m_Voice = 0;
        if (auto sound = m_Clip->GetSound())
        {
            std::string error;
            m_Voice = Mix().Play(sound, Settings(m_Volume, m_Loop), &error);
            if (!error.empty())
                Log::Error("AudioSource: " + error);
        }
    }
    // Set even when no voice could be started, since the clock in Update runs without one.
    m_Playing = true;
    m_Paused = false;
    ++m_PlayCount;
}

void AudioSource::Stop()
{
    StopVoices();
    m_Playing = false;
    m_Paused = false;
    m_Time = 0.0;
    m_OneShots = 0;
}

void AudioSource::Pause()
{
    if (!m_Playing)
        return;
    m_Paused = true;
    Mix().SetPaused(m_Voice, true);
}

void AudioSource::UnPause()
{
    // m_Playing is left alone, so this does not start a stopped channel.
    m_Paused = false;
    Mix().SetPaused(m_Voice, false);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    if (!clip)
        return;
    ++m_OneShots;
    ++m_OneShotsStarted;
    m_LastOneShot = clip;
    // The scale is clamped before multiplying: at volume 0.5, a scale of 2 gives 0.5, not 1.
    m_LastOneShotVolume = Clamp01(m_Volume * Clamp01(volumeScale));
    if (auto sound = clip->GetSound())
    {
        // The slots form a ring of 8: the ninth one-shot overwrites the handle in slot 0, after
        // which StopVoices no longer reaches the first voice.
        uint32_t& slot = m_OneShotVoices[m_NextOneShot];
        m_NextOneShot = (m_NextOneShot + 1) % kOneShotVoices;
        slot = Mix().Play(sound, Settings(m_LastOneShotVolume, false));
    }
}

bool AudioSource::IsPlaying() const { return m_Playing && !m_Paused && m_Clip; }

void AudioSource::SetTime(float seconds) { m_Time = std::isnan(seconds) || seconds < 0.0f ? 0.0 : seconds; }

void AudioSource::Update()
{
    // Comes before the IsPlaying check because one-shots must follow the object even while the
    // channel's clip is paused or stopped.
    if (m_SpatialBlend > 0.0f)
    {
        Vector3 p = GetSceneObject()->GetTransform()->GetPosition();
        Mix().SetPlacement(m_Voice, m_SpatialBlend, {p.x, p.y, p.z}, m_MaxDistance);
        for (uint32_t voice : m_OneShotVoices)
            Mix().SetPlacement(voice, m_SpatialBlend, {p.x, p.y, p.z}, m_MaxDistance);
    }
    if (!IsPlaying())
        return;
    m_Time += Time::GetUnscaledDeltaTime();
    // The clip's own length ends it, heard or not, so timing does not depend on an output.
    double length = m_Clip->GetLength();
    // An unreadable clip has length 0, for which fmod would return NaN.
    if (length <= 0.0)
        return;
    // fmod keeps the overshoot: in a 2 s clip, 1.95 plus a 0.1 s frame wraps to 0.05. Without loop
    // the same frame ends the clip.
    if (m_Loop)
        m_Time = std::fmod(m_Time, length);
    else if (m_Time >= length)
    {
        if (m_Voice)
            Mix().Stop(m_Voice);
        m_Voice = 0;
        m_Playing = false;
        m_Time = 0.0;
    }
}

} // namespace Engine
