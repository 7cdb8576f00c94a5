// Script name "Engine.AudioSource": what scripts see of a source to look at and drive the clip
// channels and positional sources.

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Gives scripts control of a single audio source: its clip and settings are properties, and
// playback runs through methods. Every entry forwards straight to the C++ source and keeps no
// state of its own, so a property read reports what the source says at that moment.
LUABIND_REGISTER(RegisterAudioSource)
{
    using Engine::AudioSource;
    // isPlaying is read-only; scripts change it through the playback methods. PlayOneShot takes
    // its clip as an argument and does not touch the clip property here; without a scale, the
    // volume choice is left to the C++ method.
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
} // namespace Engine
