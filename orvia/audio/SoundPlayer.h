#pragma once
// The event-based sound player over the native audio library. For now only the moments the
// start-up component drives exist, and they do nothing: the audio issue fills them in.

namespace Orvia
{

class SoundPlayer
{
public:
    static void Startup();
    // Once per frame, after the frame.
    static void DoUpdate();
    static void TogglePauseStatus(bool paused);
    static void Shutdown();
};

} // namespace Orvia
