#pragma once
// A first-in, first-out queue on a circular array that doubles when full and never shrinks (its
// length stays a power of two, so wrapping is a mask).
// Unlike std::deque, taking from the front and appending at the back in a steady rhythm (the
// scheduler's per-frame tasks) allocates nothing.

#include <cstddef>
#include <utility>
#include <vector>

namespace Orvia
{

template <class T> class RingQueue
{
public:
    size_t Count() const { return m_Count; }
    bool Empty() const { return m_Count == 0; }

    void PushBack(T element)
    {
        if (m_Count == m_Items.size())
            Grow();
        m_Items[(m_Head + m_Count) & Mask()] = std::move(element);
        ++m_Count;
    }

    // The queue must not be empty.
    T PopFront()
    {
        T element = std::move(m_Items[m_Head]);
        m_Items[m_Head] = T();
        m_Head = (m_Head + 1) & Mask();
        --m_Count;
        return element;
    }

    template <class F> void ForEach(F&& f) const
    {
        for (size_t i = 0; i < m_Count; ++i)
            f(m_Items[(m_Head + i) & Mask()]);
    }

    // Empties the queue, keeping its capacity.
    void Clear()
    {
        for (size_t i = 0; i < m_Count; ++i)
            m_Items[(m_Head + i) & Mask()] = T();
        m_Head = 0;
        m_Count = 0;
    }

private:
    size_t Mask() const { return m_Items.size() - 1; }

    void Grow()
    {
        std::vector<T> items(m_Items.empty() ? 16 : m_Items.size() * 2);
        for (size_t i = 0; i < m_Count; ++i)
            items[i] = std::move(m_Items[(m_Head + i) & Mask()]);
        m_Items = std::move(items);
        m_Head = 0;
    }

    std::vector<T> m_Items;
    size_t m_Head = 0;
    size_t m_Count = 0;
};

} // namespace Orvia
