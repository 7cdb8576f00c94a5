#pragma once
// A working copy for a pass over objects that callbacks may change meanwhile (components of an
// object, children of a transform). Passes run inside one another (a callback activates another
// object), so each borrows its own vector from a stack of spare ones and gives it back cleared,
// capacity kept: once the deepest nesting has been seen, a pass allocates nothing. The spares are
// as many as the deepest nesting and as large as the largest copy made. Objects live on the main
// thread, and so does the stack.

#include <utility>
#include <vector>

namespace Engine
{

template <class T> class ScratchVector
{
public:
    ScratchVector()
    {
        std::vector<std::vector<T>>& spares = Spares();
        if (!spares.empty())
        {
            m_Items.swap(spares.back());
            spares.pop_back();
        }
    }
    ~ScratchVector()
    {
        m_Items.clear();
        Spares().push_back(std::move(m_Items));
    }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& operator*() { return m_Items; }
    std::vector<T>* operator->() { return &m_Items; }

private:
    // Never freed: a pass may run while statics are being destroyed at exit.
    static std::vector<std::vector<T>>& Spares()
    {
        static auto* s_Spares = new std::vector<std::vector<T>>();
        return *s_Spares;
    }

    std::vector<T> m_Items;
};

} // namespace Engine
