/*
 * Hands out scene objects made from templates and takes them back for reuse, with one stack of
 * free objects per template path. A borrow tries Pop first; when that finds nothing, the template
 * is loaded, at once or asynchronously, instantiated under the container and tagged by Make. The
 * tag is a PoolObject component with the path, the pool's id and a free flag, and ReturnObject
 * decides from it whether to keep or destroy the object. Disposal drops the stacks, destroys the
 * container and cancels borrows still waiting for a template.
 */
#include "orvia/assets/SceneObjectPool.h"

#include "orvia/assets/Assets.h"
#include "orvia/assets/PoolObject.h"

#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"

#include <stdexcept>

namespace Orvia
{

ENGINE_REGISTER_TYPE(PoolObject)

namespace
{
// Goes up by one per pool, so ReturnObject can tell this pool's objects from those of another
// pool.
uint64_t s_NextPool = 1;
}

SceneObjectPool::SceneObjectPool(std::string name, Engine::Transform* parent, bool dontDestroyOnLoad)
    : m_Id(s_NextPool++)
{
    Engine::SceneObject* container = Engine::SceneObject::Create("#GOP#" + name);
    container->SetActive(false);
    if (parent)
        container->GetTransform()->SetParent(parent, false);
    if (dontDestroyOnLoad)
        Engine::Object::MarkSurviveSceneChange(container);
    m_ObjectContainer = container;
}

// Takes from the back, so the object returned last goes out first. Entries whose object is gone or
// about to be destroyed are dropped on the way. The lookup creates an empty stack for a new path,
// and ReturnObject relies on finding it later.
Engine::SceneObject* SceneObjectPool::Pop(const std::string& assetPath)
{
    auto& stack = m_AssetObjects[assetPath];
    while (!stack.empty())
    {
        Engine::Ref<Engine::SceneObject> ref = stack.back();
        stack.pop_back();
        if (Engine::SceneObject* go = ref.Get(); go && !go->IsDestroyRequested())
        {
            if (auto* po = go->GetComponent<PoolObject>())
                po->m_Free = false;
            return go;
        }
    }
    return nullptr;
}

Engine::SceneObject* SceneObjectPool::Make(const std::string& assetPath, Engine::SceneObject* instance)
{
    auto* po = instance->AddComponent<PoolObject>();
    po->value = assetPath;
    po->m_Pool = m_Id;
    return instance;
}

Engine::SceneObject* SceneObjectPool::BorrowObject(const std::string& assetPath, const ObjectAction& onReset)
{
    Engine::SceneObject* go = Pop(assetPath);
    if (!go)
    {
        auto* tmpl = Assets::LoadAsset<Engine::ObjectTemplate>(assetPath);
        Engine::SceneObject* container = m_ObjectContainer.Get();
        if (!tmpl)
            throw std::invalid_argument("The object to instantiate is null (" + assetPath + ")");
        Engine::SceneObject* instance = tmpl->Instantiate(container ? container->GetTransform() : nullptr);
        if (!instance)
            throw std::invalid_argument("The object to instantiate is null (" + assetPath + ")");
        go = Make(assetPath, instance);
    }
    if (onReset)
        onReset(go);
    return go;
}

void SceneObjectPool::BorrowObjectAsync(const std::string& assetPath, ObjectAction onReset, ObjectAction onComplete)
{
    if (Engine::SceneObject* go = Pop(assetPath))
    {
        if (onReset)
            onReset(go);
        if (onComplete)
            onComplete(go);
        return;
    }
    // Held weakly, so the waiting load does not keep the flag alive after the pool is disposed or
    // destroyed.
    std::weak_ptr<bool> alive = m_Alive;
    Assets::LoadAssetAsync<Engine::ObjectTemplate>(
        assetPath, [this, alive, assetPath, onReset, onComplete](Engine::ObjectTemplate* tmpl) {
            // The expiry test must come first: once the pool is gone, reading m_ObjectContainer
            // would touch freed memory.
            if (alive.expired() || !m_ObjectContainer)
                return;
            if (!tmpl)
            {
                Engine::Log::Error("SceneObjectPool.BorrowObjectAsync: the object to instantiate is null (" +
                                   assetPath + ")");
                return;
            }
            Engine::SceneObject* instance = tmpl->Instantiate(m_ObjectContainer->GetTransform());
            if (!instance)
                return;
            Engine::SceneObject* go = Make(assetPath, instance);
            if (onReset)
                onReset(go);
            if (onComplete)
                onComplete(go);
        });
}

void SceneObjectPool::ReturnObject(Engine::SceneObject* go)
{
    if (!go)
        return;
    auto* po = go->GetComponent<PoolObject>();
    auto stack = po ? m_AssetObjects.find(po->value) : m_AssetObjects.end();
    Engine::SceneObject* container = m_ObjectContainer.Get();
    if (!po || po->m_Pool != m_Id || stack == m_AssetObjects.end() || !container)
    {
        Engine::Object::Destroy(go);
        return;
    }
    if (po->m_Free)
        return; // already waiting here: a second return must not hand it out twice
    po->m_Free = true;
    go->GetTransform()->SetParent(container->GetTransform(), false);
    stack->second.emplace_back(go);
}

size_t SceneObjectPool::FreeCount(const std::string& assetPath) const
{
    auto it = m_AssetObjects.find(assetPath);
    if (it == m_AssetObjects.end())
        return 0;
    size_t n = 0;
    // References to objects destroyed while waiting are not counted, but they stay in the vector
    // until Pop reaches them.
    for (auto& r : it->second)
        n += r ? 1 : 0;
    return n;
}

void SceneObjectPool::DisposeManagedObjects()
{
    m_AssetObjects.clear();
    *m_Alive = false;
    // Replacing the pointer releases the only strong reference to the old flag, and that is what
    // makes the weak pointers in waiting loads expire.
    m_Alive = std::make_shared<bool>(false);
    if (Engine::SceneObject* container = m_ObjectContainer.Get())
        Engine::Object::Destroy(container);
    m_ObjectContainer.Reset();
}

} // namespace Orvia
