/*
 * Collects the changed paths a file watcher reports and, once they have been quiet for a while,
 * repacks and checks what they touch and reloads the scripts. A frame hook calls Poll, which
 * filters and gathers paths and hands over to Act when the quiet time has passed. Act packs first,
 * then compiles scripts in a scratch Lua state, and reloads only if both went well. What failed is
 * remembered in m_PackBroken and m_Broken, so the next change tries it again even if it touched
 * another file.
 */
#include "apps/player/WatchReload.h"

#include "apps/pack/Packer.h"
#include "orvia/core/OrviaHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaContext.h"
#include "platform/lua/LuaState.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace Orvia::Player
{

namespace
{
// Editors write a file in several steps; a reload waits until the folder has been quiet this long.
constexpr auto kSettle = std::chrono::milliseconds(250);

// True only for paths inside the folder, not for the folder itself. The slash test keeps a sibling
// out: "/g/Assets2/a.txt" begins with "/g/Assets" but has '2' where the slash must be.
bool Under(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

bool WatchReload::Start(const std::string& game, std::string& error)
{
    Stop();
    // The watcher's paths are later compared with these as text, so the same strings are given to
    // the watcher and kept for Act.
    m_Resources = (fs::path(game) / "Resources").string();
    m_Assets = (fs::path(game) / "Assets").string();
    // Repacked where the player reads the shipped files (for a game of the source tree, the
    // build tree's copy).
    m_StaticAssets = Engine::Application::GetGamePath() == fs::path(game).lexically_normal().string()
                         ? Engine::Application::GetStaticAssetsPath()
                         : (fs::path(game) / "StaticAssets").string();
    if (!m_Watcher.Start({m_Resources, m_Assets}, error))
    {
        error = "--watch: " + error + " (" + m_Resources + ")";
        return false;
    }
    m_Hook = Engine::FrameLoop::AddHook(Engine::FrameStage::Input, "WatchReload", [this] { Poll(); });
    return true;
}

// Forgets pending and broken files as well, so a later Start begins with no leftovers of another
// game. Start and the destructor both call it, so it must also work when nothing was started.
void WatchReload::Stop()
{
    if (m_Hook >= 0)
        Engine::FrameLoop::RemoveHook(m_Hook);
    m_Hook = -1;
    m_Watcher.Stop();
    m_Pending.clear();
    m_Broken.clear();
    m_PackBroken = false;
}

bool WatchReload::IsAuthorFile(const std::string& path)
{
    std::string name = fs::path(path).filename().string();
    if (name.empty() || name[0] == '.' || name[0] == '#' || name.back() == '~')
        return false;
    for (const char* temporary : {".swp", ".swx", ".tmp", ".part", ".crswap"})
        if (EndsWith(name, temporary))
            return false;
    return true;
}

std::string WatchReload::ChunkName(const std::string& relative)
{
    // The 6 is the length of ".bytes". A file that is not a Lua script under Game/ keeps its
    // relative path as its name.
    std::string name = EndsWith(relative, ".bytes") ? relative.substr(0, relative.size() - 6) : relative;
    if (name.rfind("Game/", 0) != 0 || !EndsWith(name, ".lua"))
        return name;
    // Drops "Game/" (5) in front and ".lua" (4) behind, 9 in all: "Game/Launch/Preload.lua" has 23
    // characters, so 14 are kept, "Launch/Preload", which becomes "Launch.Preload".
    name = name.substr(5, name.size() - 9);
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

bool WatchReload::Compiles(const std::string& file, const std::string& chunkName, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = file + ": cannot be read";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A scratch state: compiling in the game's own would leave nothing behind either, but the
    // check must not depend on what the running scripts did to their state.
    lua_State* L = luaL_newstate();
    if (!L)
    {
        error = "out of memory checking " + file;
        return false;
    }
    // Lua takes a chunk name that starts with '@' as a file name and shows the rest of it, without
    // the '@', in front of the line number.
    bool ok = LuaBind::LuaState::LoadChunk(L, text.data(), text.size(), "@" + chunkName);
    if (!ok)
    {
        const char* message = lua_tostring(L, -1);
        // The message belongs to the Lua state, so it is copied into the string before lua_close
        // frees it.
        error = message ? message : chunkName + ": cannot be compiled";
    }
    lua_close(L);
    return ok;
}

void WatchReload::Poll()
{
    std::vector<std::string> changed = m_Watcher.Poll();
    auto now = std::chrono::steady_clock::now();
    for (std::string& path : changed)
    {
        if (!IsAuthorFile(path))
            continue;
        if (std::find(m_Pending.begin(), m_Pending.end(), path) == m_Pending.end())
            m_Pending.push_back(std::move(path));
        // Moves on for a path already pending too, so each new write starts the wait again: with
        // writes at 0 and 200 ms, Act runs at the first poll from 450 ms on.
        m_LastChange = now;
    }
    if (!m_Pending.empty() && now - m_LastChange >= kSettle)
        Act();
}

void WatchReload::Act()
{
    std::vector<std::string> pending;
    // Takes the list over and leaves m_Pending empty, so the next Poll does not act on the same
    // changes again.
    pending.swap(m_Pending);
    // A change reported for the Assets folder itself counts as well as one below it, and a failed
    // pack is repeated whatever changed this time.
    bool repack = m_PackBroken || std::any_of(pending.begin(), pending.end(), [&](const std::string& p) {
                      return p == m_Assets || Under(p, m_Assets);
                  });
    if (repack)
    {
        Packer::Options options;
        // The player has every component type registered, as orvia-pack has: check as it does.
        options.checkComponents = true;
        Packer::Result result;
        std::string error;
        m_PackBroken = !Packer::Pack(m_Assets, m_StaticAssets, options, result, error);
        if (m_PackBroken)
        {
            Engine::Log::Error("orvia-player: packing " + m_Assets + " failed: " + error + " (not reloaded)");
            return;
        }
        for (const std::string& warning : result.warnings)
            Engine::Log::Warning("orvia-player: packing: " + warning);
        Engine::Log::Info("orvia-player: packed " + std::to_string(result.files) + " files into " + m_StaticAssets);
    }
    // Every script saved since the last reload, and those still broken, must compile.
    std::vector<std::string> scripts = m_Broken;
    for (const std::string& p : pending)
        if (Under(p, m_Resources) && (EndsWith(p, ".lua.bytes") || EndsWith(p, ".lua")) &&
            std::find(scripts.begin(), scripts.end(), p) == scripts.end())
            scripts.push_back(p);
    // The old broken scripts are already copied into the list to check; the loop below puts back
    // those that still fail.
    m_Broken.clear();
    std::error_code ec;
    for (const std::string& script : scripts)
    {
        // The overload with an error code keeps a file that has just vanished from throwing; a
        // deleted script also drops out of the broken ones here.
        if (!fs::is_regular_file(script, ec))
            continue; // removed: nothing to compile
        std::string error;
        if (!Compiles(script, ChunkName(fs::path(script).lexically_relative(m_Resources).generic_string()), error))
            m_Broken.push_back(script);
        // The list holds no path twice, so the last broken entry equals this script only if it was
        // added just now.
        if (!m_Broken.empty() && m_Broken.back() == script)
            Engine::Log::Error("orvia-player: " + error + " (not reloaded: the running scripts go on)");
    }
    // One broken script holds back the reload for all of them, but only after each has been
    // checked and its error logged.
    if (!m_Broken.empty())
        return;
    // Comes before the reload so that errors the reload itself logs are not wiped away.
    if (beforeReload)
        beforeReload();
    Engine::Log::Info("orvia-player: files changed, reloading");
    OrviaHelper::Reload();
}

} // namespace Orvia::Player
