// Script name "AudioManager": the clip channels' static operations. The channels and positional
// sources it makes are the engine's "Engine.AudioSource" (platform/engine/lua/AudioSourceLua.cpp).

#include "orvia/audio/AudioManager.h"
#include "platform/lua/LuaRegistry.h"

#include <string>

namespace Orvia
{
namespace
{

// Overloaded C++ functions have no single address to register, so each overload gets its own
// lambda under a shared script name. The pairs differ in their argument count: PlayMusic with a
// name alone plays at volume 1.
LUABIND_REGISTER(RegisterAudioManager)
{
    // The properties are given getters only, so a script changes the switches through SetMute,
    // which also applies them to the channels. The source getters read the shared references on
    // each access, so a script should expect null when no manager is alive.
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
        .Static("PlayMovie",
                [](const std::string& path, bool canSkip, const Engine::Action& onComplete) {
                    // The two-argument form above passes an empty action, which the waiting
                    // routine tests for before calling.
                    AudioManager::PlayMovie(path, canSkip, onComplete);
                })
        .StaticProperty("musicMuted", [] { return AudioManager::MusicMuted(); })
        .StaticProperty("soundMuted", [] { return AudioManager::SoundMuted(); })
        .StaticProperty("musicSource", [] { return AudioManager::MusicSource(); })
        .StaticProperty("soundSource", [] { return AudioManager::SoundSource(); });
}

} // namespace
} // namespace Orvia
