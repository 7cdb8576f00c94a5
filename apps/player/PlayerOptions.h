#pragma once
// The player's command line: orvia-player GAME [--data DIR] [--frames N] [--fixed-step]
// [--screen WxH] [--capture DIR [--every N]] [--input FILE] [--window [--window-size WxH]]
// [--watch] [--audio-out FILE.wav] [--store accept|decline]. docs/player.md describes each option.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvia::Player
{

struct PlayerOptions
{
    std::string game;
    std::string dataDir; // empty: the per-game folder
    int64_t frames = 0;  // 0: until the scripts quit
    bool fixedStep = false;
    int screenWidth = 0; // 0: the engine's default device
    int screenHeight = 0;
    std::string captureDir;   // empty: no frames written
    int64_t captureEvery = 1; // write every Nth frame
    int captureLevel = 1;     // zlib level of the written frames, 0..9
    int renderThreads = 0;    // threads a frame is drawn on; 0: one per core
    bool redrawAll = false;   // draw every frame whole instead of only what changed
    bool checkRedraw = false; // render every frame and compare it with a plain whole drawing
    std::string inputFile;    // empty: no scripted input
    bool window = false;      // play in a desktop window
    int windowWidth = 0;      // 0: sized from the render size
    int windowHeight = 0;
    bool watch = false;         // reload when the game's files change
    std::string audioOut;       // empty: no sound file written
    bool storeDeclines = false; // the simulated publisher store declines every payment
    bool help = false;

    // Parses argv[1..]; on a bad command line returns nothing and sets `error`.
    static std::optional<PlayerOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();

    // The persistent data folder: dataDir if given, else $XDG_DATA_HOME/orvia/<game name> or
    // $HOME/.local/share/orvia/<game name>. Empty with `error` set if none can be made out.
    std::string ResolveDataDir(const std::string& xdgDataHome, const std::string& home, std::string& error) const;
    // The game's name: the last component of the game folder.
    std::string GameName() const;
};

} // namespace Orvia::Player
