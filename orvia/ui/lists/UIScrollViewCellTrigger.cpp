/*
 * Links a clickable object to its cell and view and forwards a click only while both handles still
 * resolve, so a click on a cell without a view does nothing.
 */
#include "orvia/ui/lists/UIScrollViewCellTrigger.h"

#include "orvia/ui/lists/UIScrollView.h"
#include "orvia/ui/lists/UIScrollViewCell.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIScrollViewCellTrigger)

UIScrollViewCellTrigger::UIScrollViewCellTrigger() { SetReceivesFrameCalls(false); }

// The downcast holds because SetScrollView, the one writer of this private handle, accepts nothing
// but a UIScrollView.
UIScrollView* UIScrollViewCellTrigger::GetScrollView() const { return static_cast<UIScrollView*>(m_ScrollView.Get()); }
void UIScrollViewCellTrigger::SetScrollView(UIScrollView* view)
{
    m_ScrollView = static_cast<Engine::Component*>(view);
}

UIScrollViewCell* UIScrollViewCellTrigger::GetScrollViewCell() const
{
    return static_cast<UIScrollViewCell*>(m_ScrollViewCell.Get());
}
void UIScrollViewCellTrigger::SetScrollViewCell(UIScrollViewCell* cell)
{
    m_ScrollViewCell = static_cast<Engine::Component*>(cell);
}

void UIScrollViewCellTrigger::OnPointerClick(Engine::PointerEventData& e)
{
    UIScrollViewCell* cell = GetScrollViewCell();
    UIScrollView* view = GetScrollView();
    if (cell && view)
        view->OnCellClick(cell, GetSceneObject(), e);
}

} // namespace Orvia
