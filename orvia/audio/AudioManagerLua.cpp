// Script name "AudioManager": the clip channels' static operations. The engine's audio source
// is offered as "Engine.AudioSource" beside it, so that scripts can look at and drive the
// channels and positional sources the manager makes.

#include "orvia/audio/AudioManager.h"
#include "platform/lua/LuaRegistry.h"

#include <string>

namespace Orvia
{
namespace
{

// PlaySound, PlayMusic and PlayMovie are each registered twice under one name, with and without
// their last argument; for the first two the lambdas also pick the C++ overload, which a bare
// function name could not. The channels and switches have getters only, so scripts change the
// switches through SetMute, which keeps switch and channel in step.
LUABIND_REGISTER(RegisterAudioManager)
{
    r.Class<AudioManager>("AudioManager")
        .Base<Engine::Component>()
        .Static("SetMute", [](bool musicMuted, bool soundMuted) { AudioManager::SetMute(musicMuted, soundMuted); })
        .Static("PlaySound", [](const std::string& name) { AudioManager::PlaySound(name); })
        .Static("PlaySound",
                [](const std::string& name, Engine::SceneObject* target) { AudioManager::PlaySound(name, target); })
        .Static("PlayMusic", [](const std::string& name) { AudioManager::PlayMusic(name); })
        .Static("PlayMusic", [](const std::string& name, float volume) { AudioManager::PlayMusic(name, volume); })
        .Static("StopSound", [] { AudioManager::StopSound(); })
        .Static("StopMusic", [] { AudioManager::StopMusic(); })
        .Static("PlayMovie", [](const std::string& path, bool canSkip) { AudioManager::PlayMovie(path, canSkip, {}); })
        .Static("PlayMovie", [](const std::string& path, bool canSkip, const Engine::Action& onComplete) {
            // The shorter form above passes an empty action instead, which CompleteNextFrame tests
            // for before calling.
            AudioManager::PlayMovie(path, canSkip, onComplete);
        })
        .StaticProperty("musicMuted", [] { return AudioManager::MusicMuted(); })
        .StaticProperty("soundMuted", [] { return AudioManager::SoundMuted(); })
        .StaticProperty("musicSource", [] { return AudioManager::MusicSource(); })
        .StaticProperty("soundSource", [] { return AudioManager::SoundSource(); });

    using Engine::AudioSource;
    // These members act on the source alone and go past the manager's state. With soundMuted
    // false, setting mute on soundSource leaves the switch false, and a SetMute with false for
    // sound then changes nothing, because it compares with the switch and not with the source.
    // Clearing clip on musicSource lets PlayMusic start the same name again, as StopMusic does.
    // isPlaying has no setter; playback is controlled by the methods.
    r.Class<AudioSource>("Engine.AudioSource")
        .Base<Engine::Component>()
        .Property("clip", &AudioSource::GetClip, [](AudioSource& s, Engine::AudioClip* c) { s.SetClip(c); })
        .Property("volume", &AudioSource::GetVolume, [](AudioSource& s, float v) { s.SetVolume(v); })
        .Property("loop", &AudioSource::GetLoop, [](AudioSource& s, bool v) { s.SetLoop(v); })
        .Property("mute", &AudioSource::GetMute, [](AudioSource& s, bool v) { s.SetMute(v); })
        .Property("spatialBlend", &AudioSource::GetSpatialBlend, [](AudioSource& s, float v) { s.SetSpatialBlend(v); })
        .Property("maxDistance", &AudioSource::GetMaxDistance, [](AudioSource& s, float v) { s.SetMaxDistance(v); })
        .Property("time", &AudioSource::GetTime, [](AudioSource& s, float v) { s.SetTime(v); })
        .Property("isPlaying", &AudioSource::IsPlaying)
        .Method("Play", [](AudioSource& s) { s.Play(); })
        .Method("Stop", [](AudioSource& s) { s.Stop(); })
        .Method("Pause", [](AudioSource& s) { s.Pause(); })
        .Method("UnPause", [](AudioSource& s) { s.UnPause(); })
        .Method("PlayOneShot", [](AudioSource& s, Engine::AudioClip* c) { s.PlayOneShot(c); })
        .Method("PlayOneShot", [](AudioSource& s, Engine::AudioClip* c, float scale) { s.PlayOneShot(c, scale); });
}

} // namespace
} // namespace Orvia
