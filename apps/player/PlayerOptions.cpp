/*
 * Turns the command line into a PlayerOptions value and derives the game's name and data folder
 * from it. Parse walks the arguments once, checks each value as it is read, and leaves rules that
 * span two options until the end, so options may come in any order. A failure is reported through
 * the caller's error string, with an empty optional from Parse or an empty string from
 * ResolveDataDir. ResolveDataDir is given the environment values as arguments, so nothing here
 * reads the environment itself.
 */
#include "apps/player/PlayerOptions.h"

#include <charconv>
#include <filesystem>

namespace Orvia::Player
{

namespace
{

// Accepts the text only if the whole of it is one decimal number that fits 64 bits. from_chars
// takes no leading space or plus sign, and the end check refuses trailing characters: "12x" stops
// at the x and returns false, though out already holds 12. Negative numbers pass, so callers check
// the range.
bool ParseInt(const std::string& text, int64_t& out)
{
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first x of either case: "1080x1920" gives 1080 and 1920, while "10x20x30" fails
// because "20x30" is not a number. Width and height are written only when both sides are valid.
bool ParseScreen(const std::string& text, int& width, int& height)
{
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    int64_t w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h))
        return false;
    // Checked while the sides are still 64-bit, so the casts to int below cannot lose anything.
    constexpr int64_t kMaxSide = 16384;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

// The defaults and ranges quoted here are plain text, not taken from the code, so a change to an
// option in Parse has to be repeated in this string.
const char* PlayerOptions::Usage()
{
    return "usage: orvia-player GAME [--data DIR] [--frames N] [--fixed-step] [--screen WxH]\n"
           "                   [--capture DIR [--every N] [--capture-level N]] [--input FILE]\n"
           "                   [--render-threads N] [--redraw all|changed] [--check-redraw]\n"
           "                   [--window [--window-size WxH]] [--watch] [--audio-out FILE.wav]\n"
           "                   [--store accept|decline]\n"
           "  GAME          the game folder (with Resources/ and StaticAssets/)\n"
           "  --data DIR    persistent data folder (default: $XDG_DATA_HOME/orvia/<game> or\n"
           "                ~/.local/share/orvia/<game>)\n"
           "  --frames N    stop after N frames (default: run until the scripts quit)\n"
           "  --fixed-step  every frame advances time by exactly 1/60 s, unpaced, and the random\n"
           "                source starts from a fixed seed: runs repeat exactly\n"
           "  --screen WxH  the simulated device's screen in pixels (default 1080x1920)\n"
           "  --capture DIR write rendered frames to DIR as frame-NNNNNN.png\n"
           "  --every N     with --capture: only every Nth frame (default 1)\n"
           "  --capture-level N  with --capture: PNG compression 0 (none) to 9 (smallest);\n"
           "                default 1 (fast)\n"
           "  --render-threads N  threads a frame is drawn on (default 0: one per core)\n"
           "  --redraw all|changed  draw every frame whole, or only what changed (default)\n"
           "  --check-redraw  render every frame and log an error where it differs from the\n"
           "                frame drawn whole on one thread\n"
           "  --input FILE  scripted touches and keys (docs/formats.md, \"Scripted input\")\n"
           "  --window      play in a desktop window (mouse, touch, keys; F1 overlay, F5 reload,\n"
           "                F12 screenshot)\n"
           "  --window-size WxH  the window's size in points (default: fits the display)\n"
           "  --watch       reload the scripts when a file under GAME/Resources changes, and\n"
           "                pack GAME/Assets again first when one of its files changed\n"
           "  --audio-out FILE.wav\n"
           "                write the mixed sound as a 48 kHz 16-bit stereo WAV file; with\n"
           "                --fixed-step exactly 800 frames of samples per frame\n"
           "  --store accept|decline  the simulated publisher store accepts every payment\n"
           "                (default) or declines it\n";
}

// Returns the options, or nothing with error set at the first argument that is refused. When an
// option is repeated, the last value wins, but a second game folder is an error.
std::optional<PlayerOptions> PlayerOptions::Parse(const std::vector<std::string>& args, std::string& error)
{
    PlayerOptions options;
    bool everyGiven = false;
    bool levelGiven = false;
    bool windowSizeGiven = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i onto it, so that the loop's own step
        // then goes past it. Whatever follows is taken as the value, even if it starts with a
        // dash: "--data --watch" names a folder called "--watch". Returns null with error set when
        // the option is the last argument.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size())
            {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // Returns at once, skipping the checks after the loop, so help works without a game
        // folder. A bad argument placed before it is still reported instead.
        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            return options;
        }
        if (arg == "--data")
        {
            const std::string* v = value("--data");
            if (!v)
                return std::nullopt;
            if (v->empty())
            {
                error = "--data needs a folder";
                return std::nullopt;
            }
            options.dataDir = *v;
        }
        else if (arg == "--frames")
        {
            const std::string* v = value("--frames");
            if (!v)
                return std::nullopt;
            if (!ParseInt(*v, options.frames) || options.frames < 1)
            {
                error = "--frames needs a whole number of at least 1, not '" + *v + "'";
                return std::nullopt;
            }
        }
        else if (arg == "--fixed-step")
        {
            options.fixedStep = true;
        }
        else if (arg == "--window")
        {
            options.window = true;
        }
        else if (arg == "--watch")
        {
            options.watch = true;
        }
        else if (arg == "--screen" || arg == "--window-size")
        {
            const std::string* v = value(arg.c_str());
            if (!v)
                return std::nullopt;
            // Both options share the WxH form; this picks the pair of fields to fill.
            bool screen = arg == "--screen";
            if (!ParseScreen(*v, screen ? options.screenWidth : options.windowWidth,
                             screen ? options.screenHeight : options.windowHeight))
            {
                error = arg + " needs WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + *v + "'";
                return std::nullopt;
            }
            // Set by --window-size alone and kept once set, because --screen is valid without a
            // window.
            windowSizeGiven = windowSizeGiven || !screen;
        }
        else if (arg == "--capture" || arg == "--input" || arg == "--audio-out")
        {
            const std::string* v = value(arg.c_str());
            if (!v)
                return std::nullopt;
            if (v->empty())
            {
                error = arg + (arg == "--capture" ? " needs a folder" : " needs a file");
                return std::nullopt;
            }
            (arg == "--capture" ? options.captureDir : arg == "--input" ? options.inputFile : options.audioOut) = *v;
        }
        else if (arg == "--every")
        {
            const std::string* v = value("--every");
            if (!v)
                return std::nullopt;
            if (!ParseInt(*v, options.captureEvery) || options.captureEvery < 1)
            {
                error = "--every needs a whole number of at least 1, not '" + *v + "'";
                return std::nullopt;
            }
            everyGiven = true;
        }
        else if (arg == "--capture-level" || arg == "--render-threads")
        {
            const std::string* v = value(arg.c_str());
            if (!v)
                return std::nullopt;
            int64_t n = 0;
            bool level = arg == "--capture-level";
            // The range is checked on the 64-bit number, before it is narrowed to int.
            if (!ParseInt(*v, n) || n < 0 || n > (level ? 9 : 256))
            {
                error = arg + (level ? " needs a whole number from 0 to 9" : " needs a whole number from 0 to 256") +
                        ", not '" + *v + "'";
                return std::nullopt;
            }
            (level ? options.captureLevel : options.renderThreads) = int(n);
            // Only the compression level depends on --capture; --render-threads may stand alone.
            levelGiven = levelGiven || level;
        }
        else if (arg == "--store")
        {
            const std::string* v = value("--store");
            if (!v)
                return std::nullopt;
            if (*v != "accept" && *v != "decline")
            {
                error = "--store needs accept or decline, not '" + *v + "'";
                return std::nullopt;
            }
            options.storeDeclines = *v == "decline";
        }
        else if (arg == "--check-redraw")
            options.checkRedraw = true;
        else if (arg == "--redraw")
        {
            const std::string* v = value("--redraw");
            if (!v)
                return std::nullopt;
            if (*v != "all" && *v != "changed")
            {
                error = "--redraw needs all or changed, not '" + *v + "'";
                return std::nullopt;
            }
            options.redrawAll = *v == "all";
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            // Values were consumed with their options, so a dashed argument that gets here matched
            // no known one. A lone "-" is too short for this test and is taken as the game folder.
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else if (options.game.empty())
        {
            options.game = arg;
        }
        else
        {
            error = "only one game folder may be given (got '" + options.game + "' and '" + arg + "')";
            return std::nullopt;
        }
    }
    if (options.game.empty())
    {
        error = "no game folder given";
        return std::nullopt;
    }
    // Checked after the loop, since --capture may come after --every. The flag is needed because
    // an explicit "--every 1" looks the same as the default.
    if (everyGiven && options.captureDir.empty())
    {
        error = "--every needs --capture";
        return std::nullopt;
    }
    if (levelGiven && options.captureDir.empty())
    {
        error = "--capture-level needs --capture";
        return std::nullopt;
    }
    if (windowSizeGiven && !options.window)
    {
        error = "--window-size needs --window";
        return std::nullopt;
    }
    return options;
}

// The last component of the game's path, used to name its data folder. May return an empty string,
// for example for the root folder, which ResolveDataDir turns into an error.
std::string PlayerOptions::GameName() const
{
    std::filesystem::path path = std::filesystem::path(game).lexically_normal();
    // A trailing slash leaves an empty last component: for "games/demo/" the parent is
    // "games/demo", which gives "demo".
    if (path.filename().empty())
        path = path.parent_path();
    std::string name = path.filename().string();
    // A relative path such as "." says nothing about the name, so it is resolved against the file
    // system. With the error code overload a failure gives an empty name instead of an exception.
    if (name.empty() || name == "." || name == "..")
    {
        std::error_code ec;
        name = std::filesystem::weakly_canonical(game, ec).filename().string();
    }
    return name;
}

// Tries --data, then XDG_DATA_HOME, then HOME. With "/srv/data" as the XDG folder and the game
// "games/demo/", the result is "/srv/data/orvia/demo". It only builds the path and does not create
// the folder.
std::string PlayerOptions::ResolveDataDir(const std::string& xdgDataHome, const std::string& home,
                                          std::string& error) const
{
    if (!dataDir.empty())
        return dataDir;
    std::string name = GameName();
    // Without this check an empty name or ".." would put the data in the shared orvia folder or
    // above it, not in one of the game's own.
    if (name.empty() || name == "." || name == "..")
    {
        error = "cannot tell the game's name from '" + game + "'; give --data";
        return {};
    }
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    if (!xdgDataHome.empty() && xdgDataHome[0] == '/')
        return xdgDataHome + "/orvia/" + name;
    if (!home.empty())
        return home + "/.local/share/orvia/" + name;
    error = "neither XDG_DATA_HOME nor HOME is set; give --data";
    return {};
}

} // namespace Orvia::Player
