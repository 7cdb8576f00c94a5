/*
 * Counts the users of an asset bundle, opens its file when it is first needed and unloads it when
 * the count falls to zero. Ref counts the dependencies before the bundle itself and opens the
 * file, either at once or through a pending request that IsDone later adopts. The load methods
 * call Ref, fetch the asset and pass it to LoadObjectFromAsset, which picks the object to hand out
 * and records it. Unref reads those records to decide whether the bundle is still in use. The
 * count, m_Used, the open bundle and the pending request belong together, so a change to one has
 * to fit the others.
 */
#include "orvia/assets/AssetBundleReference.h"
#include "orvia/assets/AssetPath.h"

#include "orvia/assets/Assets.h"
#include "orvia/assets/TemplateObject.h"

#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/render/Shader.h"

#include <algorithm>

namespace Orvia
{

namespace
{
// A temporary count on a bundle for the length of an asynchronous load.
struct CountHold
{
    std::shared_ptr<AssetBundleReference> ref;
    explicit CountHold(std::shared_ptr<AssetBundleReference> r) : ref(std::move(r)) { ++ref->referenceCount; }
    ~CountHold()
    {
        // Clear may have set the count to 0 while the load was waiting; the check keeps it from
        // going to -1.
        if (ref->referenceCount > 0)
            --ref->referenceCount;
    }
};
} // namespace

// Use for the bundle's own assets is counted once, however often it is asked for, while a call
// with used false adds one each time. If A depends on B, the first A.Ref(true) brings B to 1 and
// then A to 1; a second A.Ref(true) changes neither.
void AssetBundleReference::Ref(bool used, bool async)
{
    if (!(used && m_Used))
    {
        for (int32_t d : m_Bundle.depends)
        {
            AssetBundleReference* dep = Assets::GetBundleByIndex(d);
            if (!dep)
                throw AssetBundleNotFound("Can't Find AssetBundle By Bundle. [" + Assets::GetIndexedBundleName(d) +
                                          "]");
            dep->Ref(false, async);
        }
        ++referenceCount;
        if (used)
        {
            m_Used = true;
            if (!m_LoadedAssets)
                m_LoadedAssets = std::make_unique<std::deque<std::shared_ptr<ObjRef>>>();
        }
    }
    // The file is checked even when nothing was counted: UnloadUnusedBundle can close it while the
    // use stands, and the code below then opens it again.
    if (m_AssetBundle)
        return;
    const Assets::StoredAsset* stored = Assets::FindStored(m_Bundle.name);
    if (!stored)
        throw AssetBundleNotFound("Can't Find AssetBundle By Bundle. [" + m_Bundle.name + "]");
    std::string path = Assets::GetAssetPath(*stored);
    if (async)
    {
        if (!m_AssetBundleCreateRequest)
            m_AssetBundleCreateRequest = Engine::AssetBundle::LoadFromFileAsync(path);
        else
            AdoptFinishedRequest();
    }
    else
    {
        // A synchronous caller needs the bundle now, so a finished request is adopted and an
        // unfinished one is dropped in favour of a direct load.
        if (m_AssetBundleCreateRequest)
        {
            if (m_AssetBundleCreateRequest->IsDone())
                AdoptFinishedRequest();
            else
                m_AssetBundleCreateRequest->Abandon();
            m_AssetBundleCreateRequest.reset();
        }
        if (!m_AssetBundle)
        {
            std::string error;
            m_AssetBundle = Engine::AssetBundle::LoadFromFile(path, error);
            if (!m_AssetBundle)
                Engine::Log::Error("AssetBundle: " + error);
        }
        OnBundleSet();
    }
}

void AssetBundleReference::AdoptFinishedRequest()
{
    if (!m_AssetBundleCreateRequest || !m_AssetBundleCreateRequest->IsDone())
        return;
    if (!m_AssetBundle)
    {
        m_AssetBundle = m_AssetBundleCreateRequest->GetAssetBundle();
        if (!m_AssetBundle && !m_AssetBundleCreateRequest->GetError().empty())
            Engine::Log::Error("AssetBundle: " + m_AssetBundleCreateRequest->GetError());
    }
    m_AssetBundleCreateRequest.reset();
    OnBundleSet();
}

void AssetBundleReference::OnBundleSet()
{
    // A non-empty m_Shaders marks the pin as taken, so reopening adds no second count. No Unref
    // matches that extra count; Clear is what takes it away.
    if (!m_AssetBundle || !m_Shaders.empty() || m_Bundle.name != "OrviaEngineShaders.awb")
        return;
    // The shared shaders stay loaded until everything is unloaded.
    ++referenceCount;
    std::vector<std::string> errors;
    for (Engine::Asset* shader : m_AssetBundle->LoadAllAssets(Engine::Shader::StaticType(), errors))
        m_Shaders.emplace_back(shader);
    for (const std::string& error : errors)
        Engine::Log::Error("AssetBundle: " + error);
    if (m_Shaders.empty())
        m_Shaders.emplace_back(nullptr); // pinned even without shaders, counted once
}

bool AssetBundleReference::IsDone()
{
    if (m_AssetBundleCreateRequest && m_AssetBundleCreateRequest->IsDone())
    {
        // Read before AdoptFinishedRequest, which drops the request and the result with it.
        bool failed = !m_AssetBundleCreateRequest->GetAssetBundle();
        AdoptFinishedRequest();
        if (failed)
            return true; // logged when adopted; the next reference tries again
    }
    if (!m_AssetBundle)
        return false;
    // Asking a dependency also adopts its finished request, so polling the top bundle moves the
    // whole tree forward.
    for (int32_t d : m_Bundle.depends)
    {
        AssetBundleReference* dep = Assets::GetBundleByIndex(d);
        if (dep && !dep->IsDone())
            return false;
    }
    return true;
}

Engine::Routine AssetBundleReference::RefAsync(bool used)
{
    // The coroutine frame shares ownership, so this object outlives a clearing of the bundle map
    // during the wait.
    auto self = shared_from_this();
    self->Ref(used, true);
    // The frame keeps `self`; the condition captures only a plain pointer (temporaries of a
    // co_await expression must be trivially destructible for this compiler).
    AssetBundleReference* raw = self.get();
    co_await Engine::WaitUntil([raw] { return raw->IsDone(); });
}

Engine::Object* AssetBundleReference::LoadAsset(const std::string& path, const std::string& assetName,
                                                const Engine::Type& type)
{
    Ref(true, false);
    if (!m_AssetBundle)
        return nullptr;
    // A component is not an asset of its own in the bundle. The template is asked for instead, and
    // LoadObjectFromAsset takes the component from it.
    const Engine::Type& ask =
        AssetPath::EndsWith(assetName, Assets::kTemplateExtension) ? Engine::ObjectTemplate::StaticType() : type;
    std::string error;
    Engine::Asset* asset = m_AssetBundle->LoadAsset(assetName, ask, error);
    if (!asset && !error.empty())
        Engine::Log::Error("AssetBundle: " + error);
    return LoadObjectFromAsset(path, type, asset);
}

Engine::Routine AssetBundleReference::LoadAssetAsync(std::string path, std::string assetName, const Engine::Type* type,
                                                     std::shared_ptr<Engine::Ref<Engine::Object>> out)
{
    auto self = shared_from_this();
    {
        // The extra count lasts until the file is open. Together with the use it makes at least 2,
        // so another load that finishes meanwhile cannot close the bundle through
        // UnloadUnusedBundle, which needs exactly 1. The scope ends before the asset is fetched,
        // so this load can still close it.
        CountHold hold(self);
        try
        {
            self->Ref(true, true);
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error(e.what());
            co_return;
        }
        AssetBundleReference* raw = self.get();
        co_await Engine::WaitUntil([raw] { return raw->IsDone(); });
    }
    if (auto cached = Assets::FindCached(assetName, *type); cached && cached->IsAlive())
    {
        *out = cached->target.Get();
        co_return;
    }
    if (!self->m_AssetBundle)
        co_return;
    const Engine::Type& ask =
        AssetPath::EndsWith(assetName, Assets::kTemplateExtension) ? Engine::ObjectTemplate::StaticType() : *type;
    // Loads of the same name and type share one request. While it is in the map, Unref(true) and
    // UnloadUnusedBundle leave the bundle open.
    auto key = std::make_pair(assetName, type);
    std::shared_ptr<Engine::AssetBundleRequest> request;
    if (auto it = self->m_Requests.find(key); it != self->m_Requests.end())
        request = it->second;
    else
        request = self->m_Requests[key] = self->m_AssetBundle->LoadAssetAsync(assetName, ask);
    // Another load of the same asset may fill the cache first, which ends the wait too; all
    // callers then get the same object.
    co_await Engine::WaitUntil([&] {
        auto cached = Assets::FindCached(assetName, *type);
        return (cached && cached->IsAlive()) || request->IsDone();
    });
    // Erased before LoadObjectFromAsset, because UnloadUnusedBundle gives up while m_Requests has
    // an entry. The local pointer still holds the request.
    self->m_Requests.erase(key);
    if (auto cached = Assets::FindCached(assetName, *type); cached && cached->IsAlive())
    {
        *out = cached->target.Get();
        co_return;
    }
    if (!request->GetAsset() && !request->GetError().empty())
        Engine::Log::Error("AssetBundle: " + request->GetError());
    Engine::Object* result = self->LoadObjectFromAsset(path, *type, request->GetAsset());
    Assets::Cache(assetName, *type, result);
    *out = result;
}

Engine::Object* AssetBundleReference::LoadObjectFromAsset(const std::string& path, const Engine::Type& type,
                                                          Engine::Asset* asset)
{
    Engine::Object* result = nullptr;
    auto* tmpl = asset && asset->GetType().IsA(Engine::ObjectTemplate::StaticType())
                     ? static_cast<Engine::ObjectTemplate*>(asset)
                     : nullptr;
    if (tmpl)
    {
        // Instances of the template (whole, or through one of its components) record themselves.
        if (!tmpl->HasComponent(TemplateObject::StaticType()))
            tmpl->AddComponent(TemplateObject::StaticType(), {{"path", {path}, 0}});
    }
    // For a template path, a component type gives that component, or null if there is none. For
    // other paths the asset must itself be of the asked type.
    if (type.IsA(Engine::ObjectTemplate::StaticType()))
        result = tmpl;
    else if (AssetPath::EndsWith(path, Assets::kTemplateExtension))
        result = tmpl ? tmpl->GetComponent(type) : nullptr;
    else if (asset && asset->GetType().IsA(type))
        result = asset;
    if (result)
    {
        CollectObject(result);
        UnloadUnusedBundle(result);
    }
    return result;
}

void AssetBundleReference::CollectObject(Engine::Object* object)
{
    if (!object)
        return;
    if (!m_LoadedAssets)
        m_LoadedAssets = std::make_unique<std::deque<std::shared_ptr<ObjRef>>>();
    auto ref = Assets::TakeObjRef();
    ref->target = object;
    m_LoadedAssets->push_back(std::move(ref));
}

void AssetBundleReference::UnloadUnusedBundle(Engine::Object* result)
{
    // Closes only a bundle with one asset, no dependents and a count of exactly 1. A count of 2,
    // say from a CountHold, keeps the file open.
    if (!m_Requests.empty() || m_Bundle.assets.size() != 1 || m_Bundle.dependents != 0 || m_AssetBundleCreateRequest ||
        referenceCount != 1 || !m_AssetBundle)
        return;
    if (result->GetType().IsA(Engine::AudioClip::StaticType()) &&
        static_cast<Engine::AudioClip*>(result)->GetLoadType() == Engine::AudioClipLoadType::Streaming)
        return;
    // A template's kept copy is built from the template itself, so the file data can go.
    m_AssetBundle->Unload(false);
    // m_Used and the count are left alone, so a later Unref still releases the dependencies.
    m_AssetBundle.Reset();
}

void AssetBundleReference::Unref(bool used)
{
    if (used)
    {
        if (!m_Used || !m_Requests.empty())
            return;
        if (m_LoadedAssets)
        {
            bool live = false;
            // Entries no longer in use go back to the pool as the loop passes; one live entry is
            // enough to keep the bundle.
            for (auto it = m_LoadedAssets->begin(); it != m_LoadedAssets->end();)
            {
                if ((*it)->IsInUse())
                {
                    live = true;
                    ++it;
                }
                else
                {
                    Assets::ReleaseObjRef(*it);
                    it = m_LoadedAssets->erase(it);
                }
            }
            if (live)
                return;
        }
        // Scenes are not recorded in m_LoadedAssets, so the scene manager is asked whether one is
        // still loaded.
        for (const std::string& scene : m_Bundle.scenes)
            if (Engine::SceneManager::GetSceneByName(scene).IsValid())
                return;
        m_Used = false;
    }
    if (referenceCount <= 0)
        return;
    // This bundle is unloaded before its dependencies are released. With A and B both at 1,
    // A.Unref(true) takes A to 0 and unloads it, then does the same to B.
    if (--referenceCount == 0)
    {
        if (m_AssetBundleCreateRequest)
        {
            m_AssetBundleCreateRequest->Abandon();
            m_AssetBundleCreateRequest.reset();
        }
        if (m_AssetBundle)
            m_AssetBundle->Unload(true);
        m_AssetBundle.Reset();
    }
    // Mirrors Ref: every counted reference gave each dependency one count, so one is taken back
    // even if this bundle's own count is still above 0.
    for (int32_t d : m_Bundle.depends)
        if (AssetBundleReference* dep = Assets::GetBundleByIndex(d))
            dep->Unref(false);
}

// Leaves the dependencies' counts alone, because the callers in Assets run it on every bundle and
// each one zeroes its own.
void AssetBundleReference::Clear()
{
    m_Used = false;
    referenceCount = 0;
    m_Requests.clear();
    m_Shaders.clear();
    if (m_AssetBundleCreateRequest)
    {
        m_AssetBundleCreateRequest->Abandon();
        m_AssetBundleCreateRequest.reset();
    }
    if (m_AssetBundle)
        m_AssetBundle->Unload(false);
    m_AssetBundle.Reset();
    if (m_LoadedAssets)
    {
        for (auto& r : *m_LoadedAssets)
            Assets::ReleaseObjRef(r);
        m_LoadedAssets->clear();
    }
}

size_t AssetBundleReference::LiveObjectCount() const
{
    if (!m_LoadedAssets)
        return 0;
    // Only counts; entries out of use stay in the deque until Unref(true) removes them.
    return size_t(std::count_if(m_LoadedAssets->begin(), m_LoadedAssets->end(),
                                [](const std::shared_ptr<ObjRef>& r) { return r->IsInUse(); }));
}

} // namespace Orvia
