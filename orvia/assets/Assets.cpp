/*
 * Turns an asset path into a loaded object, from a bundle if the index knows the path and from the
 * built-in resources otherwise. Initialize takes the list of stored files, opens the index bundle
 * and fills the maps of paths and bundles. A load first makes the path canonical with
 * GetAssetName, then tries the cache, and then goes to AssetBundleReference or the resources. All
 * of this works on one shared state, S(), and EnsureSetUp installs the engine hooks it needs on
 * demand. Unloading goes the other way: dead cache entries are dropped first, then bundles are
 * released.
 */
#include "orvia/assets/Assets.h"

#include "orvia/assets/AssetPath.h"
#include "orvia/assets/AssetTypes.h"
#include "orvia/assets/AssetsBehaviour.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/reset/FrameworkReset.h"

#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TextAsset.h"
#include "platform/luax/FileCipher.h"
#include "platform/luax/LuaX.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <unordered_map>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{

// With is_transparent here and std::equal_to<> on the map, a std::string_view can be looked up
// without building a std::string. The standard gives both string kinds the same hash for the same
// characters.
struct StringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

using CacheKey = std::pair<std::string, const Engine::Type*>;

// FindStored, GetBundleByIndex and FindIndexedAsset return pointers into these maps, so a result
// must not be kept across Initialize or ResetForTests.
struct AssetsState
{
    bool setUp = false;
    // Maps a logical name to its stored file; replaced as a whole by each Initialize.
    std::map<std::string, Assets::StoredAsset> stored;
    std::unordered_map<std::string, Assets::IndexedAsset, StringHash, std::equal_to<>> manifestAssets;
    // Keyed by the bundle's position in the index, the same number that the depends lists use.
    // Bundles whose file is not stored have no entry, so the keys can have gaps.
    std::map<int32_t, std::shared_ptr<AssetBundleReference>> manifestBundles;
    std::vector<std::string> directories;
    // Names of all bundles in the index, including those without a stored file, so that an error
    // about a missing dependency can name it.
    std::vector<std::string> indexedNames;
    // The asked type is part of the key, so one picture can be cached both as a texture and as a
    // sprite.
    std::map<CacheKey, std::shared_ptr<ObjRef>> cache;
    ObjRef::Pool pool = ObjRef::MakePool();
    Engine::Ref<AssetsBehaviour> module;
    // Kept so that ResetForTests can remove the same listener that EnsureSetUp added.
    Engine::Event<Engine::Scene>::Listener onSceneUnloaded;
};

AssetsState& S()
{
    // Built on the first call, so it is ready whichever code asks for it first.
    static AssetsState s_State;
    return s_State;
}

