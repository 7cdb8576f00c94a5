/*
 * Forwards pointer events in two hops, from the trigger to its cell and from the cell to its
 * table, and drops them when either is null. The table is looked up anew for each event.
 */
#include "orvia/ui/lists/UITableViewCellTrigger.h"

#include "orvia/ui/lists/UITableView.h"
#include "orvia/ui/lists/UITableViewCell.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UITableViewCellTrigger)

UITableViewCellTrigger::UITableViewCellTrigger() { SetReceivesFrameCalls(false); }

void UITableViewCellTrigger::SetTableViewCell(UITableViewCell* cell) { m_TableViewCell = cell; }

void UITableViewCellTrigger::OnPointerClick(Engine::PointerEventData& e)
{
    UITableViewCell* cell = m_TableViewCell.Get();
    UITableView* table = cell ? cell->GetTableView() : nullptr;
    // The object passed is the trigger's own, which for a control differs from the cell's.
    if (table)
        table->OnCellTriggerClick(cell, GetSceneObject(), e);
}

void UITableViewCellTrigger::OnPointerDown(Engine::PointerEventData& e)
{
    (void)e;
    UITableViewCell* cell = m_TableViewCell.Get();
    UITableView* table = cell ? cell->GetTableView() : nullptr;
    if (table)
        table->OnCellTriggerDown(cell, GetSceneObject());
}

// The release names no cell, so the table can't learn from this call which one was let go.
void UITableViewCellTrigger::OnPointerUp(Engine::PointerEventData& e)
{
    (void)e;
    UITableViewCell* cell = m_TableViewCell.Get();
    UITableView* table = cell ? cell->GetTableView() : nullptr;
    if (table)
        table->OnCellTriggerUp();
}

} // namespace Orvia
