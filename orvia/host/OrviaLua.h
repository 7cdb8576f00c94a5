#pragma once
// The script host: owns the application's one Lua state. It installs the module loader that
// finds scripts by module name under the package folders and the script root, runs the init
// chunk and the main module in a fixed order with callbacks around each stage, clears loaded
// modules and registered globals on the framework's internal reload, and helps other classes
// instantiate Lua classes and call methods on Lua tables. Not visible to scripts.
//
// Run, in order: the binding layer's server and state; the loader; the init chunk
// "OrviaLuaInit" (the import wrapper and __orvia_reload_global); the globals __ANDROID,
// __USE_LUA_SCHEDULER, __ENGINE_VERSION; onPreload; the class registration over the next
// frames with onProgress; then the completion step: onPreRun, the main module, onPostRun.

#include "orvia/assets/Assets.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Ref.h"
#include "platform/lua/LuaServer.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/LuaValue.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvia
{

class OrviaLua
{
public:
    // The main state; empty before Run.
    static const LuaBind::LuaState& G();
    // The binding layer's server; null before Run.
    static LuaBind::LuaServer* GetServer();
    static bool IsRunning() { return GetServer() != nullptr; }

    // The script root: as set, or OrviaHelper.assetsPath + "/Lua" while nothing is set.
    static std::string rootPath();
    static void setRootPath(std::string path);
    // Appends a package folder searched before the root, unless empty or already listed.
    static void AddPackagePath(const std::string& path);
    static const std::vector<std::string>& GetPackagePaths();

    // Starts the runtime (once) and runs `main`. A second Run on a running runtime replays
    // onPreload, onProgress(100) and the completion step on the same state; while the classes
    // are still being registered, its progress and completion wait for the registration. A Run
    // after a first one whose preload raised runs the preload and the registration again.
    static void Run(const std::string& main, Engine::Action onPreload = {}, Engine::Delegate<void(int)> onProgress = {},
                    Engine::Action onPreRun = {}, Engine::Action onPostRun = {});

    // The module loader: "Launch.Launcher" is Launch/Launcher.lua, looked up under each package
    // folder in order and then at the root; the first file found is the module, an empty file
    // an empty chunk. A missing module throws "Can't find Launch/Launcher.lua"; a file that exists
    // but cannot be read or deciphered throws AssetReadError naming it.
    static std::vector<uint8_t> LoadFile(const std::string& moduleName);
    // The same, naming the file as an author finds it: "Resources/Game/Launch/Launcher.lua.bytes"
    // for a built-in script, "assets/Lua/Game/..." (in the data folder) for a stored one, the
    // entry's name for one in a bundle. Error lines and tracebacks show this name.
    static std::vector<uint8_t> LoadFile(const std::string& moduleName, std::string& fileName);
    // One script file by its path relative to the root: the stored file, else the built-in text
    // asset of the path + ".bytes". Missing when there is neither; a refused path is logged and
    // counts as missing. The second form names the file as LoadFile does.
    static LoadedBytes LoadBytes(const std::string& path);
    static LoadedBytes LoadBytes(const std::string& path, std::string& fileName);

    // Calls the class table and returns a new handle to the instance (the caller disposes it).
    // A constructor error throws "unprotected error in call to Lua API (message)".
    static LuaBind::LuaTable CreateInstance(const LuaBind::LuaTable& classTable);
    // Calls table[name](args...) and returns its result; the caller's stack is kept.
    static LuaBind::LuaValue CallMethod(const LuaBind::LuaTable& table, std::string_view name,
                                        std::span<const LuaBind::LuaValue> args);

    // Hands the platform's asset manager to the script runtime; this platform reads packaged
    // files by path, so there is none to hand over.
    static void InitAndroidAssetManager();

    // Closes the state and forgets the package list and the root. The player calls it at quit,
    // while the framework's services still exist: objects that scripts still hold go with the
    // state and may let go of those services as they do.
    static void Shutdown();
    static void ShutdownForTests() { Shutdown(); }
    // The internal reload (a step of the framework's module list): runs the reload chunk, which
    // clears the loaded modules and the registered globals; nothing while no state is open.
    static void InternalReload();

private:
    struct State;
    static State& GetState();
    static State& Use();
    static void Complete(const std::string& main, const Engine::Action& onPreRun, const Engine::Action& onPostRun);
};

} // namespace Orvia
