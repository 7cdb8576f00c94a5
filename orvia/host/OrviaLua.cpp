#include "orvia/host/OrviaLua.h"

#include "orvia/assets/Assets.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/host/LuaServerTicker.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Orvia
{

namespace
{

// Keeps the original import and replaces it with one that takes the global table's metatable
// away while it runs (a strict-globals metatable would reject the new names) and swallows
// failures; then the table of globals a reload removes.
constexpr const char* kInitChunk = R"lua(
local rawimport, pcall, getmetatable, setmetatable = import, pcall, debug.getmetatable, debug.setmetatable
local globals = _G
import = function(name)
    local mt = getmetatable(globals)
    setmetatable(globals, nil)
    pcall(rawimport, name)
    setmetatable(globals, mt)
end
__orvia_reload_global = {}
)lua";

// Every module is loaded afresh by the next require. The standard libraries stay: they are not
// files, so clearing them would only make require "string" fail after a reload.
constexpr const char* kReloadChunk = R"lua(
local keep = { _G = true, package = true, coroutine = true, table = true, io = true, os = true,
               string = true, math = true, utf8 = true, debug = true }
local loaded = package.loaded
for name in pairs(loaded) do
    if not keep[name] then
        loaded[name] = nil
    end
end
local names = rawget(_G, "__orvia_reload_global")
if type(names) == "table" then
    for name in pairs(names) do
        rawset(_G, name, nil)
        names[name] = nil
    end
end
)lua";

constexpr const char* kTickerObjectName = "__LuaServer__";

} // namespace

struct OrviaLua::State
{
    std::unique_ptr<LuaBind::LuaServer> m_LuaSvr;
    LuaBind::LuaState G;
    std::vector<std::string> m_PackagePathList;
    std::string m_RootPath;
    Engine::Ref<Engine::SceneObject> m_TickerObject;
    // Replays asked for while the classes are still being registered wait for the registration.
    std::vector<Engine::Action> m_Waiting;
    bool m_InitStarted = false;
};

OrviaLua::State& OrviaLua::GetState()
{
    static State state;
    return state;
}

// The engine log carries no stack traces of its own, so there is nothing to turn off; the
// internal reload is a step of the host's module list.
OrviaLua::State& OrviaLua::Use() { return GetState(); }

const LuaBind::LuaState& OrviaLua::G() { return GetState().G; }

LuaBind::LuaServer* OrviaLua::GetServer() { return GetState().m_LuaSvr.get(); }

std::string OrviaLua::rootPath()
{
    State& state = Use();
    return state.m_RootPath.empty() ? OrviaHelper::assetsPath() + "/Lua" : state.m_RootPath;
}

void OrviaLua::setRootPath(std::string path) { Use().m_RootPath = std::move(path); }

void OrviaLua::AddPackagePath(const std::string& path)
{
    State& state = Use();
    if (path.empty())
        return;
    if (std::find(state.m_PackagePathList.begin(), state.m_PackagePathList.end(), path) !=
        state.m_PackagePathList.end())
        return;
    state.m_PackagePathList.push_back(path);
}

const std::vector<std::string>& OrviaLua::GetPackagePaths() { return Use().m_PackagePathList; }

void OrviaLua::Complete(const std::string& main, const Engine::Action& onPreRun, const Engine::Action& onPostRun)
{
    if (onPreRun)
        onPreRun();
    G().doFile(main);
    if (onPostRun)
        onPostRun();
}

void OrviaLua::Run(const std::string& main, Engine::Action onPreload, Engine::Delegate<void(int)> onProgress,
                   Engine::Action onPreRun, Engine::Action onPostRun)
{
    State& state = Use();
    Engine::Action complete([main, onPreRun, onPostRun] { Complete(main, onPreRun, onPostRun); });

    if (state.m_LuaSvr && state.m_InitStarted)
    {
        if (onPreload)
            onPreload();
        Engine::Action replay([onProgress, complete] {
            if (onProgress)
                onProgress(100);
            complete();
        });
        if (state.m_LuaSvr->IsReady())
            replay();
        else
            state.m_Waiting.push_back(std::move(replay));
        return;
    }

    // A state whose first preload raised has never started its registration: this run does,
    // on the same state.
    if (!state.m_LuaSvr)
    {
        state.m_LuaSvr = std::make_unique<LuaBind::LuaServer>();
        state.G = state.m_LuaSvr->State();
        state.G.SetLoader(LuaBind::NamedLoader(
            [](const std::string& name, std::string& fileName) { return OrviaLua::LoadFile(name, fileName); }));

        // The binding layer's per-frame tick lives on an object of its own that survives scenes.
        if (!state.m_TickerObject)
        {
            Engine::SceneObject* ticker = Engine::SceneObject::Create(kTickerObjectName);
            Engine::Object::MarkSurviveSceneChange(ticker);
            ticker->AddComponent<LuaServerTicker>();
            state.m_TickerObject = ticker;
        }

        state.G.doString(kInitChunk, "OrviaLuaInit");
        state.G.Set("__ANDROID", true);
        state.G.Set("__USE_LUA_SCHEDULER", true);
        state.G.Set("__ENGINE_VERSION", Engine::Application::GetEngineVersion());
    }

    if (onPreload)
        onPreload();

    state.m_InitStarted = true;
    state.m_LuaSvr->Init(onProgress, Engine::Action([complete] {
                             // Replays queued during the registration run after the first completion, in order,
                             // also when it raised; each one's failure is its own.
                             auto runWaiting = [] {
                                 auto waiting = std::move(GetState().m_Waiting);
                                 GetState().m_Waiting.clear();
                                 for (auto& replay : waiting)
                                 {
                                     try
                                     {
                                         replay();
                                     }
                                     catch (const std::exception& e)
                                     {
                                         Engine::Log::Error(std::string("OrviaLua.Run: ") + e.what());
                                     }
                                 }
                             };
                             try
                             {
                                 complete();
                             }
                             catch (...)
                             {
                                 runWaiting();
                                 throw;
                             }
                             runWaiting();
                         }));
}

