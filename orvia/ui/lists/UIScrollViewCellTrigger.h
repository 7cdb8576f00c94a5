#pragma once
// Passes clicks on a scroll-view cell to its scroll view. A cell is its own trigger.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/EventHandlers.h"

namespace Orvia
{

class UIScrollView;
class UIScrollViewCell;

class UIScrollViewCellTrigger : public Engine::Component,
                                public Engine::IPointerClickHandler,
                                public Engine::IPointerDownHandler
{
    ENGINE_TYPE(UIScrollViewCellTrigger, Engine::Component, "Orvia.UIScrollViewCellTrigger")

public:
    UIScrollViewCellTrigger();

    UIScrollView* GetScrollView() const;
    void SetScrollView(UIScrollView* view);
    UIScrollViewCell* GetScrollViewCell() const;
    void SetScrollViewCell(UIScrollViewCell* cell);

    void OnPointerClick(Engine::PointerEventData& e) override;
    // Presses do nothing; the handler keeps the press on the cell.
    void OnPointerDown(Engine::PointerEventData& e) override { (void)e; }

private:
    // Kept as component handles: the view's and the cell's headers include this one.
    Engine::Ref<Engine::Component> m_ScrollView;
    Engine::Ref<Engine::Component> m_ScrollViewCell;
};

} // namespace Orvia
