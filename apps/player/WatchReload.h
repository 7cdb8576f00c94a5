#pragma once
// The player's --watch, the author's edit-and-see loop: when files under GAME/Resources or
// GAME/Assets change, it waits for the saves to settle, packs GAME/Assets into
// GAME/StaticAssets again if any of its files changed, checks that every changed script still
// compiles, and then reloads the framework (the script host's reload, which re-reads the
// changed files). A pack that fails or a script that does not compile is logged as an error
// naming the file and line, and nothing is reloaded: the running scripts go on, and the next
// save that mends it reloads. Polled once per frame; costs one non-blocking read when idle.

#include "apps/player/FileWatcher.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Orvia::Player
{

class WatchReload
{
public:
    ~WatchReload() { Stop(); }

    // Watches the game folder's Resources and Assets; false with `error` when neither can be.
    bool Start(const std::string& game, std::string& error);
    void Stop();

    // Called right before each reload it asks for (the window clears its error banner).
    std::function<void()> beforeReload;

    // One look at the watched files (the frame hook calls it); reloads when the edits settled.
    void Poll();

    // Whether a changed path is one an author saved (not an editor's swap or backup file).
    static bool IsAuthorFile(const std::string& path);
    // The name a script's errors carry: "Launch.Preload" for Resources/Game/Launch/Preload.lua.bytes.
    static std::string ChunkName(const std::string& relativeToResources);
    // Compiles the script without running it; false with the error ("Launch.Preload:3: ...").
    static bool Compiles(const std::string& file, const std::string& chunkName, std::string& error);

private:
    void Act();

    FileWatcher m_Watcher;
    std::string m_Resources, m_Assets, m_StaticAssets;
    std::vector<std::string> m_Pending; // changed since the last reload or refusal
    std::vector<std::string> m_Broken;  // scripts that did not compile last time
    bool m_PackBroken = false;          // the last pack failed: pack again next time
    std::chrono::steady_clock::time_point m_LastChange;
    int m_Hook = -1;
};

} // namespace Orvia::Player
