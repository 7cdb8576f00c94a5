#pragma once
// The pool of hidden table cells. Several tables may share one: cells are taken back by
// identifier, whichever table recycled them.

#include "orvia/ui/lists/UIRecycledContainer.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace Orvia
{

class UITableViewCell;

class UITableViewRecycledContainer : public UIRecycledContainer
{
    ENGINE_TYPE(UITableViewRecycledContainer, UIRecycledContainer, "Orvia.UITableViewRecycledContainer")

public:
    // A new pool under the table's viewport (see UIRecycledContainer::Create).
    static UITableViewRecycledContainer* CreateFor(Engine::RectangleTransform* viewport);

    // Parks the cell: no longer shown, under the pool, hidden.
    void RecycleCell(UITableViewCell* cell);
    // The first parked cell of exactly this identifier, shown again and out of the pool; null
    // when there is none.
    UITableViewCell* DequeueCell(const std::string& ident);
    // Parked cells, oldest first (destroyed ones are dropped as they are met).
    size_t GetRecycledCount() const { return m_RecycledCells.size(); }
    const std::vector<Engine::Ref<UITableViewCell>>& GetRecycledCells() const { return m_RecycledCells; }

private:
    std::vector<Engine::Ref<UITableViewCell>> m_RecycledCells;
};

} // namespace Orvia
