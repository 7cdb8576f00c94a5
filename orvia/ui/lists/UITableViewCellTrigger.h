#pragma once
// Passes pointer presses, releases and clicks on a table cell, or on a control inside it, to
// the cell's table. Cells put one on every control they hold; a cell is its own trigger.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/EventHandlers.h"

namespace Orvia
{

class UITableViewCell;

class UITableViewCellTrigger : public Engine::Component,
                               public Engine::IPointerClickHandler,
                               public Engine::IPointerDownHandler,
                               public Engine::IPointerUpHandler
{
    ENGINE_TYPE(UITableViewCellTrigger, Engine::Component, "Orvia.UITableViewCellTrigger")

public:
    UITableViewCellTrigger();

    UITableViewCell* GetTableViewCell() const { return m_TableViewCell.Get(); }
    void SetTableViewCell(UITableViewCell* cell);

    void OnPointerClick(Engine::PointerEventData& e) override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

private:
    Engine::Ref<UITableViewCell> m_TableViewCell;
};

} // namespace Orvia
