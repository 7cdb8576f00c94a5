#pragma once
// The one mixer every sound path plays through: 48 kHz stereo floats, pulled in blocks by the
// output (the audio device's thread, or the player's file writer in step with frames).
//
// A voice plays one Sound with a volume, a pitch (resampled by linear interpolation), a pan, an
// optional fade in, a loop, and optionally a place in space: its distance to a listener lowers
// it and its side pans it. Voices play on buses; a bus's volume and mute scale every voice on
// it and on the buses below it. Gains move linearly across a block, so no change of volume,
// pan or bus clicks. At most GetMaxVoices() voices play: a new one takes the place of the
// lowest priority one (the oldest among equals) when its priority is at least that; otherwise
// it is refused.
//
// Inactive (no output attached) the mixer starts no voice at all: nothing is mixed and nothing
// accumulates, and the callers' own timing goes on as before. All methods lock one mutex; Mix
// holds it for the block, and allocates nothing while voices play.

#include "platform/audio/mix/Sound.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Audio
{

constexpr int kMixRate = 48000;

// Master holds the sound player's buses, Clips the clip manager's.
enum class Bus : uint8_t
{
    Master,
    Music,
    Effects,
    Voice,
    Clips,
    ClipMusic,
    ClipSound,
    Count
};

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// How distance lowers a positional voice: Inverse is minDistance / distance, silent beyond
// maxDistance; Linear falls from full at the listener to silence at maxDistance.
enum class Rolloff : uint8_t
{
    Inverse,
    Linear
};

struct VoiceSettings
{
    float volume = 1.0f;
    float pitch = 1.0f; // 0.05 to 8
    float pan = 0.0f;   // -1 left to 1 right
    bool loop = false;
    bool muted = false;
    Bus bus = Bus::Effects;
    int priority = 0;
    float fadeInSeconds = 0.0f;
    // 0 flat, 1 fully placed by `position` against the listener `listener`.
    float spatialBlend = 0.0f;
    Vec3 position;
    Rolloff rolloff = Rolloff::Inverse;
    float minDistance = 1.0f;
    float maxDistance = 100.0f;
    int listener = 0;
    // Who started it (StopOwner, PauseOwner).
    uint8_t owner = 0;
};

class Mixer
{
public:
    static constexpr int kDefaultMaxVoices = 64;
    static constexpr int kListeners = 2;
    // Frames a streamed voice decodes ahead.
    static constexpr int kStreamFrames = 4096;
    // A stop without a fade still ramps down this long, so it does not click.
    static constexpr float kStopRampSeconds = 0.002f;

    static Mixer& Get();
    explicit Mixer(int maxVoices = kDefaultMaxVoices);
    ~Mixer();

    // An output is attached (a device or a file).
    void SetActive(bool active);
    bool IsActive() const;
    int GetMaxVoices() const { return int(m_Voices.size()); }

    // A voice id, 0 when inactive, refused by the limit, or the sound cannot be streamed
    // (`error` then says why).
    uint32_t Play(std::shared_ptr<const Sound> sound, const VoiceSettings& settings, std::string* error = nullptr);
    // Ends the voice after fading out over `fadeSeconds`; it counts as stopped at once.
    void Stop(uint32_t voice, float fadeSeconds = 0.0f);
    void StopOwner(uint8_t owner);
    void StopAll();
    void SetPaused(uint32_t voice, bool paused);
    void PauseOwner(uint8_t owner, bool paused);
    void SetVolume(uint32_t voice, float volume);
    void SetPitch(uint32_t voice, float pitch);
    void SetPan(uint32_t voice, float pan);
    void SetLoop(uint32_t voice, bool loop);
    void SetMuted(uint32_t voice, bool muted);
    void SetPlacement(uint32_t voice, float spatialBlend, Vec3 position, float maxDistance);
    // Playing, paused or not; false once stopped or ended.
    bool IsPlaying(uint32_t voice) const;
    int GetVoiceCount() const;

    void SetBusVolume(Bus bus, float volume);
    float GetBusVolume(Bus bus) const;
    void SetBusMute(Bus bus, bool muted);
    bool GetBusMute(Bus bus) const;
    // Listener 0 hears the sound player's voices, 1 the engine's sources. Forward (0, 0, 1)
    // when zero; up is +y.
    void SetListener(int listener, Vec3 position, Vec3 forward);

    // Mixes `frames` frames of interleaved stereo into `out` (overwritten), clamped to -1..1.
    void Mix(float* out, int frames);

    // Tests: inactive, no voices, buses and listeners as at start.
    void Reset();

private:
    struct Voice;
    struct Listener
    {
        Vec3 position;
        Vec3 right{1, 0, 0};
    };

    template <class F> void Change(uint32_t voice, F&& change);
    Voice* FindLocked(uint32_t id);
    const Voice* FindLocked(uint32_t id) const;
    float BusGainLocked(Bus bus) const;
    void TargetGainsLocked(const Voice& v, float& left, float& right) const;
    void MixVoiceLocked(Voice& v, float* out, int frames);
    bool RefillLocked(Voice& v);
    void FreeLocked(Voice& v);

    mutable std::mutex m_Mutex;
    bool m_Active = false;
    std::vector<std::unique_ptr<Voice>> m_Voices;
    uint32_t m_NextId = 1;
    uint64_t m_NextSerial = 1;
    std::array<float, size_t(Bus::Count)> m_BusVolume{};
    std::array<bool, size_t(Bus::Count)> m_BusMute{};
    std::array<Listener, kListeners> m_Listeners{};
};

} // namespace Audio
