#pragma once
// A process-wide map from string keys to weakly held engine objects: an entry reads as nothing
// once its object was destroyed. Script name "Orvia.ObjectCache".

#include "orvia/assets/ObjRef.h"

#include <map>
#include <memory>
#include <string>

namespace Orvia
{

class ObjectCache
{
public:
    static void SetObject(const std::string& key, Engine::Object* obj);
    // Nothing for no entry; a dead entry is removed and gives nothing.
    static Engine::Object* GetObject(const std::string& key);
    static void RemoveObject(const std::string& key);
    static size_t Count();
    static void Clear();

private:
    static std::map<std::string, std::shared_ptr<ObjRef>>& Caches();
    static ObjRef::Pool& RefPool();
};

} // namespace Orvia
