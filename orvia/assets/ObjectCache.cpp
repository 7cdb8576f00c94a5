/*
 * Keeps one pooled ObjRef per key. Dead entries are not swept; GetObject drops one when its key is
 * asked for, so Count can include destroyed objects.
 */
#include "orvia/assets/ObjectCache.h"

namespace Orvia
{

std::map<std::string, std::shared_ptr<ObjRef>>& ObjectCache::Caches()
{
    static std::map<std::string, std::shared_ptr<ObjRef>> s_ObjectCaches;
    return s_ObjectCaches;
}

ObjRef::Pool& ObjectCache::RefPool()
{
    static ObjRef::Pool s_ObjRefPool = ObjRef::MakePool();
    return s_ObjRefPool;
}

void ObjectCache::SetObject(const std::string& key, Engine::Object* obj)
{
    // A known key keeps its ObjRef and only changes target; a new key takes one from the pool.
    auto& entry = Caches()[key];
    if (!entry)
        entry = RefPool().Get();
    entry->target = obj;
}

Engine::Object* ObjectCache::GetObject(const std::string& key)
{
    auto it = Caches().find(key);
    if (it == Caches().end())
        return nullptr;
    if (it->second->IsAlive())
        return it->second->target.Get();
    // Release comes before erase, which would destroy the pointer being handed back.
    RefPool().Release(it->second);
    Caches().erase(it);
    return nullptr;
}

void ObjectCache::RemoveObject(const std::string& key)
{
    auto it = Caches().find(key);
    if (it == Caches().end())
        return;
    RefPool().Release(it->second);
    Caches().erase(it);
}

size_t ObjectCache::Count() { return Caches().size(); }

void ObjectCache::Clear()
{
    for (auto& [key, ref] : Caches())
        RefPool().Release(ref);
    Caches().clear();
}

} // namespace Orvia
