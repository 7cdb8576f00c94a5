#pragma once
// The character SDK's global state: initialisation, which must precede every other call (a
// model load before it is refused), and the SDK's clock. Motions, expressions, physics and
// eye blinks read time from here: by default the engine's scaled game time in milliseconds,
// so runs with a fixed frame step are reproducible; tests may set the time by hand.

#include <cstdint>

namespace CharSdk
{

class Sdk
{
public:
    // Idempotent.
    static void Init();
    static bool IsInitialised();
    // Back to the state before Init (tests, shutdown).
    static void Dispose();

    static int64_t GetUserTimeMSec();
    // From now on the clock reads `ms` until set again or handed back to the engine.
    static void SetUserTimeMSec(int64_t ms);
    static void UseEngineTime();
};

} // namespace CharSdk
