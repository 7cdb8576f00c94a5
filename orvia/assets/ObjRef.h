#pragma once
// A pooled weak reference to an engine object (the asset cache, the loaded assets of a bundle,
// ObjectCache). Releasing one into its pool clears its target.

#include "platform/engine/Asset.h"
#include "platform/engine/Object.h"

#include "orvia/core/ClassPool.h"

#include <memory>

namespace Orvia
{

class ObjRef
{
public:
    Engine::Ref<Engine::Object> target;

    // The object exists and has not been destroyed.
    bool IsAlive() const { return static_cast<bool>(target); }
    // Alive, and for an asset also held by someone (Engine::AssetHandle): what keeps a bundle
    // in use.
    bool IsInUse() const
    {
        Engine::Object* o = target.Get();
        if (!o)
            return false;
        if (o->GetType().IsA(Engine::Asset::StaticType()))
            return static_cast<Engine::Asset*>(o)->GetHoldCount() > 0;
        return true;
    }

    using Pool = ClassPool<ObjRef>;
    static Pool MakePool()
    {
        return Pool({}, [](const std::shared_ptr<ObjRef>& r) { r->target.Reset(); });
    }
};

} // namespace Orvia