bool HasExtension(std::string_view path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // The dot must come after the last slash: "a.b/c" has its dot at 1 and its slash at 3, so it
    // has no extension.
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string WithoutExtension(const std::string& path)
{
    if (!HasExtension(path))
        return path;
    return path.substr(0, path.rfind('.'));
}

// The built-in resources rule: cut through the last "/Resources/" (not at the start) and the
// extension.
std::string ResourceName(const std::string& path)
{
    std::string p = path;
    // "Game/Resources/ui/icon.png" has the marker at 4 and is cut from 15, which leaves
    // "ui/icon.png" and then "ui/icon".
    size_t at = p.rfind("/Resources/");
    if (at != std::string::npos && at > 0)
        p = p.substr(at + 11);
    return WithoutExtension(p);
}

bool ReadThroughRuntime(const std::string& path, std::vector<uint8_t>& out, std::string& error)
{
    std::error_code ec;
    // Checked apart from the read, so that a missing file and an unreadable one give different
    // messages.
    if (!fs::is_regular_file(path, ec))
    {
        error = path + ": no such file";
        return false;
    }
    int32_t length = 0;
    uint8_t* buffer = luaX_getFileData(path.c_str(), 0, &length);
    if (!buffer)
    {
        error = path + ": cannot read the file (unreadable, damaged, or enciphered under another key)";
        return false;
    }
    // The buffer belongs to the script runtime: its bytes are copied out, and it is given back
    // through luaX_freeMemory, not delete or free.
    out.assign(buffer, buffer + length);
    luaX_freeMemory(buffer);
    return true;
}

// Bundles are read on demand from their files; one stored enciphered is deciphered into memory
// by the script runtime, which holds the key.
std::shared_ptr<const Engine::AssetBundleFile::DataSource> OpenThroughRuntime(const std::string& path,
                                                                              std::string& error)
{
    auto file = Engine::AssetBundleFile::FromFile(path, error);
    if (!file)
        return nullptr;
    uint8_t head[LuaX::FileCipher::kHeaderSize];
    // A file shorter than the header is read only as far as it goes, and the test below gets just
    // those n bytes.
    size_t n = size_t(std::min<uint64_t>(file->Size(), sizeof head));
    if (!file->ReadAt(0, std::span<uint8_t>(head, n)))
    {
        error = path + ": cannot read the file";
        return nullptr;
    }
    if (!LuaX::FileCipher::IsEnciphered(std::span<const uint8_t>(head, n)))
        return file;
    // An enciphered file is held in memory as a whole, while a plain one, returned above, is read
    // piece by piece.
    auto plain = std::make_shared<std::vector<uint8_t>>();
    if (!ReadThroughRuntime(path, *plain, error))
        return nullptr;
    return Engine::AssetBundleFile::FromMemory(std::move(plain));
}

Engine::Object* FromResources(const std::string& path, const Engine::Type& type)
{
    std::string name = ResourceName(path);
    if (!AssetPath::EndsWith(path, Assets::kTemplateExtension) || type.IsA(Engine::ObjectTemplate::StaticType()))
        return Engine::Resources::Load(name, type);
    // A component type from a built-in template: the component on the template.
    auto* t = static_cast<Engine::ObjectTemplate*>(Engine::Resources::Load(name, Engine::ObjectTemplate::StaticType()));
    return t ? t->GetComponent(type) : nullptr;
}

// Sends a loaded object to a typed callback; an object of another type is an error.
void Deliver(const Assets::Callback& callback, Engine::Object* object, const Engine::Type& type,
             const std::string& path)
{
    // A null object passes this check and reaches the callback as null, which is how a failed load
    // is reported.
    if (object && !object->GetType().IsA(type))
    {
        Engine::Log::Error("Assets.LoadAssetAsync: " + path + " is a " + object->GetType().GetName() + ", not a " +
                           type.GetName());
        object = nullptr;
    }
    if (callback)
        callback(object);
}

Engine::Routine LoadRoutine(std::string path, const Engine::Type* type, Assets::Callback callback)
{
    // The random wait spreads loads that were started together over several frames.
    int frames = Engine::Random::Range(1, 5);
    for (int i = 0; i < frames; ++i)
        co_await Engine::NextFrame();
    AssetBundleReference* bundle = nullptr;
    // Resolved after the wait, so an index that changed in those frames is taken into account. The
    // call also rewrites path to its canonical form.
    std::string name = Assets::GetAssetName(path, bundle);
    if (auto cached = Assets::FindCached(name, *type); cached && cached->IsAlive())
    {
        Deliver(callback, cached->target.Get(), *type, path);
        co_return;
    }
    if (bundle)
    {
        // The bundle writes its result here and caches it itself. If the load fails, nothing is
        // written and the callback gets null.
        auto out = std::make_shared<Engine::Ref<Engine::Object>>();
        co_await bundle->LoadAssetAsync(path, name, type, out);
        Deliver(callback, out->Get(), *type, path);
        co_return;
    }
    Engine::Object* result = FromResources(path, *type);
    co_await Engine::NextFrame();
    // Looked up again because another load may have filled the entry during the frame just waited.
    // The entry is written only if it does not already hold this object.
    auto cached = Assets::FindCached(name, *type);
    if (result && (!cached || cached->target.Get() != result))
        Assets::Cache(name, *type, result);
    Deliver(callback, result, *type, path);
}

// The order matters: the engine first drops what nobody holds, then cache entries whose object
// died are removed, and only then are the bundles asked to release themselves, when their records
// show what is really still in use.
Engine::Routine UnloadUnusedRoutine()
{
    // Awaited through a local: the operation lives in the frame, not in a temporary.
    std::shared_ptr<Engine::AsyncOperation> op = Engine::Resources::UnloadUnusedAssets();
    co_await *op;
    Engine::AssetBundle::UnloadUnusedAssets();
    auto& cache = S().cache;
    for (auto it = cache.begin(); it != cache.end();)
    {
        if (it->second->IsAlive())
        {
            ++it;
            continue;
        }
        // Given back to the pool before the erase, which destroys the map's pointer to it.
        Assets::ReleaseObjRef(it->second);
        it = cache.erase(it);
    }
    // The copy shares ownership of each bundle, so the loop does not depend on the shared map
    // staying unchanged. Unref(true) returns at once for a bundle that is not in use.
    auto bundles = S().manifestBundles;
    for (auto& [i, ref] : bundles)
        ref->Unref(true);
    // Objects of bundles released just now that nobody holds go as well.
    Engine::AssetBundle::UnloadUnusedAssets();
}

} // namespace

