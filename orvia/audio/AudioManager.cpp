/*
 * Plays plain clips through two audio sources that Start creates and publishes in static members,
 * which the static calls then use. A play call turns a name into a path, loads the clip and hands
 * it to a source; with no channel, or no clip, it returns without playing. The mute switches are
 * static too, so they can be set before a manager starts and are applied by Start.
 */
#include "orvia/audio/AudioManager.h"

#include "orvia/assets/AssetPath.h"
#include "orvia/assets/Assets.h"
#include "orvia/core/OrviaHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

#include <algorithm>
#include <cmath>

namespace Orvia
{

ENGINE_REGISTER_TYPE(AudioManager)

namespace
{
// The action is taken by value so that the coroutine holds its own copy; a reference would dangle
// once PlayMovie's caller has gone on.
Engine::Routine CompleteNextFrame(Engine::Action onComplete)
{
    co_await Engine::NextFrame();
    if (onComplete)
        onComplete();
}
} // namespace

// Both sources are created before any shared state is touched, so if either is missing the earlier
// channels stay in place and keep playing.
void AudioManager::Start()
{
    Engine::SceneObject* object = GetSceneObject();
    Engine::AudioSource* music = object->AddComponent<Engine::AudioSource>();
    Engine::AudioSource* sound = object->AddComponent<Engine::AudioSource>();
    if (!music || !sound)
        return;
    // The channels of an earlier manager still alive would go on playing out of every script's
    // reach: silence them before taking over.
    for (Engine::AudioSource* old : {m_MusicSource.Get(), m_SoundSource.Get()})
        if (old)
            old->Stop();
    m_MusicSource = music;
    m_SoundSource = sound;
    // Music keeps its voice when the mixer is crowded with effects.
    music->SetBus(Audio::Bus::ClipMusic);
    music->SetPriority(kMusicPriority);
    sound->SetBus(Audio::Bus::ClipSound);
    // SetMute only stores a switch while there is no channel, so the stored values are applied to
    // the new sources and their buses here.
    music->SetMute(m_MusicMuted);
    sound->SetMute(m_SoundMuted);
    Audio::Mixer::Get().SetBusMute(Audio::Bus::ClipMusic, m_MusicMuted);
    Audio::Mixer::Get().SetBusMute(Audio::Bus::ClipSound, m_SoundMuted);
}

void AudioManager::SetMute(bool musicMuted, bool soundMuted)
{
    // Each switch is compared by itself, so a call that repeats the current values touches neither
    // source nor bus.
    if (musicMuted != m_MusicMuted)
    {
        m_MusicMuted = musicMuted;
        if (m_MusicSource)
        {
            m_MusicSource->SetMute(musicMuted);
            Audio::Mixer::Get().SetBusMute(Audio::Bus::ClipMusic, musicMuted);
        }
    }
    if (soundMuted != m_SoundMuted)
    {
        m_SoundMuted = soundMuted;
        if (m_SoundSource)
        {
            m_SoundSource->SetMute(soundMuted);
            Audio::Mixer::Get().SetBusMute(Audio::Bus::ClipSound, soundMuted);
        }
    }
}

std::string AudioManager::ClipPath(const std::string& pattern, const std::string& name)
{
    if (!AssetPath::IsPlainRelative(name))
        return {};
    std::string path = pattern;
    // The 3 is the length of "{0}": "Audio/Sound/{0}.ogg" with the name "click" gives
    // "Audio/Sound/click.ogg". The pattern must contain "{0}", otherwise find returns npos and
    // replace throws std::out_of_range.
    path.replace(path.find("{0}"), 3, name);
    return path;
}

Engine::AudioClip* AudioManager::LoadClip(const std::string& pattern, const std::string& name)
{
    std::string path = ClipPath(pattern, name);
    // An empty path is ClipPath's sign for a refused name, so nothing is asked of the asset
    // manager in that case.
    if (path.empty())
    {
        Engine::Log::Warning("AudioManager: clip name '" + name + "' refused");
        return nullptr;
    }
    Engine::AudioClip* clip = Assets::LoadAsset<Engine::AudioClip>(path);
    if (!clip)
        Engine::Log::Warning("AudioManager: no clip " + path);
    return clip;
}

void AudioManager::PlaySound(const std::string& name)
{
    if (!m_SoundSource)
        return;
    if (Engine::AudioClip* clip = LoadClip(SOUND_PATH, name))
        m_SoundSource->PlayOneShot(clip, 1.0f);
}

void AudioManager::PlaySound(const std::string& name, Engine::SceneObject* target)
{
    // An object on its way out would take the new source with it.
    if (!target || target->IsDestroyRequested() || target->IsBeingDestroyed())
    {
        Engine::Log::Warning("AudioManager: no object to play '" + name + "' on");
        return;
    }
    Engine::AudioClip* clip = LoadClip(SOUND_PATH, name);
    if (!clip)
        return;
    Engine::AudioSource* source = target->GetComponent<Engine::AudioSource>();
    if (!source)
        source = target->AddComponent<Engine::AudioSource>();
    if (!source)
        return;
    source->SetSpatialBlend(1.0f);
    source->SetMaxDistance(kPositionalMaxDistance);
    // SetMute reaches only the two channels, so this source keeps the value given here until the
    // next effect is played on the same target.
    source->SetMute(m_SoundMuted);
    // The source holds one clip, so a second effect on the same target replaces the first, unlike
    // the one-shots on the effects channel.
    source->SetClip(clip);
    source->Play();
}

void AudioManager::PlayMusic(const std::string& name, float volume)
{
    Engine::AudioSource* music = m_MusicSource.Get();
    if (!music)
        return;
    Engine::AudioClip* clip = LoadClip(MUSIC_PATH, name);
    if (!clip)
        return;
    // Clips are compared by name, so the same music loaded as another object still counts as
    // already playing. This returns before the volume is set.
    if (Engine::AudioClip* current = music->GetClip(); current && current->GetName() == clip->GetName())
        return;
    music->Stop();
    // NaN is tested first because std::clamp would hand it through: its comparisons with the
    // bounds are both false. A volume of 1.5 becomes 1, and -0.2 becomes 0.
    music->SetVolume(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
    music->SetLoop(true);
    music->SetClip(clip);
    music->Play();
}

void AudioManager::StopSound()
{
    if (Engine::AudioSource* sound = m_SoundSource.Get())
    {
        sound->Stop();
        sound->SetClip(nullptr);
    }
}

void AudioManager::StopMusic()
{
    if (Engine::AudioSource* music = m_MusicSource.Get())
    {
        music->Stop();
        // PlayMusic skips a clip that is still set on the channel, so without clearing it the same
        // music could not be started again after a stop.
        music->SetClip(nullptr);
    }
}

void AudioManager::PlayMovie(const std::string& path, bool canSkip, const Engine::Action& onComplete)
{
    (void)path;
    (void)canSkip;
    OrviaHelper::StartRoutine(CompleteNextFrame(onComplete));
}

void AudioManager::ResetForTests()
{
    m_MusicSource = nullptr;
    m_SoundSource = nullptr;
    m_MusicMuted = false;
    m_SoundMuted = false;
}

} // namespace Orvia
