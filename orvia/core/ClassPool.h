#pragma once
// A pool of default-constructed objects handed out as shared pointers: an object that a holder
// drops without releasing it is simply freed, and one released into the pool waits to be reused.

#include <memory>

#include "orvia/core/ObjectPool.h"

namespace Orvia
{

template <class T> class ClassPool : public ObjectPool<std::shared_ptr<T>>
{
public:
    using Base = ObjectPool<std::shared_ptr<T>>;

    explicit ClassPool(typename Base::ElementAction onGet = {}, typename Base::ElementAction onRelease = {})
        : Base([] { return std::make_shared<T>(); }, std::move(onGet), std::move(onRelease))
    {
    }
};

} // namespace Orvia