void Assets::EnsureSetUp()
{
    AssetsState& s = S();
    if (!s.setUp)
    {
        // Set before the hooks are installed, so a nested call does not install them twice.
        s.setUp = true;
        AssetTypes::Register();
        Engine::AssetBundle::SetFileOpener(&OpenThroughRuntime);
        // Assets that a template refers to go through LoadAsset and so share its cache and bundle
        // counts. A result that is not an asset, such as a component, is turned into null.
        Engine::ObjectTemplate::SetAssetResolver(
            [](const std::string& path, const Engine::Type& type) -> Engine::Asset* {
                Engine::Object* o = Assets::LoadAsset(path, type);
                return o && o->GetType().IsA(Engine::Asset::StaticType()) ? static_cast<Engine::Asset*>(o) : nullptr;
            });
        // A loaded scene keeps its bundle in Unref, so the end of a scene is a moment when bundles
        // may become free.
        s.onSceneUnloaded = [](Engine::Scene) { Assets::UnloadUnusedAssets(); };
        Engine::SceneManager::sceneUnloaded.Add(s.onSceneUnloaded);
    }
    if (!s.module)
    {
        // A new framework object (first use, or after a test reset) gets a new module.
        s.module = OrviaHelper::CreateModule<AssetsBehaviour>();
    }
}

AssetsBehaviour* Assets::GetModule()
{
    EnsureSetUp();
    return S().module.Get();
}

void Assets::ResetForTests()
{
    // The routines are stopped first, because a waiting load holds a plain pointer to a bundle
    // that is destroyed further down. Clearing setUp at the end makes the next EnsureSetUp install
    // everything again.
    AssetsState& s = S();
    if (s.module)
        s.module->StopAllRoutines();
    for (auto& [i, ref] : s.manifestBundles)
        ref->Clear();
    s.stored.clear();
    s.manifestAssets.clear();
    s.manifestBundles.clear();
    s.directories.clear();
    s.indexedNames.clear();
    s.cache.clear();
    s.module.Reset();
    if (s.setUp)
        Engine::SceneManager::sceneUnloaded.Remove(s.onSceneUnloaded);
    s.setUp = false;
}

std::string Assets::GetAssetPath(const StoredAsset& entry)
{
    // A downloaded name is relative and needs the slash; a shipped one already starts with '/', so
    // "/base.awb" is appended as it is.
    if (entry.downloaded)
        return OrviaHelper::assetsPath() + "/" + entry.storedName;
    return OrviaHelper::staticAssetsPath() + entry.storedName;
}

const Assets::StoredAsset* Assets::FindStored(const std::string& logicalName)
{
    auto it = S().stored.find(logicalName);
    return it == S().stored.end() ? nullptr : &it->second;
}

const std::map<std::string, Assets::StoredAsset>& Assets::GetStoredAssets() { return S().stored; }

AssetBundleReference* Assets::GetBundleByIndex(int32_t index)
{
    auto it = S().manifestBundles.find(index);
    return it == S().manifestBundles.end() ? nullptr : it->second.get();
}

std::string Assets::GetIndexedBundleName(int32_t index)
{
    auto& names = S().indexedNames;
    // The sign is tested before the cast, as a negative index would turn into a huge size_t. An
    // index out of range gives an empty name.
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : std::string();
}

AssetBundleReference* Assets::GetBundleReference(const std::string& bundleName)
{
    for (auto& [i, ref] : S().manifestBundles)
        if (ref->GetName() == bundleName)
            return ref.get();
    return nullptr;
}

const Assets::IndexedAsset* Assets::FindIndexedAsset(std::string_view canonicalPath)
{
    auto& m = S().manifestAssets;
    auto it = m.find(canonicalPath);
    return it == m.end() ? nullptr : &it->second;
}

