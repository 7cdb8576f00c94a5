#pragma once
// One indexed bundle whose file is stored: its index record, whether it is used for its own
// assets, its reference count, the open engine bundle or a pending file load, the shaders it
// pins (the shared shaders bundle only), the objects that came from it, and the asset loads
// pending on it. Counting rules: docs/lua-api.md, "Orvia.Assets".

#include "orvia/assets/AssetsManifest.h"
#include "orvia/assets/ObjRef.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetHandle.h"
#include "platform/engine/Routine.h"

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvia
{

// "Can't Find AssetBundle By Bundle. [{0}]": a bundle whose file is not stored.
class AssetBundleNotFound : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class AssetBundleReference : public std::enable_shared_from_this<AssetBundleReference>
{
public:
    AssetBundleReference(AssetsManifest::Bundle bundle, int32_t index) : m_Bundle(std::move(bundle)), m_Index(index) {}

    AssetsManifest::Bundle m_Bundle;
    int32_t m_Index;
    bool m_Used = false;
    int32_t referenceCount = 0;
    Engine::Ref<Engine::AssetBundle> m_AssetBundle;
    std::shared_ptr<Engine::AssetBundleCreateRequest> m_AssetBundleCreateRequest;
    std::vector<Engine::AssetHandle<Engine::Asset>> m_Shaders;
    std::unique_ptr<std::deque<std::shared_ptr<ObjRef>>> m_LoadedAssets;
    std::map<std::pair<std::string, const Engine::Type*>, std::shared_ptr<Engine::AssetBundleRequest>> m_Requests;

    const std::string& GetName() const { return m_Bundle.name; }
    bool IsLoaded() const { return static_cast<bool>(m_AssetBundle); }

    // References the bundle (and first its dependencies). Throws AssetBundleNotFound when the
    // file of this bundle is not stored.
    void Ref(bool used, bool async);
    // Releases it (see the counting rules); unloads the engine bundle when the count reaches 0.
    void Unref(bool used);
    // The engine bundle and those of all dependencies are open (or a file load failed).
    bool IsDone();
    Engine::Routine RefAsync(bool used);

    // Synchronous load of one asset from this bundle (referencing it for use).
    Engine::Object* LoadAsset(const std::string& path, const std::string& assetName, const Engine::Type& type);
    // Asynchronous: `out` receives the result.
    Engine::Routine LoadAssetAsync(std::string path, std::string assetName, const Engine::Type* type,
                                   std::shared_ptr<Engine::Ref<Engine::Object>> out);

    Engine::Object* LoadObjectFromAsset(const std::string& path, const Engine::Type& type, Engine::Asset* asset);
    // Records an object that came from this bundle (an asset or a template instance).
    void CollectObject(Engine::Object* object);
    // Drops every state (UnloadAllAssets): objects already loaded stay.
    void Clear();

    // Number of live objects recorded (tests and diagnostics).
    size_t LiveObjectCount() const;

private:
    void AdoptFinishedRequest();
    void OnBundleSet();
    void UnloadUnusedBundle(Engine::Object* result);
};

} // namespace Orvia
