#pragma once
// The pool of hidden scroll-view pages, taken back by identifier.

#include "orvia/ui/lists/UIRecycledContainer.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace Orvia
{

class UIScrollViewCell;

class UIScrollViewRecycledContainer : public UIRecycledContainer
{
    ENGINE_TYPE(UIScrollViewRecycledContainer, UIRecycledContainer, "Orvia.UIScrollViewRecycledContainer")

public:
    static UIScrollViewRecycledContainer* CreateFor(Engine::RectangleTransform* viewport);

    void RecycleCell(UIScrollViewCell* cell);
    // The first parked cell of exactly this identifier, shown again; null when there is none.
    UIScrollViewCell* DequeueCell(const std::string& ident);
    size_t GetRecycledCount() const { return m_RecycledCells.size(); }

private:
    std::vector<Engine::Ref<UIScrollViewCell>> m_RecycledCells;
};

} // namespace Orvia