// Changes path to the form used as index key and returns the full name used in the bundle and the
// cache. "Data/OrviaAssets/ui/icon.png" becomes "ui/icon.png"; if its entry has directory 2 and
// the second directory is "Art/", the result is "Art/ui/icon.png". A null bundle sends the caller
// to the built-in resources.
std::string Assets::GetAssetName(std::string& path, AssetBundleReference*& bundle)
{
    // A path without an extension means a template. This comes before the index lookup, whose keys
    // are full paths.
    if (!HasExtension(path))
        path += kTemplateExtension;
    static const std::string marker = "/OrviaAssets/";
    if (size_t at = path.rfind(marker); at != std::string::npos)
        path.erase(0, at + marker.size());
    bundle = nullptr;
    const IndexedAsset* entry = FindIndexedAsset(path);
    if (!entry)
        return path;
    bundle = GetBundleByIndex(entry->bundle);
    // Directory numbers start at 1. With 0 or a number past the end, the name is the path alone.
    if (entry->directory >= 1 && size_t(entry->directory) <= S().directories.size())
        return S().directories[size_t(entry->directory) - 1] + path;
    return path;
}

std::shared_ptr<ObjRef> Assets::FindCached(const std::string& assetName, const Engine::Type& type)
{
    // The entry may hold an object that has died since, so callers test IsAlive before they use
    // the target.
    auto it = S().cache.find(CacheKey(assetName, &type));
    return it == S().cache.end() ? nullptr : it->second;
}

void Assets::Cache(const std::string& assetName, const Engine::Type& type, Engine::Object* object)
{
    // A failed load is not cached, so the next request for the same asset tries again.
    if (!object)
        return;
    // An existing entry is reused and only its target changes, so no second ObjRef is taken for
    // the same key.
    auto& slot = S().cache[CacheKey(assetName, &type)];
    if (!slot)
        slot = TakeObjRef();
    slot->target = object;
}

std::shared_ptr<ObjRef> Assets::TakeObjRef() { return S().pool.Get(); }

void Assets::ReleaseObjRef(const std::shared_ptr<ObjRef>& ref) { S().pool.Release(ref); }

Engine::Object* Assets::LoadAsset(const std::string& path, const Engine::Type& type)
{
    EnsureSetUp();
    // Works on a copy, because GetAssetName rewrites the path it is given.
    std::string p = path;
    AssetBundleReference* bundle = nullptr;
    std::string name = GetAssetName(p, bundle);
    if (auto cached = FindCached(name, type); cached && cached->IsAlive())
        return cached->target.Get();
    Engine::Object* result = bundle ? bundle->LoadAsset(p, name, type) : FromResources(p, type);
    Cache(name, type, result);
    return result;
}

Engine::TextAsset* Assets::LoadAsset(const std::string& path) { return LoadAsset<Engine::TextAsset>(path); }

