#pragma once
// A page of a scroll view, made from the cell template chosen by `identifier`; its own click
// trigger. Stored field "identifier NAME".

#include "orvia/ui/lists/UIScrollViewCellTrigger.h"

#include <string>

namespace Orvia
{

class UIScrollViewCell : public UIScrollViewCellTrigger
{
    ENGINE_TYPE(UIScrollViewCell, UIScrollViewCellTrigger, "Orvia.UIScrollViewCell")

public:
    std::string identifier;
    // The item shown and the page it sits on (they differ in a looping view); -1 for none.
    int dataIndex = -1;
    int cellIndex = -1;
    // Shown by a view (false while pooled).
    bool active = false;

    void CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject) override;

protected:
    void Awake() override { SetScrollViewCell(this); }
};

} // namespace Orvia
