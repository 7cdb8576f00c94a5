#pragma once
// Assets a test makes are engine-owned and outlive FrameLoop::Reset: tests hand them to Own
// and DestroyOwned frees them (so leak checking sees a clean run).

#include "platform/engine/Object.h"

#include <vector>

namespace RenderTest
{

inline std::vector<Engine::Ref<Engine::Object>>& Owned()
{
    static std::vector<Engine::Ref<Engine::Object>> s_Owned;
    return s_Owned;
}

template <class T> T* Own(T* object)
{
    Owned().emplace_back(object);
    return object;
}

inline void DestroyOwned()
{
    for (auto& ref : Owned())
        Engine::Object::DestroyImmediate(ref.Get());
    Owned().clear();
}

} // namespace RenderTest