std::vector<uint8_t> Assets::LoadTextAssetBytes(const std::string& path)
{
    Engine::TextAsset* asset = LoadAsset(path);
    // A missing asset and an empty one both give an empty vector; use LoadAsset to tell them
    // apart.
    if (!asset)
        return {};
    const std::string& bytes = asset->GetBytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void Assets::StartLoad(const std::string& path, const Engine::Type& type, Callback deliver)
{
    AssetsBehaviour* module = GetModule();
    // On this way out the callback is not called at all, so an Async made by LoadAssetAsync stays
    // incomplete.
    if (!module)
    {
        Engine::Log::Error("Assets.LoadAssetAsync: the framework object is gone; " + path + " is not loaded");
        return;
    }
    module->StartRoutine(LoadRoutine(path, &type, std::move(deliver)));
}

std::shared_ptr<Async<Engine::Object>> Assets::LoadAssetAsync(const std::string& path, const Engine::Type& type)
{
    auto async = std::make_shared<Async<Engine::Object>>();
    // The lambda holds a shared pointer, so the Async lives until the load completes even if the
    // caller drops it.
    StartLoad(path, type, [async](Engine::Object* o) { async->Complete(o); });
    return async;
}

void Assets::LoadAssetAsync(const std::string& path, const Engine::Type& type, Callback callback)
{
    StartLoad(path, type, std::move(callback));
}

void Assets::LoadScene(const std::string& path)
{
    EnsureSetUp();
    std::string p = path;
    AssetBundleReference* bundle = nullptr;
    GetAssetName(p, bundle);
    // Only the bundle is opened here; entering the scene is left to the caller. A scene that is in
    // no bundle needs nothing.
    if (bundle)
        bundle->Ref(true, false);
}

// The path is taken by value, because a reference could dangle once the coroutine is suspended.
Engine::Routine Assets::LoadSceneAsync(std::string path)
{
    EnsureSetUp();
    AssetBundleReference* bundle = nullptr;
    GetAssetName(path, bundle);
    if (bundle)
        co_await bundle->RefAsync(true);
}

std::string Assets::GetAssetFullPath(const std::string& path)
{
    const StoredAsset* entry = FindStored(path);
    return entry ? GetAssetPath(*entry) : path;
}

std::string Assets::GetAssetsFolder()
{
    return Engine::Application::GetPersistentDataPath().empty() ? std::string() : OrviaHelper::assetsPath();
}

std::string Assets::GetStaticAssetsFolder()
{
    return Engine::Application::GetGamePath().empty() ? std::string() : Engine::Application::GetStaticAssetsPath();
}

std::string Assets::ResolveInside(const std::string& path)
{
    // File functions that take C strings stop at a NUL, so the name that was checked would not be
    // the name that is opened.
    if (path.empty() || path.find('\0') != std::string::npos)
        return {};
    std::string assets = GetAssetsFolder();
    std::string candidate = path;
    // A relative path is joined to the assets folder only; the static folder can be reached by an
    // absolute path.
    if (fs::path(path).is_relative())
    {
        if (assets.empty())
            return {};
        candidate = assets + "/" + path;
    }
    // Resolved before the comparison: with the folder "/d/assets", "x/../../y" becomes "/d/y" and
    // is refused.
    candidate = AssetPath::Normalise(candidate);
    // An empty folder means that its base path is not known, and it is skipped.
    for (const std::string& folder : {assets, GetStaticAssetsFolder()})
        if (!folder.empty() && AssetPath::IsInside(candidate, folder))
            return candidate;
    return {};
}

LoadedBytes Assets::LoadBytes(const std::string& path)
{
    LoadedBytes result;
    std::string resolved = ResolveInside(path);
    if (resolved.empty())
    {
        result.status = LoadedBytes::Status::Refused;
        result.error = "Assets.LoadBytes: refused " + path + ": outside the assets folders";
        return result;
    }
    // A file below the assets folder is first looked up by its logical name: the stored file
    // may have another name (a downloaded version).
    std::string assets = GetAssetsFolder();
    if (!assets.empty() && AssetPath::IsInside(resolved, assets))
    {
        std::string normal = AssetPath::Normalise(assets);
        // The folder itself has no logical name, and substr would throw for it. For "/d/assets" (9
        // characters), "/d/assets/cfg.lua" is cut from 10 to "cfg.lua".
        if (resolved.size() > normal.size() + 1)
            if (const StoredAsset* entry = FindStored(resolved.substr(normal.size() + 1)))
                resolved = GetAssetPath(*entry);
    }
    std::error_code ec;
    // A missing file is no error: the result goes back with the status it was created with and no
    // error text.
    if (!fs::is_regular_file(resolved, ec))
        return result;
    if (ReadThroughRuntime(resolved, result.bytes, result.error))
    {
        result.status = LoadedBytes::Status::Found;
        return result;
    }
    result.status = LoadedBytes::Status::Failed;
    result.error = "Assets.LoadBytes: " + result.error;
    return result;
}

void Assets::UnloadUnusedAssets()
{
    // The work runs as a routine over later frames, so nothing has been released yet when this
    // returns.
    if (GetModule())
        OrviaHelper::StartRoutine(UnloadUnusedRoutine());
}

void Assets::UnloadAllAssets()
{
    // Routines are stopped first, so that no waiting load can fill the cache or count a bundle
    // after the clearing. The bundle entries themselves stay, and a later load opens their files
    // again.
    AssetsState& s = S();
    if (s.module)
        s.module->StopAllRoutines();
    for (auto& [key, ref] : s.cache)
        ReleaseObjRef(ref);
    s.cache.clear();
    for (auto& [i, ref] : s.manifestBundles)
        ref->Clear();
}

// Reads lines of a logical name, a tab and a stored name into a flat list of pairs.
// "a\t/a\r\nbad\n" gives "a" and "/a"; the line "bad" is skipped because it has no tab.
std::vector<std::string> Assets::ParseStoredList(std::string_view text)
{
    std::vector<std::string> pairs;
    while (!text.empty())
    {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; text then becomes empty and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size())
            continue;
        pairs.emplace_back(line.substr(0, tab));
        pairs.emplace_back(line.substr(tab + 1));
    }
    return pairs;
}

