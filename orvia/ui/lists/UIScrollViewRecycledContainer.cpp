/*
 * Keeps hidden list cells for reuse by handing its own vector to the inherited Park and Take.
 */
#include "orvia/ui/lists/UIScrollViewRecycledContainer.h"

#include "orvia/ui/lists/UIScrollViewCell.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIScrollViewRecycledContainer)

UIScrollViewRecycledContainer* UIScrollViewRecycledContainer::CreateFor(Engine::RectangleTransform* viewport)
{
    // The downcast holds because Create is given this class's own type.
    return static_cast<UIScrollViewRecycledContainer*>(Create(StaticType(), viewport));
}

void UIScrollViewRecycledContainer::RecycleCell(UIScrollViewCell* cell) { Park(m_RecycledCells, cell); }

UIScrollViewCell* UIScrollViewRecycledContainer::DequeueCell(const std::string& ident)
{
    return Take(m_RecycledCells, ident);
}

} // namespace Orvia
