// Script name "SoundPlayer": the start-up moments only, until the sound player is built.

#include "orvia/audio/SoundPlayer.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterSoundPlayer)
{
    r.Class<SoundPlayer>("SoundPlayer")
        .Static("Startup", [] { SoundPlayer::Startup(); })
        .Static("DoUpdate", [] { SoundPlayer::DoUpdate(); })
        .Static("TogglePauseStatus", [](bool paused) { SoundPlayer::TogglePauseStatus(paused); })
        .Static("Shutdown", [] { SoundPlayer::Shutdown(); });
}

} // namespace
} // namespace Orvia