bool Assets::Initialize()
{
    std::string path = OrviaHelper::staticAssetsIndexPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Initialize(std::vector<std::string>());
    LoadedBytes loaded = LoadBytes(path);
    // An index that exists but cannot be read stops the start with an exception and is not taken
    // for an empty list.
    if (loaded.status == LoadedBytes::Status::Failed)
        throw AssetReadError(loaded.error);
    const std::vector<uint8_t>& bytes = loaded.bytes;
    return Initialize(ParseStoredList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

bool Assets::Initialize(const std::vector<std::string>& updateData)
{
    EnsureSetUp();
    AssetsState& s = S();
    // The new list is built aside, because the old one is still needed for the comparison below.
    std::map<std::string, StoredAsset> next;
    if (updateData.size() % 2 != 0)
        Engine::Log::Warning("Assets.Initialize: an odd number of strings; the last one is ignored");
    // Testing i + 1 leaves out an odd last string and also copes with an empty list. If a logical
    // name occurs twice, the later pair wins.
    for (size_t i = 0; i + 1 < updateData.size(); i += 2)
    {
        const std::string& logical = updateData[i];
        const std::string& storedName = updateData[i + 1];
        if (!AssetPath::IsPlainRelative(logical) || !AssetPath::IsStoredName(storedName))
        {
            Engine::Log::Error("Assets.Initialize: refused the stored file '" + logical + "' -> '" + storedName +
                               "': names must stay inside their folder");
            continue;
        }
        next[logical] = StoredAsset{storedName, storedName.front() != '/'};
    }
    const std::string index = OrviaHelper::OrviaAssetIndexName;
    // Loaded bundles can stay only if the index was and still is stored and no known bundle file
    // changed its stored name. A new bundle in the list does not force a rebuild, but one whose
    // stored name goes from "a_1" to "a_2" does.
    bool keep = s.stored.count(index) && next.count(index);
    if (keep)
    {
        for (auto& [name, entry] : s.stored)
        {
            if (!AssetPath::EndsWith(name, OrviaHelper::OrviaAssetExtension))
                continue;
            auto it = next.find(name);
            if (it != next.end() && it->second.storedName != entry.storedName)
            {
                keep = false;
                break;
            }
        }
    }
    bool rebuilt = !keep;
    if (rebuilt)
    {
        // Done while the old maps are still filled, since UnloadAllAssets walks them to close the
        // bundles.
        UnloadAllAssets();
        Engine::Resources::UnloadUnusedAssets();
        Engine::AssetBundle::UnloadUnusedAssets();
        s.manifestAssets.clear();
        s.manifestBundles.clear();
        s.indexedNames.clear();
    }
    s.stored = std::move(next);
    auto entry = s.stored.find(index);
    if (entry == s.stored.end())
        return rebuilt;
    std::string error;
    // The index bundle is opened directly, outside the reference counts, so it has to be unloaded
    // by hand at the end.
    Engine::AssetBundle* bundle = Engine::AssetBundle::LoadFromFile(GetAssetPath(entry->second), error);
    if (!bundle)
    {
        Engine::Log::Error("AssetBundle: " + error);
        return rebuilt;
    }
    auto* record = bundle->LoadAsset<AssetsManifestAsset>(index, error);
    if (!record && !error.empty())
        Engine::Log::Error("AssetBundle: " + error);
    if (record)
    {
        const AssetsManifest& m = record->manifest;
        s.indexedNames.clear();
        for (auto& b : m.bundles)
            s.indexedNames.push_back(b.name);
        // The position i becomes the map key and must stay the index position, since the depends
        // lists refer to it; skipped bundles therefore do not shift the numbers.
        for (size_t i = 0; i < m.bundles.size(); ++i)
        {
            const AssetsManifest::Bundle& b = m.bundles[i];
            if (!s.stored.count(b.name))
                continue;
            // Without a rebuild, an existing reference keeps its count, open bundle and recorded
            // objects; replacing it would lose them.
            if (!rebuilt && s.manifestBundles.count(int32_t(i)))
                continue;
            s.manifestBundles[int32_t(i)] = std::make_shared<AssetBundleReference>(b, int32_t(i));
            for (auto& a : b.assets)
                s.manifestAssets[a.path] = IndexedAsset{a.index, int32_t(i)};
        }
        s.directories = m.directories;
    }
    else
    {
        Engine::Log::Error("Assets.Initialize: " + GetAssetPath(entry->second) + " holds no asset index");
    }
    // The record goes with its bundle, so whatever is needed from the manifest has been copied
    // into the state before this point.
    bundle->Unload(true);
    return rebuilt;
}

ORVIA_RESET_STEP(Assets, &Assets::ResetForTests)

} // namespace Orvia
