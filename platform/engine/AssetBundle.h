#pragma once
// Engine bundles: an open .awb file (AssetBundleFile) from which assets and scenes are loaded.
// Each asset type registers a loader that makes it from an entry's bytes. Loading an entry twice
// gives the same object while it lives. Unload(true) destroys every object loaded from the
// bundle; Unload(false) keeps them (orphans: AssetBundle::UnloadUnusedAssets destroys those that
// nothing holds any more). One file is open as one bundle at a time.
//
// Asynchronous loads finish in the Update stage of a later frame (SetAsyncFrames).

#include "platform/engine/Asset.h"
#include "platform/engine/AssetBundleFile.h"
#include "platform/engine/AsyncOperation.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation
{
public:
    AssetBundle* GetAssetBundle() const;
    // The caller no longer wants the result: a bundle it produced (or produces) is unloaded.
    void Abandon();
    bool IsAbandoned() const { return m_Abandoned; }
    const std::string& GetPath() const { return m_Path; }
    // Why the load gave no bundle (once done; empty when it gave one or was abandoned). Nothing
    // is logged: the caller decides what the failure means.
    const std::string& GetError() const { return m_Error; }

private:
    friend class AssetBundle;
    std::string m_Path;
    std::string m_Error;
    Ref<Object> m_Bundle;
    int m_FramesLeft = 1;
    bool m_Abandoned = false;
};

class AssetBundleRequest : public AsyncOperation
{
public:
    Asset* GetAsset() const { return m_Asset.Get(); }
    // Why a damaged entry gave no asset (once done); empty otherwise. Nothing is logged.
    const std::string& GetError() const { return m_Error; }

private:
    friend class AssetBundle;
    Ref<Object> m_Bundle;
    std::string m_Name;
    std::string m_Error;
    const Type* m_Type = nullptr;
    Ref<Asset> m_Asset;
    int m_FramesLeft = 1;
};

class AssetBundle : public Object
{
    ENGINE_TYPE(AssetBundle, Object, "AssetBundle")

public:
    // Makes an asset of its type from an entry's content; null with `error` when it cannot.
    using Loader =
        std::function<Asset*(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error)>;
    // The same for assets that keep the content as it is: the loader takes the bytes as its own,
    // so an entry is read straight into the asset without a copy.
    using OwningLoader = std::function<Asset*(std::string&& bytes, const std::string& name, std::string& error)>;
    // Opens a bundle file as a source (deciphering it into memory when the platform stores it
    // enciphered); null with `error` when it cannot.
    using FileOpener =
        std::function<std::shared_ptr<const AssetBundleFile::DataSource>(const std::string& path, std::string& error)>;

    AssetBundle() = default;

    // The loader for entries stored with this type's name; a later registration replaces it.
    // `shared`: the loader returns engine-wide objects (shaders by name) that the bundle does
    // not own, so unloading never destroys them.
    static void RegisterLoader(const Type& type, Loader loader, bool shared = false);
    static void RegisterOwningLoader(const Type& type, OwningLoader loader, bool shared = false);
    // An entry stored as `stored` may also be asked for as `as`: its bytes go through the loader
    // of `as` then (a picture packed as a texture loads as a sprite over it, as built-in
    // resources give it). The bundle keeps the two apart; each is its own asset.
    static void AllowLoadingAs(const Type& stored, const Type& as);
    // Empty: files are opened as they are (AssetBundleFile::FromFile).
    static void SetFileOpener(FileOpener opener);

    // Null with `error` (naming the file) when the file is missing, damaged or already open;
    // nothing is logged: the caller decides what the failure means.
    static AssetBundle* LoadFromFile(const std::string& path, std::string& error);
    static AssetBundle* LoadFromMemory(std::shared_ptr<const std::vector<uint8_t>> data, const std::string& label,
                                       std::string& error);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

    const std::string& GetPath() const { return m_Path; }
    bool Contains(std::string_view name) const { return m_File.Find(name) != nullptr; }
    std::vector<std::string> GetAllAssetNames() const;
    // Names of the scene entries ("Scenes/Story.scene").
    std::vector<std::string> GetAllScenePaths() const;
    // The stored type of an entry, or null (unknown name or type).
    const Type* GetEntryType(std::string_view name) const;

    // The asset of that name if it is stored as `type` or a type derived from it; null with
    // `error` empty for no such entry or another type, null with `error` (naming the bundle and
    // the entry) for a damaged entry, an unknown stored type or a type without loader. Nothing
    // is logged: the caller decides.
    Asset* LoadAsset(std::string_view name, const Type& type, std::string& error);
    template <class T> T* LoadAsset(std::string_view name, std::string& error)
    {
        return static_cast<T*>(LoadAsset(name, T::StaticType(), error));
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const Type& type);
    // Every entry stored as `type` (or derived) that loads, in table order; the errors of those
    // that do not are added to `errors`.
    std::vector<Asset*> LoadAllAssets(const Type& type, std::vector<std::string>& errors);
    // The text of a scene entry; false (with `error`) when there is none or it is damaged.
    bool ReadScene(std::string_view path, std::string& text, std::string& error) const;

    // Closes the bundle (this object is destroyed). true: also destroys what was loaded from it.
    void Unload(bool unloadAllLoadedObjects);

    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    // The newest open bundle holding a scene of that name (file name without folders and
    // extension) or path; null if none.
    static AssetBundle* FindScene(std::string_view nameOrPath, std::string* path = nullptr);
    // Destroys objects of unloaded bundles that nothing holds (Asset::GetHoldCount() == 0).
    static void UnloadUnusedAssets();
    // Frames an asynchronous load takes (at least 1; default 1).
    static void SetAsyncFrames(int frames);
    // Files read so far (tests see whether a load touched the disk).
    static int64_t GetFileReadCount();
    // Asynchronous asset loads started so far.
    static int64_t GetAssetRequestCount();
    // Closes every bundle and destroys what was loaded from them; loaders stay (fresh engine).
    static void Reset();

protected:
    void DestroyNow() override;

private:
    static void EnsureDriver();
    static void Step();
    static AssetBundle* Open(std::shared_ptr<const AssetBundleFile::DataSource> source, const std::string& label,
                             std::string& error);

    std::string m_Path;
    AssetBundleFile m_File;
    // Loaded objects by entry name: each entry makes one object.
    std::map<std::string, Ref<Asset>, std::less<>> m_Loaded;
    std::map<std::string, Ref<Asset>, std::less<>> m_Shared;
};

} // namespace Engine
