#pragma once
// A last-in, first-out pool of reusable objects. T is a handle (a smart pointer, a pointer, an
// id): the pool compares and hashes handles, so a handle released twice is recognised and kept
// only once, and two later Get calls can never hand out the same object.
//
// The free set draws its nodes from a pool resource owned by this pool, so once the pool has
// held its largest number of free objects, Get and Release allocate nothing.

#include <functional>
#include <memory_resource>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Orvia
{

template <class T> class ObjectPool
{
public:
    using CreateFunction = std::function<T()>;
    using ElementAction = std::function<void(const T&)>;

    explicit ObjectPool(CreateFunction create, ElementAction onGet = {}, ElementAction onRelease = {})
        : m_ActionOnCreate(std::move(create)), m_ActionOnGet(std::move(onGet)), m_ActionOnRelease(std::move(onRelease))
    {
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool() = default;

    T Get()
    {
        T element;
        if (!m_Stack.empty())
        {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
            m_HashSet.erase(element);
        }
        else
        {
            element = m_ActionOnCreate();
        }
        if (m_ActionOnGet)
            m_ActionOnGet(element);
        return element;
    }

    // A second release of an object that is already free is ignored, and so is an empty handle
    // (keeping it would make a later Get hand out nothing).
    void Release(const T& element)
    {
        if constexpr (requires { element == nullptr; })
        {
            if (element == nullptr)
                return;
        }
        if (!m_HashSet.insert(element).second)
            return;
        if (m_ActionOnRelease)
        {
            try
            {
                m_ActionOnRelease(element);
            }
            catch (...)
            {
                // Not taken back: a later release must still be able to return it.
                m_HashSet.erase(element);
                throw;
            }
        }
        m_Stack.push_back(element);
    }

    // Forgets every free object; objects handed out stay valid.
    virtual void DisposeManagedObjects()
    {
        m_Stack.clear();
        m_HashSet.clear();
    }

    void Dispose()
    {
        if (m_Disposed)
            return;
        DisposeManagedObjects();
        m_Disposed = true;
    }

    // Free objects waiting in the pool.
    size_t Count() const { return m_Stack.size(); }

private:
    std::vector<T> m_Stack;
    std::pmr::unsynchronized_pool_resource m_SetMemory;
    std::pmr::unordered_set<T> m_HashSet{&m_SetMemory};
    CreateFunction m_ActionOnCreate;
    ElementAction m_ActionOnGet;
    ElementAction m_ActionOnRelease;
    bool m_Disposed = false;
};

} // namespace Orvia
