/*
 * Keeps the game's sound state in static fields and turns requests from game code into calls of
 * the native audio library. Startup must run before InitBanks, which fills the event-to-bank map;
 * Play looks an event up there, has its bank loaded and starts it. The music and ambience channels
 * are built on Play and Stop, each remembering its event name and playing id, and _StopMusic looks
 * at both channels before it lets a bank go. Shutdown clears the channels so that a restart begins
 * silent.
 */
#include "orvia/audio/SoundPlayer.h"

#include "orvia/assets/AssetPath.h"
#include "orvia/assets/Assets.h"
#include "orvia/audio/AudioEngineDLL.h"
#include "orvia/audio/AudioManager.h"
#include "orvia/audio/SoundBanksInfoAsset.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvia
{

void SoundPlayer::SetMusicOn(bool value)
{
    if (value == _musicOn)
        return;
    _musicOn = value;
    AudioEngineDLL::TarvoAudio_setRTPCValue("MusicVolume", value ? 100.0f : 0.0f);
}

void SoundPlayer::SetSfxOn(bool value)
{
    if (value == _sfxOn)
        return;
    _sfxOn = value;
    float volume = value ? 70.0f : 0.0f;
    AudioEngineDLL::TarvoAudio_setRTPCValue("SoundVolume", volume);
    AudioEngineDLL::TarvoAudio_setRTPCValue("VoxVolume", volume);
}

void SoundPlayer::SetMasterVolume(float value)
{
    // NaN would pass any clamp and reach the engine as a volume.
    if (std::isnan(value))
    {
        Engine::Log::Warning("SoundPlayer.MasterVolume: not a number; the volume stays " + std::to_string(_masterVol));
        return;
    }
    // The clamped value is what gets stored, so MasterVolume reads back what the engine was told:
    // 150 is kept and sent as 100, -5 as 0.
    _masterVol = std::clamp(value, 0.0f, 100.0f);
    AudioEngineDLL::TarvoAudio_setRTPCValue("MasterVolume", _masterVol);
}

void SoundPlayer::Startup()
{
    if (_inited)
        return;
    // The phone's library is given the current activity from the engine's Java player class;
    // this platform runs no Java, so the activity is empty.
    AudioEngineDLL::TarvoAudio_setActivity(nullptr);
    AudioEngineDLL::Init(kMaxPlayCount, kMemMaxPools, kDefaultPoolSize, kEnginePoolSize);
    _inited = true;
}

// Needs Startup first and does nothing without it. The old map is cleared only after the index has
// loaded, so a failed load leaves the events known so far in place.
void SoundPlayer::InitBanks(bool reload)
{
    if (!_inited)
        return;
    SoundBanksInfoAsset::RegisterLoaders();
    auto* info = Assets::LoadAsset<SoundBanksInfoAsset>(SOUND_ASSETS_DIR_NAME + "/SoundBanksInfo.asset");
    if (!info)
    {
        Engine::Log::Error("load SoundBanksInfo asset failed");
        return;
    }
    _eventBankMapping.clear();
    std::vector<std::string> names;
    for (const SoundBanksInfoAsset::BankData& bank : info->bankList())
    {
        // Names are joined to the audio folder: one that could lead out of it is left out.
        std::string bankFile = bank._bankName + ".bnk";
        if (!AssetPath::IsPlainRelative(bankFile))
        {
            Engine::Log::Error("SoundBanksInfo: bank name '" + bank._bankName + "' refused; its events are left out");
            continue;
        }
        for (const std::string& evt : bank._eventNames)
        {
            // The first bank that lists an event keeps it; a repeat in a later bank is logged and
            // dropped, so an event has exactly one bank to load.
            if (_eventBankMapping.count(evt))
                Engine::Log::Error("duplicate event:" + evt + ", bank:" + bank._bankName);
            else
                _eventBankMapping[evt] = bank._bankName;
        }
        // The list is flat and alternates name and storage path: a bank Music with media 123.wem
        // adds Music.bnk, its path, 123.wem, its path. A refused name must add neither half, or
        // the pairs after it would shift.
        names.push_back(bankFile);
        names.push_back(GetFullPath(bankFile));
        for (const std::string& wem : bank._wemNames)
        {
            if (!AssetPath::IsPlainRelative(wem))
            {
                Engine::Log::Error("SoundBanksInfo: media name '" + wem + "' of bank " + bank._bankName + " refused");
                continue;
            }
            names.push_back(wem);
            names.push_back(GetFullPath(wem));
        }
    }
    AudioEngineDLL::TarvoAudio_setFileNameMapping(names);
    AudioEngineDLL::TarvoAudio_initBank(reload);
}

void SoundPlayer::Shutdown()
{
    if (!_inited)
        return;
    AudioEngineDLL::TarvoAudio_resumeAllSounds();
    AudioEngineDLL::TarvoAudio_stopAllSounds();
    AudioEngineDLL::TarvoAudio_term();
    _inited = false;
    // The library answers the loads still waiting (as failed) when it ends: they are handed on
    // now, since no frame tick of this engine follows.
    AudioEngineDLL::DispatchLoadBankCallbacks();
    // Nothing plays any more: a later start must be able to play the same music again.
    _playingBgmId = _playingAmbId = PLAYING_ID_NONE;
    _playingBgmName.clear();
    _playingAmbName.clear();
}

void SoundPlayer::DoUpdate()
{
    if (_inited)
        AudioEngineDLL::TarvoAudio_onTick();
    // Not tied to _inited: answers still waiting are handed on even while the engine is down.
    AudioEngineDLL::DispatchLoadBankCallbacks();
}

uint32_t SoundPlayer::Play(const std::string& evtName)
{
    if (!_inited)
        return PLAYING_ID_NONE;
    auto it = _eventBankMapping.find(evtName);
    if (it == _eventBankMapping.end())
        return PLAYING_ID_NONE;
    AudioEngineDLL::TarvoAudio_loadBank(it->second, false);
    return AudioEngineDLL::TarvoAudio_play2D(evtName);
}

void SoundPlayer::Stop(uint32_t playingId)
{
    if (_inited)
        AudioEngineDLL::TarvoAudio_stopPlaying(playingId);
}

// The references are one channel's own fields, changed in place; otherName is the other channel's
// event. With both events in bank Music the bank stays loaded; with the other channel empty or in
// another bank it is unloaded. The name is cleared last because it is the key for the bank lookup.
void SoundPlayer::_StopMusic(uint32_t& playingId, std::string& playingName, const std::string& otherName)
{
    if (playingId != PLAYING_ID_NONE)
    {
        Stop(playingId);
        playingId = PLAYING_ID_NONE;
    }
    if (playingName.empty())
        return;
    auto bank = _eventBankMapping.find(playingName);
    // Unloading a bank stops everything from it: the other channel's event may live there too.
    if (bank != _eventBankMapping.end())
    {
        auto other = _eventBankMapping.find(otherName);
        if (other == _eventBankMapping.end() || other->second != bank->second)
            AudioEngineDLL::TarvoAudio_unloadBank(bank->second);
    }
    playingName.clear();
}

void SoundPlayer::PlayMusic(const std::string& name, bool bgmOrAmb)
{
    if (!_inited)
        return;
    uint32_t& id = bgmOrAmb ? _playingBgmId : _playingAmbId;
    std::string& current = bgmOrAmb ? _playingBgmName : _playingAmbName;
    const std::string& other = bgmOrAmb ? _playingAmbName : _playingBgmName;
    if (current == name)
        return;
    // The old event ends before the new one starts, and its bank may go with it; Play loads the
    // bank again if the new event lives there too.
    _StopMusic(id, current, other);
    if (name.empty())
        return;
    id = Play(name);
    // A channel names only what plays: after a failed play the same name may be asked again.
    if (id != PLAYING_ID_NONE)
        current = name;
}

void SoundPlayer::StopMusic(bool bgmOrAmb)
{
    if (!_inited)
        return;
    if (bgmOrAmb)
        _StopMusic(_playingBgmId, _playingBgmName, _playingAmbName);
    else
        _StopMusic(_playingAmbId, _playingAmbName, _playingBgmName);
}

void SoundPlayer::StopAll()
{
    if (!_inited)
        return;
    // With both channels in one bank, the first call leaves it loaded for the ambience, and the
    // second finds the music name empty and unloads it. stopAllSounds then ends whatever was
    // started through Play alone.
    StopMusic(true);
    StopMusic(false);
    AudioEngineDLL::TarvoAudio_stopAllSounds();
}

void SoundPlayer::TogglePauseStatus(bool paused)
{
    if (paused)
        AudioEngineDLL::TarvoAudio_pauseAllSounds();
    else
        AudioEngineDLL::TarvoAudio_resumeAllSounds();
}

void SoundPlayer::UnloadUnusedAssets()
{
    if (_inited)
        AudioEngineDLL::TarvoAudio_clearBanks();
}

std::string SoundPlayer::GetFullPath(const std::string& path)
{
    if (!AssetPath::IsPlainRelative(path))
    {
        Engine::Log::Warning("SoundPlayer.GetFullPath: '" + path + "' is not a file name below Audio/");
        return {};
    }
    return Assets::GetAssetFullPath("Audio/" + path);
}

void SoundPlayer::ResetForTests()
{
    _inited = false;
    _playingBgmId = _playingAmbId = PLAYING_ID_NONE;
    _playingBgmName.clear();
    _playingAmbName.clear();
    _eventBankMapping.clear();
    _musicOn = _sfxOn = true;
    _masterVol = 100.0f;
}

namespace
{

// SoundPlayer's reset touches only its own fields, so the library wrapper and the audio manager
// are reset in the same step.
void ResetSound()
{
    SoundPlayer::ResetForTests();
    AudioEngineDLL::ResetForTests();
    AudioManager::ResetForTests();
}

} // namespace

ORVIA_RESET_STEP(Sound, &ResetSound)

} // namespace Orvia
