#pragma once
// Runs a game folder headless: sets up the engine's folders, screen and clock from the options,
// puts the start-up component on a boot object and runs frames until the scripts quit or the
// frame limit. Returns the process exit status: non-zero when start-up failed (a start-up stage
// raised, or the launcher had not completed when the loop stopped), otherwise the code the
// scripts quit with (0 by default).

#include "apps/player/PlayerOptions.h"

namespace Orvia::Player
{

int RunGame(const PlayerOptions& options);

} // namespace Orvia::Player
