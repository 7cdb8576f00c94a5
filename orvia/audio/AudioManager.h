#pragma once
// Plain audio clips through the engine's audio sources: one looping music channel and one
// channel of overlapping one-shot effects, both on the object of the manager, plus positional
// effects on any object, each kind with its mute switch. The channels and switches are shared
// by the whole process; the last manager to start owns the channels (an earlier manager's
// channels are stopped then), and once its object is destroyed the channels read as missing. Clips are
// "Audio/Music/<name>.ogg" and "Audio/Sound/<name>.ogg", loaded through the asset manager; a name that could
// lead out of its folder, or a clip that is not there, is logged and plays nothing. The music channel plays
// on the mixer's clip music bus, effects on the clip sound bus; each mute switch also mutes its bus. Main
// thread only. Script name "AudioManager" (docs/lua-api.md).

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

#include <string>

namespace Orvia
{

class AudioManager : public Engine::Component
{
    ENGINE_TYPE(AudioManager, Engine::Component, "AudioManager")

public:
    static inline const std::string MUSIC_PATH = "Audio/Music/{0}.ogg";
    static inline const std::string SOUND_PATH = "Audio/Sound/{0}.ogg";
    // Positional effects fade out at this distance.
    static constexpr float kPositionalMaxDistance = 5.0f;
    // The music channel's priority in the mixer, above every effect.
    static constexpr int kMusicPriority = 10;

    // Stores each switch that changes and applies it to its channel when the channel exists.
    static void SetMute(bool musicMuted, bool soundMuted);
    static bool MusicMuted() { return m_MusicMuted; }
    static bool SoundMuted() { return m_SoundMuted; }

    // A one-shot on the effects channel at full volume, over earlier ones.
    static void PlaySound(const std::string& name);
    // On the target's own audio source (added when it has none), fully positional, muted by the
    // effects switch as it stands now. Nothing for a missing or destroyed target.
    static void PlaySound(const std::string& name, Engine::SceneObject* target);
    static void PlayMusic(const std::string& name) { PlayMusic(name, 1.0f); }
    // Loops the music clip at `volume` (clamped to 0..1, NaN taken as 0); the clip already on
    // the channel keeps playing undisturbed (its volume too).
    static void PlayMusic(const std::string& name, float volume);
    static void StopSound();
    static void StopMusic();
    // There is no movie player: waits one frame on the framework object, then calls
    // `onComplete` once (if set). `path` and `canSkip` are not used.
    static void PlayMovie(const std::string& path, bool canSkip, const Engine::Action& onComplete);

    // The channels, null before a manager started and after it was destroyed.
    static Engine::AudioSource* MusicSource() { return m_MusicSource.Get(); }
    static Engine::AudioSource* SoundSource() { return m_SoundSource.Get(); }
    // The storage path of a clip name in one of the two folders ("" for a refused name).
    static std::string ClipPath(const std::string& pattern, const std::string& name);
    // Tests: no channels, both switches off.
    static void ResetForTests();

protected:
    void Start() override;

private:
    static Engine::AudioClip* LoadClip(const std::string& pattern, const std::string& name);

    static inline Engine::Ref<Engine::AudioSource> m_MusicSource;
    static inline Engine::Ref<Engine::AudioSource> m_SoundSource;
    static inline bool m_MusicMuted = false;
    static inline bool m_SoundMuted = false;
};

} // namespace Orvia
