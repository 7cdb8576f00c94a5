/*
 * Lends its own cell list to Park and Take, which do the work of hiding, showing and matching.
 */
#include "orvia/ui/lists/UITableViewRecycledContainer.h"

#include "orvia/ui/lists/UITableViewCell.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UITableViewRecycledContainer)

UITableViewRecycledContainer* UITableViewRecycledContainer::CreateFor(Engine::RectangleTransform* viewport)
{
    // The cast relies on Create making an object of the type passed to it.
    return static_cast<UITableViewRecycledContainer*>(Create(StaticType(), viewport));
}

void UITableViewRecycledContainer::RecycleCell(UITableViewCell* cell) { Park(m_RecycledCells, cell); }

UITableViewCell* UITableViewRecycledContainer::DequeueCell(const std::string& ident)
{
    return Take(m_RecycledCells, ident);
}

} // namespace Orvia
