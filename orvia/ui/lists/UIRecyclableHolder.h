#pragma once
// The views' holders: an adapter holder with the cell component of its root, which follows the
// holder's item index (a cell index in a grid cell, a row index in a grid row, an item index in
// a list). Collecting the views takes the component and gives it the current index.

#include "orvia/ui/lists/UIRecyclableCell.h"
#include "orvia/ui/lists/UIRecyclableGroupCell.h"
#include "platform/recycler/CellHolder.h"
#include "platform/recycler/ItemHolder.h"
#include "platform/recycler/RowHolder.h"

namespace Orvia
{

template <class Base, class Cell> class UIRecyclableHolder : public Base
{
public:
    using Base::Base;

    Engine::Ref<Cell> cell;

    void SetItemIndex(int32_t index) override
    {
        Base::SetItemIndex(index);
        if (Cell* c = cell.Get())
            c->SetItemIndex(index);
    }
    void CollectViews() override
    {
        cell = this->GetRoot() ? this->GetRoot()->template GetComponent<Cell>() : nullptr;
        if (Cell* c = cell.Get())
            c->SetItemIndex(this->GetItemIndex());
    }
};

using UIGridViewItemHolder = UIRecyclableHolder<Recycler::CellHolder, UIRecyclableCell>;
using UIGridViewItemGroupHolder = UIRecyclableHolder<Recycler::RowHolder, UIRecyclableGroupCell>;
using UIListViewItemHolder = UIRecyclableHolder<Recycler::ItemHolder, UIRecyclableCell>;

} // namespace Orvia
