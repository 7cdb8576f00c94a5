/*
 * Opens asset bundles, builds the assets stored in them on demand and decides what becomes of
 * those assets when a bundle closes. LoadAsset finds an entry, reads its bytes, passes them to the
 * loader registered for its type and caches the result, so loaders must be registered before the
 * first load that needs them. Asynchronous requests wait in lists until Step, a frame hook, has
 * counted them down and makes the same synchronous calls. Assets that outlive their bundle move to
 * a shared orphan list, from which UnloadUnusedAssets destroys those with no holds.
 */
#include "platform/engine/AssetBundle.h"

#include "platform/engine/FrameLoop.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace Engine
{

ENGINE_REGISTER_TYPE(AssetBundle)

namespace
{

// One of the two functions is set, depending on how the loader was registered. The owning form is
// handed the bytes by move, so it can keep the buffer without a copy.
struct LoaderEntry
{
    AssetBundle::Loader bytes;
    AssetBundle::OwningLoader owning;
    bool shared = false;
};

struct BundleState
{
    std::unordered_map<const Type*, LoaderEntry> loaders;
    std::vector<std::pair<const Type*, const Type*>> loadableAs; // stored type, the type it may load as
    AssetBundle::FileOpener opener;
    std::vector<Ref<AssetBundle>> open; // in load order
    // Assets still alive after their bundle closed, waiting for UnloadUnusedAssets or Reset.
    std::vector<Ref<Asset>> orphans;
    std::vector<std::shared_ptr<AssetBundleCreateRequest>> fileRequests;
    std::vector<std::shared_ptr<AssetBundleRequest>> assetRequests;
    int asyncFrames = 1;
    int hook = -1;
    int64_t reads = 0;
    int64_t assetRequestCount = 0;
};

// A function-local static, so loaders can be registered from other files' static initialisers.
BundleState& S()
{
    static BundleState s_State;
    return s_State;
}

std::string SceneNameOf(std::string_view path)
{
    size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    // "Levels/Forest.scene" gives "Forest". A dot at the very start does not count as an
    // extension, so ".hidden" stays whole.
    return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

bool IsOpen(const std::string& path)
{
    for (auto& b : S().open)
        if (b && b->GetPath() == path)
            return true;
    return false;
}

} // namespace

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const { return static_cast<AssetBundle*>(m_Bundle.Get()); }

// Works at either stage: a request still waiting is flagged, so Step completes it without opening
// the file, while a bundle already opened is unloaded with its assets left alive as orphans.
void AssetBundleCreateRequest::Abandon()
{
    m_Abandoned = true;
    if (AssetBundle* b = GetAssetBundle())
        b->Unload(false);
    m_Bundle.Reset();
}

void AssetBundle::RegisterLoader(const Type& type, Loader loader, bool shared)
{
    // Replaces any earlier loader of the type, whichever of the two forms it had.
    S().loaders[&type] = {std::move(loader), {}, shared};
}

void AssetBundle::RegisterOwningLoader(const Type& type, OwningLoader loader, bool shared)
{
    S().loaders[&type] = {{}, std::move(loader), shared};
}

void AssetBundle::AllowLoadingAs(const Type& stored, const Type& as)
{
    auto pair = std::make_pair(&stored, &as);
    if (std::find(S().loadableAs.begin(), S().loadableAs.end(), pair) == S().loadableAs.end())
        S().loadableAs.push_back(pair);
}

void AssetBundle::SetFileOpener(FileOpener opener) { S().opener = std::move(opener); }

AssetBundle* AssetBundle::LoadFromFile(const std::string& path, std::string& error)
{
    error.clear();
    // Normalised so that "a/./b" and "a/b" count as the same file in the check for open bundles.
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    if (IsOpen(normal))
    {
        error = path + " is already open as another bundle";
        return nullptr;
    }
    // Counts attempts, including ones that fail, but not a path refused because it is already
    // open.
    ++S().reads;
    // An opener, when set, takes the place of direct file access; there is no fall back from one
    // to the other.
    auto source = S().opener ? S().opener(path, error) : AssetBundleFile::FromFile(path, error);
    if (!source)
    {
        if (error.empty())
            error = path + ": cannot read the file";
        return nullptr;
    }
    AssetBundle* bundle = Open(std::move(source), path, error);
    // Open has stored the label as given; IsOpen compares normalised paths, so it is replaced
    // here.
    if (bundle)
        bundle->m_Path = normal;
    return bundle;
}

AssetBundle* AssetBundle::LoadFromMemory(std::shared_ptr<const std::vector<uint8_t>> data, const std::string& label,
                                         std::string& error)
{
    error.clear();
    return Open(AssetBundleFile::FromMemory(std::move(data)), label, error);
}

AssetBundle* AssetBundle::Open(std::shared_ptr<const AssetBundleFile::DataSource> source, const std::string& label,
                               std::string& error)
{
    auto* bundle = Object::Create<AssetBundle>();
    if (!bundle->m_File.Open(std::move(source), label, error))
    {
        // The bundle is not yet in the open list at this point, so a failed one does not show up
        // there.
        Object::DestroyImmediate(bundle);
        return nullptr;
    }
    bundle->m_Path = label;
    bundle->SetName(std::filesystem::path(label).filename().string());
    S().open.emplace_back(bundle);
    return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path)
{
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->m_Path = path;
    request->m_FramesLeft = S().asyncFrames;
    // The list shares ownership, so the request is carried out even if the caller drops its
    // pointer.
    S().fileRequests.push_back(request);
    EnsureDriver();
    return request;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const
{
    std::vector<std::string> names;
    for (auto& e : m_File.GetEntries())
        if (e.kind == AssetBundleFile::Kind::Asset)
            names.push_back(e.name);
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const
{
    std::vector<std::string> names;
    for (auto& e : m_File.GetEntries())
        if (e.kind == AssetBundleFile::Kind::Scene)
            names.push_back(e.name);
    return names;
}

// Null means either that there is no such entry or that its type name is not known.
const Type* AssetBundle::GetEntryType(std::string_view name) const
{
    const AssetBundleFile::Entry* e = m_File.Find(name);
    return e ? Type::Find(e->typeName) : nullptr;
}

// Null with an empty error means the bundle has nothing of that name and type; null with a message
// means the entry is there but could not be loaded. LoadAllAssets relies on this difference.
Asset* AssetBundle::LoadAsset(std::string_view name, const Type& type, std::string& error)
{
    error.clear();
    const AssetBundleFile::Entry* entry = m_File.Find(name);
    const Type* stored = entry ? Type::Find(entry->typeName) : nullptr;
    // An entry loaded as another type than its own is kept under a key of its own.
    const Type* as = nullptr;
    // A substitute type is looked for only when the stored type does not fit the request. If
    // several fit, the pair allowed last wins.
    if (stored && !stored->IsA(type))
        for (auto [from, to] : S().loadableAs)
            if (from == stored && to->IsA(type))
                as = to;
    std::string key = as ? std::string(name) + '\n' + as->GetName() : std::string(name);
    for (auto* table : {&m_Loaded, &m_Shared})
    {
        auto cached = table->find(key);
        if (cached == table->end())
            continue;
        // A cached asset of another type ends the search; the entry is not loaded a second time.
        if (Asset* a = cached->second.Get())
            return a->GetType().IsA(type) ? a : nullptr;
        // The asset has been destroyed since, so it is built again below. The stale entry has to
        // go first, because emplace does not replace an existing key.
        table->erase(cached);
    }
    if (!entry || entry->kind != AssetBundleFile::Kind::Asset)
        return nullptr;
    if (!stored || !(as || stored->IsA(type)))
    {
        if (!stored)
            error = m_Path + ": entry '" + entry->name + "' has the unknown type " + entry->typeName;
        return nullptr;
    }
    // From here on the substitute counts as the stored type, so its loader is the one that runs.
    if (as)
        stored = as;
    auto loader = S().loaders.find(stored);
    if (loader == S().loaders.end())
    {
        error = m_Path + ": no loader for " + entry->typeName + " ('" + entry->name + "')";
        return nullptr;
    }
    const LoaderEntry& make = loader->second;
    Asset* asset = nullptr;
    // A loader may throw; a standard exception is turned into the same null and message as an
    // ordinary failure.
    try
    {
        bool read;
        if (make.owning)
        {
            std::string bytes;
            read = m_File.Read(*entry, bytes, error);
            asset = read ? make.owning(std::move(bytes), entry->name, error) : nullptr;
        }
        else
        {
            std::vector<uint8_t> bytes;
            read = m_File.Read(*entry, bytes, error);
            asset = read ? make.bytes(bytes, entry->name, error) : nullptr;
        }
        if (!read)
            return nullptr;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        asset = nullptr;
    }
    if (!asset)
    {
        error = m_Path + ": cannot load '" + entry->name + "' as " + entry->typeName +
                (error.empty() ? std::string() : ": " + error);
        return nullptr;
    }
    // Shared assets keep the name they have and go into a table of their own. Unload and
    // DestroyNow walk only m_Loaded, so closing the bundle neither destroys nor orphans them.
    if (make.shared)
    {
        m_Shared.emplace(key, Ref<Asset>(asset));
        return asset;
    }
    asset->SetName(entry->name);
    m_Loaded.emplace(key, Ref<Asset>(asset));
    return asset;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, const Type& type)
{
    auto request = std::make_shared<AssetBundleRequest>();
    request->m_Bundle = this;
    request->m_Name = std::string(name);
    // The type is kept by address, so it must outlive the request.
    request->m_Type = &type;
    request->m_FramesLeft = S().asyncFrames;
    ++S().assetRequestCount;
    S().assetRequests.push_back(request);
    EnsureDriver();
    return request;
}

std::vector<Asset*> AssetBundle::LoadAllAssets(const Type& type, std::vector<std::string>& errors)
{
    std::vector<Asset*> out;
    std::string error;
    for (auto& e : m_File.GetEntries())
    {
        const Type* stored = Type::Find(e.typeName);
        // Only the stored type counts here; entries that could merely be loaded as the requested
        // type are left out.
        if (e.kind == AssetBundleFile::Kind::Asset && stored && stored->IsA(type))
        {
            if (Asset* a = LoadAsset(e.name, type, error))
                out.push_back(a);
            else if (!error.empty())
                errors.push_back(error);
        }
    }
    return out;
}

bool AssetBundle::ReadScene(std::string_view path, std::string& text, std::string& error) const
{
    const AssetBundleFile::Entry* e = m_File.Find(path);
    if (!e || e->kind != AssetBundleFile::Kind::Scene)
    {
        error = m_Path + ": no scene '" + std::string(path) + "'";
        return false;
    }
    return m_File.Read(*e, text, error);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    // Each live asset is either destroyed with the bundle or handed to the orphan list.
    for (auto& [name, ref] : m_Loaded)
    {
        if (!ref)
            continue;
        if (unloadAllLoadedObjects)
            Object::DestroyImmediate(ref.Get());
        else
            S().orphans.push_back(ref);
    }
    // Emptied before the bundle is destroyed, so DestroyNow finds no asset here to orphan a second
    // time.
    m_Loaded.clear();
    Object::DestroyImmediate(this);
}

// Takes the bundle off the open list, along with references that have gone empty, and keeps any
// assets still in its table alive as orphans.
void AssetBundle::DestroyNow()
{
    Ref<AssetBundle> self(this);
    std::erase_if(S().open, [&](const Ref<AssetBundle>& r) { return r == self || !r; });
    for (auto& [name, ref] : m_Loaded)
        if (ref)
            S().orphans.push_back(ref);
    m_Loaded.clear();
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles()
{
    std::vector<AssetBundle*> out;
    for (auto& b : S().open)
        if (b)
            out.push_back(b.Get());
    return out;
}

AssetBundle* AssetBundle::FindScene(std::string_view nameOrPath, std::string* path)
{
    auto& open = S().open;
    // Walks from the newest bundle back, so when two hold the same scene the one opened last wins.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
    {
        AssetBundle* b = it->Get();
        if (!b)
            continue;
        for (auto& e : b->m_File.GetEntries())
        {
            if (e.kind != AssetBundleFile::Kind::Scene)
                continue;
            // A scene answers to its full path or to its bare name. The path written out is the
            // full one, which ReadScene needs.
            if (e.name == nameOrPath || SceneNameOf(e.name) == nameOrPath)
            {
                if (path)
                    *path = e.name;
                return b;
            }
        }
    }
    return nullptr;
}

void AssetBundle::UnloadUnusedAssets()
{
    // The list is moved out first, so that assets still held can be put back into the member list
    // while this loop runs.
    auto orphans = std::move(S().orphans);
    S().orphans.clear();
    for (auto& ref : orphans)
    {
        Asset* a = ref.Get();
        if (!a)
            continue;
        if (a->GetHoldCount() > 0)
            S().orphans.push_back(ref);
        else
            Object::DestroyImmediate(a);
    }
}

// At least one frame, so a request is not completed before the next Step.
void AssetBundle::SetAsyncFrames(int frames) { S().asyncFrames = std::max(1, frames); }

int64_t AssetBundle::GetFileReadCount() { return S().reads; }

int64_t AssetBundle::GetAssetRequestCount() { return S().assetRequestCount; }

void AssetBundle::Reset()
{
    // Loops over a separate list, since unloading may change the open list.
    for (AssetBundle* b : GetAllLoadedAssetBundles())
        b->Unload(true);
    S().open.clear();
    for (auto& ref : S().orphans)
        Object::DestroyImmediate(ref.Get());
    S().orphans.clear();
    S().fileRequests.clear();
    S().assetRequests.clear();
    // Loaders, allowed type pairs, the opener and the counters are left as they are.
    S().asyncFrames = 1;
}

void AssetBundle::EnsureDriver()
{
    // Tests may have removed every hook; adding it again keeps exactly one.
    FrameLoop::RemoveHook(S().hook);
    S().hook = FrameLoop::AddHook(FrameStage::Update, "AssetBundle", &AssetBundle::Step, -100);
}

void AssetBundle::Step()
{
    BundleState& s = S();
    // Works on a copy, because requests are erased below and new ones may be added during
    // completion; a new file request waits for the next Step.
    auto files = s.fileRequests;
    for (auto& r : files)
    {
        // A request with one frame left drops to 0 and runs now; one with three runs on the third
        // Step.
        if (r->IsDone() || --r->m_FramesLeft > 0)
            continue;
        if (!r->m_Abandoned)
            r->m_Bundle = LoadFromFile(r->m_Path, r->m_Error);
        // Taken off the list before Complete, so code that runs on completion no longer finds it
        // pending.
        std::erase(s.fileRequests, r);
        r->Complete();
    }
    // Copied only after the file requests are done, so an asset request added while one of them
    // completes is already counted down in this Step.
    auto assets = s.assetRequests;
    for (auto& r : assets)
    {
        if (r->IsDone() || --r->m_FramesLeft > 0)
            continue;
        // If the bundle is gone by now, the request still completes, with no asset set.
        if (auto* b = static_cast<AssetBundle*>(r->m_Bundle.Get()))
            r->m_Asset = b->LoadAsset(r->m_Name, *r->m_Type, r->m_Error);
        std::erase(s.assetRequests, r);
        r->Complete();
    }
}

} // namespace Engine
