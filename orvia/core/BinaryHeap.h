#pragma once
// A minimum heap over a three-way comparison (negative: the first argument comes first).
// Elements sit from index 1 so that the parent of slot i is i / 2; the array starts with one slot
// and doubles when an insert needs a slot past its end, and it never shrinks, so a heap that has
// reached its working size inserts and removes without allocating.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "orvia/core/InvalidOperationException.h"

namespace Orvia
{

template <class T, class Compare = std::function<int(const T&, const T&)>> class BinaryHeap
{
public:
    explicit BinaryHeap(Compare compare = Compare()) : m_Compare(std::move(compare)), m_Items(1) {}

    int count() const { return m_Count; }
    // Length of the backing array, slot 0 included.
    size_t capacity() const { return m_Items.size(); }

    void Insert(T element)
    {
        size_t slot = static_cast<size_t>(m_Count) + 1;
        if (slot >= m_Items.size())
            m_Items.resize(m_Items.size() * 2);
        m_Items[slot] = std::move(element);
        m_Count = static_cast<int>(slot);
        MoveUp(slot);
    }

    const T& Peek() const
    {
        if (m_Count == 0)
            throw InvalidOperationException();
        return m_Items[1];
    }

    T Pop()
    {
        Peek();
        return RemoveAt(1);
    }

    // Removes the element in slot i (1-based) and returns it.
    T RemoveAt(int i)
    {
        if (i < 1 || i > m_Count)
            throw std::out_of_range("BinaryHeap.RemoveAt: index out of range");
        size_t slot = static_cast<size_t>(i);
        size_t last = static_cast<size_t>(m_Count);
        T removed = std::move(m_Items[slot]);
        if (slot != last)
            m_Items[slot] = std::move(m_Items[last]);
        m_Items[last] = T();
        --m_Count;
        if (slot == last)
            return removed;
        int toParent = slot > 1 ? m_Compare(m_Items[slot], m_Items[slot / 2]) : 1;
        if (toParent < 0)
            MoveUp(slot);
        else if (toParent > 0)
            MoveDown(slot);
        return removed;
    }

    bool Remove(const T& element)
    {
        int i = IndexOf(element);
        if (i == 0)
            return false;
        RemoveAt(i);
        return true;
    }

    bool Contains(const T& element) const { return IndexOf(element) != 0; }

    // Empties the heap, keeping its capacity.
    void Clear()
    {
        for (size_t i = 1; i <= static_cast<size_t>(m_Count); ++i)
            m_Items[i] = T();
        m_Count = 0;
    }

    // Visits every element in array order (not in heap order).
    template <class F> void ForEach(F&& f) const
    {
        for (size_t i = 1; i <= static_cast<size_t>(m_Count); ++i)
            f(m_Items[i]);
    }

private:
    int IndexOf(const T& element) const
    {
        for (size_t i = 1; i <= static_cast<size_t>(m_Count); ++i)
        {
            if (m_Items[i] == element)
                return static_cast<int>(i);
        }
        return 0;
    }

    void MoveUp(size_t slot)
    {
        while (slot > 1 && m_Compare(m_Items[slot], m_Items[slot / 2]) < 0)
        {
            std::swap(m_Items[slot], m_Items[slot / 2]);
            slot /= 2;
        }
    }

    void MoveDown(size_t slot)
    {
        size_t count = static_cast<size_t>(m_Count);
        for (;;)
        {
            size_t child = slot * 2;
            if (child > count)
                return;
            if (child + 1 <= count && m_Compare(m_Items[child + 1], m_Items[child]) < 0)
                ++child;
            if (m_Compare(m_Items[child], m_Items[slot]) >= 0)
                return;
            std::swap(m_Items[slot], m_Items[child]);
            slot = child;
        }
    }

    Compare m_Compare;
    std::vector<T> m_Items;
    int m_Count = 0;
};

} // namespace Orvia
