/*
 * Finds an asset by name and type: Load asks the registered table first, then the cache, then
 * scans the folder on disk and hands matching files to the loaders through LoadFile, which caches
 * the result. One ResourceState, reached through S(), holds both tables, the loaders and the
 * stamps of files read. The tables keep weak Refs, so an asset destroyed elsewhere reads as empty
 * and is skipped. Shared assets sit in a separate list with its own teardown, which Reset does not
 * touch.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextAsset.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Engine
{

namespace
{
namespace fs = std::filesystem;

// False when the file is missing or cannot be queried; time and size are then not to be used. The
// error_code overloads report this without throwing.
bool ReadStamp(const fs::path& file, fs::file_time_type& time, uintmax_t& size)
{
    std::error_code ec;
    time = fs::last_write_time(file, ec);
    if (ec)
        return false;
    size = fs::file_size(file, ec);
    return !ec;
}

struct LoaderEntry
{
    const Type* type;
    std::vector<std::string> extensions;
    Resources::Loader load;
};

struct ResourceState
{
    std::string root; // empty = GamePath/Resources
    std::vector<LoaderEntry> loaders;
    // One name can hold several assets, of different types. std::less<> lets find take a
    // string_view without building a string.
    std::map<std::string, std::vector<Ref<Asset>>, std::less<>> cache;
    std::map<std::string, std::vector<Ref<Asset>>, std::less<>> registered;
    // What each cached asset was read from, to tell an edited file from an unchanged one.
    struct Stamp
    {
        Ref<Asset> asset;
        fs::path file;
        fs::file_time_type time;
        uintmax_t size = 0;
    };
    std::vector<Stamp> stamps;

    ResourceState()
    {
        loaders.push_back(
            {&TextAsset::StaticType(),
             {".bytes", ".txt", ".json", ".xml", ".csv", ".lua", ".html", ".htm", ".yaml", ".md", ".fnt", ".lang"},
             [](const std::string& path, const std::string& name) -> Asset* {
                 std::ifstream in(path, std::ios::binary);
                 if (!in)
                 {
                     Log::Error("Cannot read the resource file " + path);
                     return nullptr;
                 }
                 std::ostringstream bytes;
                 bytes << in.rdbuf();
                 return Object::Create<TextAsset>(name, bytes.str());
             }});
    }
};

// Built on first use, so a loader registered from another file's static initialiser already finds
// the table.
ResourceState& S()
{
    static ResourceState s_State;
    return s_State;
}

// Made on the first KeepShared, which follows the first object ever made: it goes before the
// object table at exit, so the assets it destroys still find their slots.
struct SharedAssets
{
    std::vector<Ref<Asset>> assets;

    void Release()
    {
        // Newest first: a later asset may use an earlier one (a material its shader).
        while (!assets.empty())
        {
            // Taken off the list before it is destroyed, so a KeepShared call made during the
            // destruction meets a consistent list, and the loop then drains what it added.
            Ref<Asset> last = assets.back();
            assets.pop_back();
            Object::DestroyImmediate(last.Get());
        }
    }
    ~SharedAssets()
    {
        Release();
        s_SharedGone = true;
    }
    // A plain bool outside the instance, so it can still be read after the destructor has run.
    static inline bool s_SharedGone = false;
};

SharedAssets& Shared()
{
    static SharedAssets s_Shared;
    return s_Shared;
}

// A resource name is a relative path of plain segments.
bool ValidName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" the second pass
    // starts at 2, finds an empty segment and refuses the name. "a//b" and "a/../b" fail in the
    // same check.
    while (start <= name.size())
    {
        size_t slash = name.find('/', start);
        std::string_view segment = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

Asset* FindIn(std::map<std::string, std::vector<Ref<Asset>>, std::less<>>& table, std::string_view name,
              const Type& type)
{
    auto it = table.find(name);
    if (it == table.end())
        return nullptr;
    for (auto& ref : it->second)
        if (Asset* a = ref.Get(); a && a->GetType().IsA(type))
            return a;
    return nullptr;
}

// The loader's type must be the requested one or derive from it, so asking for the base Asset
// admits every loader. Extensions compare exactly, dot and case included: ".TXT" does not match
// ".txt".
bool Accepts(const LoaderEntry& loader, const Type& requested, const std::string& extension)
{
    if (!loader.type->IsA(requested))
        return false;
    return loader.extensions.empty() ||
           std::find(loader.extensions.begin(), loader.extensions.end(), extension) != loader.extensions.end();
}

// Tries the loaders in the order they were registered. One that returns null or throws a
// std::exception passes the file on to the next that accepts it, and the first asset made is
// named, cached and stamped. Null means that none could read the file.
Asset* LoadFile(const fs::path& file, const std::string& name, const Type& type)
{
    std::string extension = file.extension().string();
    for (const LoaderEntry& loader : S().loaders)
    {
        if (!Accepts(loader, type, extension))
            continue;
        Asset* asset = nullptr;
        try
        {
            asset = loader.load(file.string(), name);
        }
        catch (const std::exception& e)
        {
            Log::Error("Loading the resource " + file.string() + " as " + loader.type->GetName() +
                       " failed: " + e.what());
        }
        if (asset)
        {
            asset->SetName(name);
            S().cache[name].emplace_back(asset);
            ResourceState::Stamp stamp{Ref<Asset>(asset), file, {}, 0};
            if (ReadStamp(file, stamp.time, stamp.size))
            {
                // Stamps of destroyed assets are swept out here, so the list does not grow with
                // every reload.
                std::erase_if(S().stamps, [](const ResourceState::Stamp& st) { return !st.asset; });
                S().stamps.push_back(std::move(stamp));
            }
            return asset;
        }
    }
    return nullptr;
}
} // namespace

void Resources::SetRoot(std::string path)
{
    // Must come before the assignment below, because Reset also clears the root.
    Reset();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    S().root = std::move(path);
}

std::string Resources::GetRoot() { return S().root.empty() ? Application::GetGamePath() + "/Resources" : S().root; }

void Resources::RegisterLoader(const Type& type, std::vector<std::string> extensions, Loader loader)
{
    S().loaders.push_back({&type, std::move(extensions), std::move(loader)});
}

Asset* Resources::Load(std::string_view name, const Type& type)
{
    if (!ValidName(name))
    {
        Log::Error("Invalid resource name '" + std::string(name) + "'");
        return nullptr;
    }
    if (Asset* a = FindIn(S().registered, name, type))
        return a;
    if (Asset* a = FindIn(S().cache, name, type))
        return a;

    fs::path full = fs::path(GetRoot()) / std::string(name);
    fs::path folder = full.parent_path();
    std::string stem = full.filename().string();
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        const fs::path& p = it->path();
        std::string fileName = p.filename().string();
        // Just the last extension is dropped: "Launcher.lua.bytes" answers to "Launcher.lua", not
        // to "Launcher".
        if (p.extension().empty() ? fileName == stem : p.stem().string() == stem)
            candidates.push_back(p);
    }
    // Directory order is unspecified; sorting makes the same file win on each run, "a.json" before
    // "a.txt" when both can be read as the type.
    std::sort(candidates.begin(), candidates.end());
    for (const fs::path& p : candidates)
        if (Asset* a = LoadFile(p, std::string(name), type))
            return a;
    return nullptr;
}

std::shared_ptr<ResourceLoadRequest> Resources::LoadAsync(std::string_view name, const Type& type)
{
    auto request = std::make_shared<ResourceLoadRequest>();
    request->SetAsset(Load(name, type));
    request->Complete();
    return request;
}

std::vector<Asset*> Resources::LoadAll(std::string_view folder, const Type& type)
{
    std::vector<std::string> names;
    fs::path root(GetRoot());
    fs::path start = folder.empty() ? root : root / std::string(folder);
    if (!folder.empty() && !ValidName(folder))
    {
        Log::Error("Invalid resource folder '" + std::string(folder) + "'");
        return {};
    }
    std::error_code ec;
    for (fs::recursive_directory_iterator it(start, ec), end; !ec && it != end; it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        fs::path relative = it->path().lexically_relative(root);
        fs::path withoutExtension =
            relative.parent_path() / (relative.has_extension() ? relative.stem() : relative.filename());
        // Files that differ just in their last extension give the same name here; the duplicates
        // are removed below so that an asset is not listed twice.
        names.push_back(withoutExtension.generic_string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<Asset*> out;
    for (const std::string& name : names)
        if (Asset* a = Load(name, type))
            out.push_back(a);
    return out;
}

void Resources::Register(std::string name, Asset* asset)
{
    if (!asset)
        return;
    asset->SetName(name);
    // Added behind earlier entries of that name, so an older live asset of a matching type still
    // answers first.
    S().registered[std::move(name)].emplace_back(asset);
}

// Removes the asset under whatever names it is held, in both tables, then destroys it. Its stamp
// stays behind with a dead Ref until a later load or DropChangedFiles sweeps it out.
void Resources::Unload(Asset* asset)
{
    if (!asset)
        return;
    Ref<Asset> ref(asset);
    for (auto* table : {&S().cache, &S().registered})
        for (auto& [name, list] : *table)
            std::erase(list, ref);
    Object::DestroyImmediate(asset);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets()
{
    for (auto* table : {&S().cache, &S().registered})
    {
        for (auto it = table->begin(); it != table->end();)
        {
            std::erase_if(it->second, [](const Ref<Asset>& r) { return !r; });
            it = it->second.empty() ? table->erase(it) : std::next(it);
        }
    }
    auto op = std::make_shared<AsyncOperation>();
    op->Complete();
    return op;
}

int Resources::DropChangedFiles()
{
    std::vector<Ref<Asset>> changed;
    std::erase_if(S().stamps, [&](const ResourceState::Stamp& st) {
        // Already destroyed: the stamp goes, but the asset is not counted as changed.
        if (!st.asset)
            return true;
        fs::file_time_type time;
        uintmax_t size = 0;
        // A removed file fails ReadStamp and so counts as changed, as does a different time at the
        // same size.
        if (ReadStamp(st.file, time, size) && time == st.time && size == st.size)
            return false;
        changed.push_back(st.asset);
        return true;
    });
    // Destroying waits until the walk over the stamps is done. If one asset's destruction took
    // another along, Get() gives null and Unload ignores it.
    for (const Ref<Asset>& asset : changed)
        Unload(asset.Get());
    return static_cast<int>(changed.size());
}

void Resources::Reset()
{
    // The loaders are left alone, so types registered earlier can still be loaded after a reset.
    ResourceState& s = S();
    s.stamps.clear();
    for (auto* table : {&s.cache, &s.registered})
    {
        for (auto& [name, list] : *table)
            for (auto& ref : list)
                Object::DestroyImmediate(ref.Get());
        table->clear();
    }
    s.root.clear();
}

void Resources::KeepShared(Asset* asset)
{
    // Asked during the process's own teardown: too late to keep anything.
    if (!asset || SharedAssets::s_SharedGone)
        return;
    SharedAssets& shared = Shared();
    // Dead entries go first; an asset already listed keeps its place, which also fixes when it is
    // destroyed.
    std::erase_if(shared.assets, [](const Ref<Asset>& r) { return !r; });
    Ref<Asset> ref(asset);
    if (std::find(shared.assets.begin(), shared.assets.end(), ref) == shared.assets.end())
        shared.assets.push_back(ref);
}

void Resources::ReleaseShared()
{
    // Once the static list has been destroyed, Shared() would return a dead object.
    if (!SharedAssets::s_SharedGone)
        Shared().Release();
}

} // namespace Engine
