#pragma once
// A pool of scene objects made from object templates, keyed by template path. Free objects wait
// as children of an inactive container "#GOP#" + name. An object is either handed out or free in
// exactly one stack: a second return of a free object is ignored, and a free object destroyed
// behind the pool's back is never handed out. Script name "Orvia.SceneObjectPool".

#include "orvia/assets/Disposable.h"

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvia
{

class SceneObjectPool : public Disposable
{
public:
    using ObjectAction = std::function<void(Engine::SceneObject*)>;

    explicit SceneObjectPool(std::string name, Engine::Transform* parent = nullptr, bool dontDestroyOnLoad = true);
    ~SceneObjectPool() override { Dispose(false); }

    // A free object of that template, or a new instance (under the container); `onReset` runs on
    // it either way. Throws std::invalid_argument when the template cannot be loaded.
    Engine::SceneObject* BorrowObject(const std::string& assetPath, const ObjectAction& onReset = {});
    // The same, loading the template over frames when no object is free. Nothing is made and no
    // callback runs if the pool was disposed meanwhile; a template that cannot be loaded is logged.
    void BorrowObjectAsync(const std::string& assetPath, ObjectAction onReset, ObjectAction onComplete);
    // Back into its stack (under the container); an object of another pool, or of a path without
    // a stack, is destroyed.
    void ReturnObject(Engine::SceneObject* go);

    Engine::SceneObject* GetContainer() const { return m_ObjectContainer.Get(); }
    // Free objects waiting for that path.
    size_t FreeCount(const std::string& assetPath) const;

protected:
    void DisposeManagedObjects() override;

private:
    Engine::SceneObject* Pop(const std::string& assetPath);
    Engine::SceneObject* Make(const std::string& assetPath, Engine::SceneObject* templateRoot);

    Engine::Ref<Engine::SceneObject> m_ObjectContainer;
    std::map<std::string, std::vector<Engine::Ref<Engine::SceneObject>>> m_AssetObjects;
    uint64_t m_Id;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace Orvia
