#pragma once
// The asset manager: resolves asset paths through the asset index to bundles, loads bundles
// with their dependencies (synchronously or over frames), loads assets out of them, caches
// loaded assets weakly, counts references to bundles and unloads the ones nothing uses. Paths
// the index does not know come from the built-in resources. Script name "Orvia.Assets"
// (docs/lua-api.md). Main thread only.

#include "orvia/assets/AssetBundleReference.h"
#include "orvia/core/Async.h"

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class TextAsset;
}

namespace Orvia
{

class AssetsBehaviour;

// What reading one file found. Missing and empty are apart: an empty file is Found with no bytes.
struct LoadedBytes
{
    enum class Status
    {
        Found,
        Missing,
        Refused,
        Failed,
    };
    Status status = Status::Missing;
    std::vector<uint8_t> bytes;
    // Refused and Failed: why, naming the path.
    std::string error;

    bool IsFound() const { return status == Status::Found; }
};

class Assets
{
public:
    static constexpr const char* kTemplateExtension = ".tmpl";
    static constexpr const char* kSceneExtension = ".scene";

    struct StoredAsset
    {
        std::string storedName;
        bool downloaded = false;
    };

    // Builds the stored-file map from pairs (logical name, stored name) and reads the index.
    // True when everything was unloaded and rebuilt, false when loaded bundles were kept.
    // Pairs whose names could lead out of their folder are refused (logged) and left out.
    static bool Initialize(const std::vector<std::string>& updateData);
    // The same with the list the game ships (OrviaHelper::staticAssetsIndexPath, as orvia-pack
    // writes it), or an empty list when it ships none.
    static bool Initialize();
    // The pairs of a stored-file list file: one "logical<TAB>stored" per line; lines without a
    // tab are skipped, CR before LF dropped.
    static std::vector<std::string> ParseStoredList(std::string_view text);

    static Engine::Object* LoadAsset(const std::string& path, const Engine::Type& type);
    // Nothing when there is no asset or it is not a T.
    template <class T> static T* LoadAsset(const std::string& path)
    {
        Engine::Object* o = LoadAsset(path, T::StaticType());
        return o && o->GetType().IsA(T::StaticType()) ? static_cast<T*>(o) : nullptr;
    }

    using Callback = std::function<void(Engine::Object*)>;
    static std::shared_ptr<Async<Engine::Object>> LoadAssetAsync(const std::string& path, const Engine::Type& type);
    static void LoadAssetAsync(const std::string& path, const Engine::Type& type, Callback callback);
    template <class T> static std::shared_ptr<Async<T>> LoadAssetAsync(const std::string& path)
    {
        auto async = std::make_shared<Async<T>>();
        StartLoad(path, T::StaticType(), [async](Engine::Object* o) { async->Complete(static_cast<T*>(o)); });
        return async;
    }
    template <class T> static void LoadAssetAsync(const std::string& path, std::function<void(T*)> callback)
    {
        StartLoad(path, T::StaticType(), [callback = std::move(callback)](Engine::Object* o) {
            if (callback)
                callback(static_cast<T*>(o));
        });
    }

    // Makes sure the bundle of a scene (path with ".scene") is loaded. Throws
    // AssetBundleNotFound when its file is not stored.
    static void LoadScene(const std::string& path);
    static Engine::Routine LoadSceneAsync(std::string path);

    static std::string GetAssetFullPath(const std::string& path);
    // The bytes of a stored file (see the .cpp). A file that is not stored or not present is
    // Missing; a path outside the assets folders is Refused; a file that exists but cannot be
    // read or deciphered is Failed. Neither logs: the error text is the caller's to report.
    static LoadedBytes LoadBytes(const std::string& path);

    static void UnloadUnusedAssets();
    static void UnloadAllAssets();

    // Path rules: adds ".tmpl" to a path without extension, cuts through the last
    // "/OrviaAssets/", and looks the path up in the index. `path` becomes the canonical path;
    // `bundle` its bundle (or null); the result is the asset's name inside the bundle.
    static std::string GetAssetName(std::string& path, AssetBundleReference*& bundle);
    static std::string GetAssetPath(const StoredAsset& entry);

    // The index entry of a canonical path: directory number and bundle index; null when not
    // indexed. Allocates nothing.
    struct IndexedAsset
    {
        int32_t directory;
        int32_t bundle;
    };
    static const IndexedAsset* FindIndexedAsset(std::string_view canonicalPath);

    // A text asset by asset path (LoadAsset<TextAsset>), and its bytes.
    static Engine::TextAsset* LoadAsset(const std::string& path);
    static std::vector<uint8_t> LoadTextAssetBytes(const std::string& path);
    // The folders LoadBytes may read, and the normalised path inside them ("" if outside).
    static std::string GetAssetsFolder();
    static std::string GetStaticAssetsFolder();
    static std::string ResolveInside(const std::string& path);

    // Inspection (tests, diagnostics).
    static AssetBundleReference* GetBundleReference(const std::string& bundleName);
    static const std::map<std::string, StoredAsset>& GetStoredAssets();
    static std::shared_ptr<ObjRef> FindCached(const std::string& assetName, const Engine::Type& type);

    // Internal: the manager's module, made on first use.
    static AssetsBehaviour* GetModule();
    static void StartLoad(const std::string& path, const Engine::Type& type, Callback deliver);
    static void Cache(const std::string& assetName, const Engine::Type& type, Engine::Object* object);
    static std::shared_ptr<ObjRef> TakeObjRef();
    static void ReleaseObjRef(const std::shared_ptr<ObjRef>& ref);
    static AssetBundleReference* GetBundleByIndex(int32_t index);
    // The name the index gives bundle `index` ("" when out of range).
    static std::string GetIndexedBundleName(int32_t index);
    static const StoredAsset* FindStored(const std::string& logicalName);
    // Runs the one-time set-up (loaders, resolver, module, reload and scene hooks).
    static void EnsureSetUp();
    // Tests: forgets everything, as on a fresh engine.
    static void ResetForTests();
};

class AssetReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Orvia
