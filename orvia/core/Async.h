#pragma once
// The handle of an asynchronous asset load: `asset` stays empty until the load is done, then
// holds what was delivered (an asset is held, Engine::AssetHandle, while the handle keeps it).

#include "platform/engine/AssetHandle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <memory>

namespace Orvia
{

template <class T> class Async
{
public:
    T* asset() const { return static_cast<T*>(m_Asset.Get()); }
    bool isDone() const { return m_Done; }

    void Complete(T* value)
    {
        m_Asset = value;
        if (value && static_cast<Engine::Object*>(value)->GetType().IsA(Engine::Asset::StaticType()))
            m_Hold = static_cast<Engine::Asset*>(static_cast<Engine::Object*>(value));
        m_Done = true;
    }
    // Empties `asset` (the handle stays done).
    void Reset()
    {
        m_Asset.Reset();
        m_Hold.Reset();
    }

    // As a routine: waits while the load is not done.
    static Engine::Routine Wait(std::shared_ptr<Async> self)
    {
        Async* raw = self.get(); // the frame keeps `self`
        co_await Engine::WaitUntil([raw] { return raw->isDone(); });
    }

private:
    Engine::Ref<Engine::Object> m_Asset;
    Engine::AssetHandle<Engine::Asset> m_Hold;
    bool m_Done = false;
};

} // namespace Orvia
