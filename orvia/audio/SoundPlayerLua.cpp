// Script name "SoundPlayer": the settings as properties, the constants, and every operation.

#include "orvia/audio/SoundPlayer.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{

// The operations forward to the static C++ functions of the same names, so scripts and C++ share
// one state and the same checks: a script that sets MasterVolume to 150 reads back 100. The
// inspection functions and ResetForTests are not offered to scripts.
LUABIND_REGISTER(RegisterSoundPlayer)
{
    // PLATFORM_NAME is given a getter and no setter, while the three settings have both. Play
    // returns the playing id, which is what Stop expects back. The name of PlayMusic is optional
    // because the C++ function takes a plain string, so a missing one has to be replaced before
    // the call.
    r.Class<SoundPlayer>("SoundPlayer")
        .Constant("SOUND_ASSETS_DIR_NAME", SoundPlayer::SOUND_ASSETS_DIR_NAME)
        .Constant("PLAYING_ID_NONE", SoundPlayer::PLAYING_ID_NONE)
        .StaticProperty("PLATFORM_NAME", [] { return SoundPlayer::PLATFORM_NAME; })
        .StaticProperty(
            "MusicOn", [] { return SoundPlayer::MusicOn(); }, [](bool v) { SoundPlayer::SetMusicOn(v); })
        .StaticProperty(
            "SfxOn", [] { return SoundPlayer::SfxOn(); }, [](bool v) { SoundPlayer::SetSfxOn(v); })
        .StaticProperty(
            "MasterVolume", [] { return SoundPlayer::MasterVolume(); },
            [](float v) { SoundPlayer::SetMasterVolume(v); })
        .Static("Startup", [] { SoundPlayer::Startup(); })
        .Static("InitBanks", [](bool reload) { SoundPlayer::InitBanks(reload); })
        .Static("Shutdown", [] { SoundPlayer::Shutdown(); })
        .Static("DoUpdate", [] { SoundPlayer::DoUpdate(); })
        .Static("Play", [](const std::string& evtName) { return SoundPlayer::Play(evtName); })
        .Static("Stop", [](uint32_t playingId) { SoundPlayer::Stop(playingId); })
        // A nil name silences the channel, as "" does.
        .Static("PlayMusic", [](std::optional<std::string> name,
                                bool bgmOrAmb) { SoundPlayer::PlayMusic(name.value_or(std::string()), bgmOrAmb); })
        .Static("StopMusic", [](bool bgmOrAmb) { SoundPlayer::StopMusic(bgmOrAmb); })
        .Static("StopAll", [] { SoundPlayer::StopAll(); })
        .Static("TogglePauseStatus", [](bool paused) { SoundPlayer::TogglePauseStatus(paused); })
        .Static("UnloadUnusedAssets", [] { SoundPlayer::UnloadUnusedAssets(); })
        .Static("GetFullPath", [](const std::string& path) { return SoundPlayer::GetFullPath(path); });
}

} // namespace
} // namespace Orvia
