#pragma once
// Built-in resources: the files under the game's Resources/ folder. A resource's name is its
// path relative to that folder without its last extension, with '/' separators
// ("Resources/Game/Launch/Launcher.lua.bytes" is "Game/Launch/Launcher.lua"). Loaders are
// registered per asset type with the file extensions they read; Load<T> takes the first file
// of that name that a loader of T (or of a type derived from T) reads. Loaded assets are
// cached by name and type and owned by the engine; Unload destroys one.

#include "platform/engine/Asset.h"
#include "platform/engine/AsyncOperation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class ResourceLoadRequest : public AsyncOperation
{
public:
    Asset* GetAsset() const { return m_Asset.Get(); }
    void SetAsset(Asset* asset) { m_Asset = asset; }

private:
    Ref<Asset> m_Asset;
};

class Resources
{
public:
    // Makes an asset from a file: path on disk and resource name given; null (the loader logs
    // why) when the file cannot be read as this type.
    using Loader = std::function<Asset*(const std::string& path, const std::string& name)>;

    // The Resources/ folder; defaults to GamePath + "/Resources". Clears the cache.
    static void SetRoot(std::string path);
    static std::string GetRoot();

    // Extensions with the dot (".bytes"); an empty list accepts any file. TextAsset is registered
    // from the start for .bytes .txt .json .xml .csv .lua .html .htm .yaml .md .fnt.
    static void RegisterLoader(const Type& type, std::vector<std::string> extensions, Loader loader);

    // Null when nothing of that name and type exists (no log: a lookup that finds nothing).
    // Names with ".." segments or an absolute path are refused (logged).
    template <class T> static T* Load(std::string_view name) { return static_cast<T*>(Load(name, T::StaticType())); }
    static Asset* Load(std::string_view name, const Type& type);
    // Completes at once (the load is synchronous); the asset is empty when not found.
    static std::shared_ptr<ResourceLoadRequest> LoadAsync(std::string_view name, const Type& type);
    // Every asset of the type under a folder name ("" = everything), sorted by name.
    static std::vector<Asset*> LoadAll(std::string_view folder, const Type& type);

    // Fixtures and generated assets: `asset` (engine-owned) answers Load of `name` for its type.
    static void Register(std::string name, Asset* asset);
    static void Unload(Asset* asset);
    // Forgets cache entries whose assets were destroyed; completes at once.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Destroys the cached assets whose files were changed, replaced or removed since they were
    // read, so that the next Load reads the file again (a reload after an edit). Returns how
    // many went. Unchanged files keep their assets.
    static int DropChangedFiles();
    // Empties the cache and registrations (destroys cached assets) and restores the root to
    // its default (fresh engine). Shared assets stay.
    static void Reset();

    // Engine-wide assets made on demand that no scene, cache or bundle owns (the default font,
    // the shared materials, the shaders known by name, the white texture, the rendered frame):
    // the engine destroys them at ReleaseShared (quit) or, at the latest, when the process
    // ends. Their makers keep a Ref and make them again when asked after a release.
    static void KeepShared(Asset* asset);
    // Destroys every shared asset still alive, newest first.
    static void ReleaseShared();
};

} // namespace Engine
