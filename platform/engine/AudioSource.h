#pragma once
// A sound channel on an object: the clip it holds, how it plays (volume, loop, mute, spatial
// blend, maximum distance, bus, priority) and where playback stands. It plays as a voice of the
// shared mixer, heard when an output is attached; with or without one, a playing channel's
// time advances by the real frame time (audio goes on while the game's time scale is 0, as on
// a phone) and a clip that does not loop stops at its length. A positional channel (spatial
// blend above 0) follows its object's position against the engine's listener, fading out
// linearly towards the maximum distance. One-shots overlap the channel's clip and each other
// and end with Stop.

#include "platform/audio/mix/Mixer.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <array>
#include <cstdint>

namespace Engine
{

class AudioSource : public Component
{
    ENGINE_TYPE(AudioSource, Component, "AudioSource")

public:
    AudioSource();

    // Null once the clip is destroyed.
    AudioClip* GetClip() const { return m_Clip.Get(); }
    // A new clip stops the channel (its time goes back to 0); the same clip changes nothing.
    void SetClip(AudioClip* clip);

    // 0 to 1; values outside are clamped, NaN is taken as 0 (silence, never a loud surprise).
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    // 0 flat (2D) to 1 fully positional; clamped, NaN taken as 0.
    float GetSpatialBlend() const { return m_SpatialBlend; }
    void SetSpatialBlend(float blend);
    // Distance at which a positional sound has faded out; negative or NaN refused (kept).
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);

    // Plays the clip from the start (from where it stands when paused); nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever plays, at volume × `volumeScale` (clamped to 0..1).
    // Nothing for a null clip.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    // The mixer's bus it plays on (effects of the clip manager unless set) and its priority
    // against other voices when the mixer is full (higher wins).
    Audio::Bus GetBus() const { return m_Bus; }
    void SetBus(Audio::Bus bus) { m_Bus = bus; }
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    // Where the engine's positional sounds are heard from.
    static void SetListener(Audio::Vec3 position, Audio::Vec3 forward);

    // The channel's clip is playing (not paused, not stopped) and the clip still exists.
    bool IsPlaying() const;
    bool IsPaused() const { return m_Playing && m_Paused; }
    // Seconds into the clip.
    float GetTime() const { return static_cast<float>(m_Time); }
    void SetTime(float seconds);

    // One-shots since the last Stop, and every one ever started (for tests and diagnostics).
    int32_t GetOneShotCount() const { return m_OneShots; }
    int64_t GetOneShotsStarted() const { return m_OneShotsStarted; }
    AudioClip* GetLastOneShotClip() const { return m_LastOneShot.Get(); }
    float GetLastOneShotVolume() const { return m_LastOneShotVolume; }
    // How often Play started the channel's clip (for tests and diagnostics).
    int64_t GetPlayCount() const { return m_PlayCount; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static constexpr uint8_t kMixerOwner = 2;
    static constexpr size_t kOneShotVoices = 8;
    Audio::VoiceSettings Settings(float volume, bool loop) const;
    void StopVoices();

    Ref<AudioClip> m_Clip;
    float m_Volume = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    float m_SpatialBlend = 0.0f;
    float m_MaxDistance = 500.0f;
    bool m_Playing = false;
    bool m_Paused = false;
    double m_Time = 0.0;
    int32_t m_OneShots = 0;
    int64_t m_OneShotsStarted = 0;
    Ref<AudioClip> m_LastOneShot;
    float m_LastOneShotVolume = 0.0f;
    int64_t m_PlayCount = 0;
    Audio::Bus m_Bus = Audio::Bus::ClipSound;
    int m_Priority = 0;
    uint32_t m_Voice = 0;
    // The latest one-shots still to be stopped with the channel; older ones play out.
    std::array<uint32_t, kOneShotVoices> m_OneShotVoices{};
    size_t m_NextOneShot = 0;
};

} // namespace Engine
