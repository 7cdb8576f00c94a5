#pragma once
// The running application: identity, folders, frame rate, quit, and the pause / focus / quit
// moments. The player sets the folders from its command line; tests set them directly.

#include "platform/engine/Delegate.h"

#include <string>

namespace Engine
{

class Application
{
public:
    static const std::string& GetVersion();
    static void SetVersion(std::string version);
    static const std::string& GetProductName();
    static void SetProductName(std::string name);
    static const std::string& GetEngineVersion();
    // "Linux" for this headless stand-in.
    static const std::string& GetPlatformName();

    // The writable per-game data folder (created on demand by its users).
    static const std::string& GetPersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The game folder (the shipped package: Resources/, StaticAssets/).
    static const std::string& GetGamePath();
    static void SetGamePath(std::string path);
    // The folder of files shipped with the game: GamePath + "/StaticAssets", unless set
    // elsewhere (a build tree that packed the game's assets); "" goes back to the default.
    static std::string GetStaticAssetsPath();
    static void SetStaticAssetsPath(std::string path);

    // Frames per second the loop paces to; -1 or 0 means as fast as possible.
    static int GetTargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();
    // True while the frame loop runs frames (from the first frame until shutdown).
    static bool IsPlaying();
    static bool IsPaused();
    static bool IsFocused();

    // Simulated device moments: raised at once on every awake, enabled, active component
    // (OnApplicationPause / OnApplicationFocus) and then on the events below. Repeating the
    // current state does nothing.
    static void SimulatePause(bool paused);
    static void SimulateFocus(bool focused);

    static inline Event<bool> paused;
    static inline Event<bool> focused;
    static inline Event<> quitting;

    // Frame loop and tests.
    static void SetPlaying(bool playing);
    static void Reset();
};

} // namespace Engine
