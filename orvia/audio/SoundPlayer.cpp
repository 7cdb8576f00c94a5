#include "orvia/audio/SoundPlayer.h"

namespace Orvia
{

// No audio engine is wired in yet: these keep the start-up sequence's calls in place.
void SoundPlayer::Startup() {}
void SoundPlayer::DoUpdate() {}
void SoundPlayer::TogglePauseStatus(bool paused) { (void)paused; }
void SoundPlayer::Shutdown() {}

} // namespace Orvia
