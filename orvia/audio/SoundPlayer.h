#pragma once
// The game's event-based sound system over the native audio library (AudioEngineDLL). It starts
// and stops the engine, hands it the storage path of every bank and media file listed in the
// bank index, plays events by name (loading the event's bank on first use), keeps one music and
// one ambience channel, maps the player's three sound settings to engine game parameters and
// forwards the application's pause state. One sound system per process; main thread only.
// Script name "SoundPlayer" (docs/lua-api.md).

#include <cstdint>
#include <map>
#include <string>

namespace Orvia
{

class SoundPlayer
{
public:
    static inline const std::string SOUND_ASSETS_DIR_NAME = "SoundAssets";
    static inline const std::string PLATFORM_NAME = "Android";
    static constexpr uint32_t PLAYING_ID_NONE = 0;
    // Engine settings used by Startup.
    static constexpr int32_t kMaxPlayCount = 20;
    static constexpr int32_t kMemMaxPools = 32;
    static constexpr int32_t kDefaultPoolSize = 2 * 1024 * 1024;
    static constexpr int32_t kEnginePoolSize = 2 * 1024 * 1024;

    // Music on: "MusicVolume" 100 or 0. Effects and voice on: "SoundVolume" and "VoxVolume" 70
    // or 0. Both are sent only when the value changes; the banks' defaults apply until then.
    static bool MusicOn() { return _musicOn; }
    static void SetMusicOn(bool value);
    static bool SfxOn() { return _sfxOn; }
    static void SetSfxOn(bool value);
    // 0 to 100, sent as "MasterVolume" on every call; values outside are clamped, NaN ignored.
    static float MasterVolume() { return _masterVol; }
    static void SetMasterVolume(float value);

    // Starts the engine once (started even when the engine reports a failure).
    static void Startup();
    // Reads the bank index "SoundAssets/SoundBanksInfo.asset" and hands the engine the storage
    // path of every bank and media file; `reload` when the map is set again.
    static void InitBanks(bool reload);
    static void Shutdown();
    // Once per frame, after all other per-frame work: the engine's tick, then the answers of
    // asynchronous bank loads.
    static void DoUpdate();

    // The playing id, PLAYING_ID_NONE when nothing was played.
    static uint32_t Play(const std::string& evtName);
    static void Stop(uint32_t playingId);
    // Switches the music (bgmOrAmb true) or ambience channel to event `name`; the event already
    // on that channel keeps playing; "" silences the channel.
    static void PlayMusic(const std::string& name, bool bgmOrAmb);
    static void StopMusic(bool bgmOrAmb);
    static void StopAll();
    static void TogglePauseStatus(bool paused);
    static void UnloadUnusedAssets();
    // The storage path of the packaged file "Audio/" + path; "" for a path that is not a plain
    // relative name (it could lead out of the audio folder).
    static std::string GetFullPath(const std::string& path);

    // Inspection (tests, diagnostics).
    static bool IsInited() { return _inited; }
    static const std::map<std::string, std::string>& EventBankMapping() { return _eventBankMapping; }
    static uint32_t PlayingMusicId(bool bgmOrAmb) { return bgmOrAmb ? _playingBgmId : _playingAmbId; }
    static const std::string& PlayingMusicName(bool bgmOrAmb) { return bgmOrAmb ? _playingBgmName : _playingAmbName; }
    // Tests: back to the state before the first Startup (the engine is not called).
    static void ResetForTests();

private:
    static void _StopMusic(uint32_t& playingId, std::string& playingName, const std::string& otherName);

    static inline bool _inited = false;
    static inline uint32_t _playingBgmId = 0;
    static inline std::string _playingBgmName;
    static inline uint32_t _playingAmbId = 0;
    static inline std::string _playingAmbName;
    static inline std::map<std::string, std::string> _eventBankMapping;
    static inline bool _musicOn = true;
    static inline bool _sfxOn = true;
    static inline float _masterVol = 100.0f;
};

} // namespace Orvia