std::vector<uint8_t> OrviaLua::LoadFile(const std::string& moduleName)
{
    std::string fileName;
    return LoadFile(moduleName, fileName);
}

std::vector<uint8_t> OrviaLua::LoadFile(const std::string& moduleName, std::string& fileName)
{
    State& state = Use();
    std::string name = moduleName;
    std::replace(name.begin(), name.end(), '.', '/');
    name += ".lua";
    auto found = [](LoadedBytes loaded) {
        if (loaded.status == LoadedBytes::Status::Failed)
            throw AssetReadError(loaded.error);
        return loaded.IsFound() ? std::optional<std::vector<uint8_t>>(std::move(loaded.bytes)) : std::nullopt;
    };
    for (const std::string& package : state.m_PackagePathList)
    {
        if (auto bytes = found(LoadBytes(package + "/" + name, fileName)))
            return *std::move(bytes);
    }
    if (auto bytes = found(LoadBytes(name, fileName)))
        return *std::move(bytes);
    throw std::runtime_error("Can't find " + name);
}

LoadedBytes OrviaLua::LoadBytes(const std::string& path)
{
    std::string fileName;
    return LoadBytes(path, fileName);
}

LoadedBytes OrviaLua::LoadBytes(const std::string& path, std::string& fileName)
{
    std::string stored = rootPath() + "/" + path;
    LoadedBytes loaded = Assets::LoadBytes(stored);
    if (loaded.status == LoadedBytes::Status::Refused)
        Engine::Log::Error(loaded.error);
    if (loaded.IsFound() || loaded.status == LoadedBytes::Status::Failed)
    {
        std::string data = OrviaHelper::persistentDataPath();
        bool inData = !data.empty() && stored.starts_with(data + "/");
        fileName = inData ? stored.substr(data.size() + 1) : stored;
        return loaded;
    }
    std::string asset = path + ".bytes";
    LoadedBytes builtIn;
    if (Engine::TextAsset* text = Assets::LoadAsset(asset))
    {
        builtIn.status = LoadedBytes::Status::Found;
        builtIn.bytes.assign(text->GetBytes().begin(), text->GetBytes().end());
    }
    std::error_code ec;
    // A built-in file is named from the game folder; a bundle's entry by its own name.
    bool builtInFile = std::filesystem::is_regular_file(Engine::Resources::GetRoot() + "/" + asset, ec);
    fileName = builtInFile ? "Resources/" + asset : asset;
    return builtIn;
}

LuaBind::LuaTable OrviaLua::CreateInstance(const LuaBind::LuaTable& classTable)
{
    return G().CreateInstance(classTable);
}

LuaBind::LuaValue OrviaLua::CallMethod(const LuaBind::LuaTable& table, std::string_view name,
                                       std::span<const LuaBind::LuaValue> args)
{
    return G().CallMethod(table, name, args);
}

void OrviaLua::InitAndroidAssetManager()
{
    // No Java bridge and no packaged asset manager on this platform: packaged files are read
    // by path, and the runtime keeps its null asset manager.
}

void OrviaLua::InternalReload()
{
    State& state = GetState();
    if (!state.G)
        return;
    // Built-in resources stay cached between loads; a reload is how an edit is picked up.
    Engine::Resources::DropChangedFiles();
    state.G.doString(kReloadChunk, "OrviaLuaReload");
}

void OrviaLua::Shutdown()
{
    State& state = GetState();
    if (Engine::SceneObject* ticker = state.m_TickerObject.Get())
        Engine::Object::DestroyImmediate(ticker);
    state.m_TickerObject.Reset();
    state.m_Waiting.clear();
    state.G = LuaBind::LuaState();
    state.m_LuaSvr.reset();
    state.m_InitStarted = false;
    state.m_PackagePathList.clear();
    state.m_RootPath.clear();
}

} // namespace Orvia
