/*
 * Keeps a channel's playback as plain state: a playing and a paused flag, a clock in seconds and
 * one-shot counters. The stored fields are registered during static initialisation; they parse
 * strings and then go through the public setters, so stored values are clamped like values set
 * from code. Play, Pause, UnPause and Stop change only this state, and Update moves the clock
 * while IsPlaying holds.
 */
#include "platform/engine/AudioSource.h"

#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(AudioSource)

namespace
{
float Clamp01(float value)
{
    // NaN is tested first because std::clamp would hand it back: its comparisons with NaN are all
    // false.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Turns a setter's false into the error text. The lambda keeps only the pointer `expected`, so
// pass a string literal.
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
        // Written as !(f >= 0) so that NaN is refused too. SetMaxDistance would silently keep the
        // old distance; checking here reports an error instead.
        if (v.size() != 1 || !StoredFields::ParseFloat(v[0], f) || !(f >= 0.0f))
            return false;
        s.SetMaxDistance(f);
        return true;
    });
    Field("loop", "expected true or false", [](AudioSource& s, const std::vector<std::string>& v) {
        return SetBool(v, [&](bool b) { s.SetLoop(b); });
    });
    Field("mute", "expected true or false", [](AudioSource& s, const std::vector<std::string>& v) {
        return SetBool(v, [&](bool b) { s.SetMute(b); });
    });
    return true;
}();
} // namespace

AudioSource::AudioSource()
{
    (void)s_Fields;
}

void AudioSource::SetClip(AudioClip* clip)
{
    if (clip == m_Clip.Get())
        return;
    // Stopping also drops the one-shot count, not just the old clip's time.
    Stop();
    m_Clip = clip;
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = Clamp01(volume);
}

void AudioSource::SetSpatialBlend(float blend)
{
    m_SpatialBlend = Clamp01(blend);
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
    // Only a paused channel keeps its time: paused at 3.2 s it goes on from 3.2, but Play on a
    // channel already running restarts it at 0.
    if (!(m_Playing && m_Paused))
        m_Time = 0.0;
    m_Playing = true;
    m_Paused = false;
    ++m_PlayCount;
}

void AudioSource::Stop()
{
    m_Playing = false;
    m_Paused = false;
    m_Time = 0.0;
    // The running count only; m_OneShotsStarted and m_PlayCount keep their totals.
    m_OneShots = 0;
}

void AudioSource::Pause()
{
    if (m_Playing)
        m_Paused = true;
}

void AudioSource::UnPause()
{
    m_Paused = false;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    if (!clip)
        return;
    ++m_OneShots;
    ++m_OneShotsStarted;
    m_LastOneShot = clip;
    // The scale is clamped before the product: volume 0.5 with scale 3 gives 0.5 * 1 = 0.5, so a
    // one-shot is never louder than its channel.
    m_LastOneShotVolume = Clamp01(m_Volume * Clamp01(volumeScale));
}

bool AudioSource::IsPlaying() const
{
    // The clip is tested as well because m_Playing stays set when the clip is destroyed.
    return m_Playing && !m_Paused && m_Clip;
}

void AudioSource::SetTime(float seconds)
{
    m_Time = std::isnan(seconds) || seconds < 0.0f ? 0.0 : seconds;
}

void AudioSource::Update()
{
    if (!IsPlaying())
        return;
    m_Time += Time::GetUnscaledDeltaTime();
}

} // namespace Engine
