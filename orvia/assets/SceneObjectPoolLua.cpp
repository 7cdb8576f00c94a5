// Script names "Orvia.Disposable", "Orvia.SceneObjectPool", "Orvia.PoolObject" and
// "Orvia.ObjectCache".

#include "orvia/assets/ObjectCache.h"
#include "orvia/assets/PoolObject.h"
#include "orvia/assets/SceneObjectPool.h"

#include "platform/engine/Transform.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

using Engine::SceneObject;
using Pool = SceneObjectPool;
using ObjectCallback = Engine::Delegate<void(SceneObject*)>;

// Turns a script delegate into the function type the pool takes. An empty delegate must become an
// empty function, because the pool tests the function before calling it, and a lambda around an
// empty delegate would pass that test.
Pool::ObjectAction Wrap(const ObjectCallback& f)
{
    if (!f)
        return {};
    // The delegate is captured by value because an asynchronous borrow may call it frames later,
    // after the script's call has returned.
    return [f](SceneObject* go) { f(go); };
}

LUABIND_REGISTER(RegisterSceneObjectPool)
{
    r.Class<Disposable>("Orvia.Disposable").Method("Dispose", [](Disposable& d) { d.Dispose(); });

    // Constructors that leave out dontDestroyOnLoad get the default from the C++ constructor,
    // which is true.
    r.Class<Pool>("Orvia.SceneObjectPool")
        .Base<Disposable>()
        .Constructor([](const std::string& name) { return std::make_shared<Pool>(name); })
        .Constructor(
            [](const std::string& name, Engine::Transform* parent) { return std::make_shared<Pool>(name, parent); })
        .Constructor([](const std::string& name, Engine::Transform* parent, bool dontDestroyOnLoad) {
            return std::make_shared<Pool>(name, parent, dontDestroyOnLoad);
        })
        .Constructor([](const std::string& name, bool dontDestroyOnLoad) {
            // Lets a script choose the flag without naming a parent; the container then stays
            // without one.
            return std::make_shared<Pool>(name, nullptr, dontDestroyOnLoad);
        })
        .Method("BorrowObject", [](Pool& p, const std::string& path) { return p.BorrowObject(path); })
        .Method("BorrowObject", [](Pool& p, const std::string& path,
                                   const ObjectCallback& onReset) { return p.BorrowObject(path, Wrap(onReset)); })
        .Method("BorrowObjectAsync",
                [](Pool& p, const std::string& path, const ObjectCallback& onComplete) {
                    // A single callback here is onComplete, while in the two-argument BorrowObject
                    // above it is onReset.
                    p.BorrowObjectAsync(path, {}, Wrap(onComplete));
                })
        .Method("BorrowObjectAsync",
                [](Pool& p, const std::string& path, const ObjectCallback& onReset, const ObjectCallback& onComplete) {
                    p.BorrowObjectAsync(path, Wrap(onReset), Wrap(onComplete));
                })
        .Method("ReturnObject", [](Pool& p, SceneObject* go) { p.ReturnObject(go); })
        .Property("container", [](const Pool& p) { return p.GetContainer(); });

    r.Class<PoolObject>("Orvia.PoolObject").Field("value", &PoolObject::value, false);

    r.Class<ObjectCache>("Orvia.ObjectCache")
        .Static("SetObject", [](const std::string& key, Engine::Object* o) { ObjectCache::SetObject(key, o); })
        .Static("GetObject", [](const std::string& key) { return ObjectCache::GetObject(key); })
        .Static("RemoveObject", [](const std::string& key) { ObjectCache::RemoveObject(key); });
}

} // namespace
} // namespace Orvia
