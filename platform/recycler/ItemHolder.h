#pragma once
// The object an adapter shows one item with. The adapter owns its holders for its whole life:
// a holder is made once (ListAdapter::CreateHolder), then placed, updated and recycled for
// other items many times. Owners derive their own holders to carry their cell components.

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

#include <cstdint>

namespace Recycler
{

class ItemHolder
{
public:
    explicit ItemHolder(Engine::SceneObject* root = nullptr) : root(root) {}
    virtual ~ItemHolder() = default;
    ItemHolder(const ItemHolder&) = delete;
    ItemHolder& operator=(const ItemHolder&) = delete;

    Engine::Ref<Engine::SceneObject> root;

    Engine::SceneObject* GetRoot() const { return root.Get(); }
    Engine::RectangleTransform* GetRect() const { return root ? root->GetRectangleTransform() : nullptr; }

    // The item shown, -1 while the holder waits in the pool.
    int32_t GetItemIndex() const { return m_ItemIndex; }
    virtual void SetItemIndex(int32_t index) { m_ItemIndex = index; }
    // Called once after the holder's object exists and is placed under the content.
    virtual void CollectViews() {}

    // The size along the scrolling axis the holder was last placed with.
    float GetSize() const { return m_Size; }

private:
    friend class ListAdapter;
    friend class GridAdapter;
    int32_t m_ItemIndex = -1;
    float m_Size = 0;
    // The place in the endless sequence of a looping list (the item index otherwise).
    int64_t m_Slot = -1;
};

} // namespace Recycler
