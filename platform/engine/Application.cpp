/*
 * Keeps the application's identity, folders and run flags in one static record behind static
 * accessors. Quit only raises a flag that the code driving the frames has to poll. Simulated pause
 * and focus changes go through FrameLoop first and then to the event listeners, whose exceptions
 * are logged instead of passed on.
 */
#include "platform/engine/Application.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"

#include <cstdlib>
#include <exception>

namespace Engine
{

namespace
{
struct AppState
{
    std::string version = "1.0.0";
    std::string productName = "Orvia";
    std::string persistentDataPath;
    std::string gamePath = ".";
    std::string staticAssetsPath; // empty: inside the game folder
    int targetFrameRate = -1;
    bool quitRequested = false;
    bool playing = false;
    bool paused = false;
    bool focused = true;
};
AppState s_App;

// Turns whatever f throws into a log line, so a failing listener does not break the caller that
// raised the change. The what text only names the event in the message.
template <class F> void Guarded(const char* what, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("Exception in an application ") + what + " listener: " + e.what());
    }
    catch (...)
    {
        Log::Error(std::string("Unknown exception in an application ") + what + " listener");
    }
}
} // namespace

const std::string& Application::GetVersion() { return s_App.version; }
void Application::SetVersion(std::string version) { s_App.version = std::move(version); }
const std::string& Application::GetProductName() { return s_App.productName; }
void Application::SetProductName(std::string name) { s_App.productName = std::move(name); }

const std::string& Application::GetEngineVersion()
{
    static const std::string s_Version = "Orvia Engine 0.1.0";
    return s_Version;
}

const std::string& Application::GetPlatformName()
{
    static const std::string s_Platform = "Linux";
    return s_Platform;
}

const std::string& Application::GetPersistentDataPath()
{
    // The default is worked out on the first call and kept, so a product name set later no longer
    // moves the folder. Setting an empty path makes the next call work it out again.
    if (s_App.persistentDataPath.empty())
    {
        // Like a desktop player: a per-product folder under the user's data home.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as unset. With only HOME at /home/u the base is
        // /home/u/.local/share; with neither it is the working directory.
        std::string base = xdg && *xdg ? xdg : (home && *home ? std::string(home) + "/.local/share" : ".");
        s_App.persistentDataPath = base + "/orvia/" + s_App.productName;
    }
    return s_App.persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path)
{
    // Turns "/data//" into "/data"; the size test keeps a lone "/" whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    s_App.persistentDataPath = std::move(path);
}

const std::string& Application::GetGamePath() { return s_App.gamePath; }

void Application::SetGamePath(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // An empty path must not be stored, or the default assets folder would start at the file
    // system root.
    s_App.gamePath = path.empty() ? "." : std::move(path);
}

std::string Application::GetStaticAssetsPath()
{
    // The default is built on every call, so it follows a later SetGamePath; that is why this
    // returns by value.
    return s_App.staticAssetsPath.empty() ? s_App.gamePath + "/StaticAssets" : s_App.staticAssetsPath;
}

void Application::SetStaticAssetsPath(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    s_App.staticAssetsPath = std::move(path);
}

int Application::GetTargetFrameRate() { return s_App.targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { s_App.targetFrameRate = fps; }

void Application::Quit() { s_App.quitRequested = true; }
bool Application::IsQuitRequested() { return s_App.quitRequested; }
bool Application::IsPlaying() { return s_App.playing; }
bool Application::IsPaused() { return s_App.paused; }
bool Application::IsFocused() { return s_App.focused; }
void Application::SetPlaying(bool playing) { s_App.playing = playing; }

void Application::SimulatePause(bool value)
{
    if (s_App.paused == value)
        return;
    // The flag changes before anyone is told, so handlers already see the new value and a handler
    // that repeats the call returns at the check above.
    s_App.paused = value;
    FrameLoop::RaisePause(value);
    Guarded("pause", [&] { paused.Invoke(value); });
}

void Application::SimulateFocus(bool value)
{
    if (s_App.focused == value)
        return;
    s_App.focused = value;
    // Components hear of the change before the listeners, as with pause.
    FrameLoop::RaiseFocus(value);
    Guarded("focus", [&] { focused.Invoke(value); });
}

void Application::Reset()
{
    // Folders and identity are the host's settings, not engine state: they stay.
    s_App.targetFrameRate = -1;
    // The fields are assigned directly, so no pause or focus event is raised, and listeners stay
    // attached.
    s_App.quitRequested = false;
    s_App.playing = false;
    s_App.paused = false;
    s_App.focused = true;
}

} // namespace Engine
