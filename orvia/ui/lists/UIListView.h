#pragma once
// A vertical or horizontal list of dataCount items. Each item may name which of several cell
// templates it uses (by identifier); changeless templates have a fixed size, the others are
// measured from their content whenever they are filled. Cells report creation, update,
// recycling and clicks with (0, item index).
//
// The list rebuilds lazily: mutations mark it dirty and the next frame resets the adapter once
// (a new list waits for its first mutation). Stored fields: those of the adapter, and
// "cellTemplates @PATH ..." (templates whose roots carry a UIRecyclableCell).

#include "orvia/ui/lists/UIListViewParams.h"
#include "orvia/ui/lists/UIRecyclerViewBase.h"
#include "platform/recycler/ListAdapter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvia
{

class UIListView : public UIRecyclerViewBase<Recycler::ListAdapter>
{
    ENGINE_TYPE(UIListView, Recycler::ListAdapter, "Orvia.UIListView")

public:
    UIListViewParams& GetViewParams() { return m_ViewParams; }

    void AddOne() { AddRange(1); }
    void AddOne(const std::string& ident) { AddRange(1, ident); }
    void AddRange(int32_t count);
    void AddRange(int32_t count, const std::string& ident);
    void InsertOne(int32_t index) { InsertRange(index, 1); }
    void InsertOne(int32_t index, const std::string& ident) { InsertRange(index, 1, ident); }
    void InsertRange(int32_t index, int32_t count);
    void InsertRange(int32_t index, int32_t count, const std::string& ident);
    void RemoveOne(int32_t index) { RemoveRange(index, 1); }
    void RemoveRange(int32_t index, int32_t count);
    void Clear(bool keepPosition);

    UIRecyclableCell* GetCellByIndex(int32_t index) const;
    int32_t GetIndexByCell(UIRecyclableCell* cell) const { return cell ? cell->GetItemIndex() : -1; }

    void JumpTo(int32_t dataIndex, float normalizedOffsetFromViewportStart = 0,
                float normalizedPositionOfItemPivotToUse = 0);
    void ScrollTo(int32_t dataIndex, float duration, Engine::Action onDone = nullptr,
                  float normalizedOffsetFromViewportStart = 0, float normalizedPositionOfItemPivotToUse = 0);

    // The count of the last rebuild.
    int32_t GetDataCount() const { return GetItemCount(); }
    // The count the next rebuild takes.
    int32_t GetPendingItemCount() const { return m_ItemCount; }
    const std::vector<std::string>* GetDataIdents() const { return m_DataIdents.get(); }

    void OnCellClick(UIRecyclableCell* cell, Engine::SceneObject* go) override;
    void OnCellLongClick(UIRecyclableCell* cell, Engine::SceneObject* go, int32_t repeatCount) override;

protected:
    void RebuildData() override;
    int32_t ScrollTarget(int32_t categoryIndex, int32_t dataIndex) override;
    void JumpToTarget(int32_t index, float offset, float pivot) override;
    bool GlideToTarget(int32_t index, float duration, float offset, float pivot, Engine::Action onDone) override;
    void OnSnapped(int32_t itemIndex) override;
    void OnInitialized() override;

    std::unique_ptr<Recycler::ItemHolder> CreateHolder(int32_t index) override;
    void OnHolderCreated(Recycler::ItemHolder& holder) override;
    void UpdateHolder(Recycler::ItemHolder& holder) override;
    void BeforeRecycle(Recycler::ItemHolder& holder, int32_t newIndex) override;
    bool CanRecycle(const Recycler::ItemHolder& holder, int32_t index) const override;
    void CollectItemSizes(int32_t count, std::vector<float>& sizes) override;
    float GetSecondPassSize(Recycler::ItemHolder& holder) override;

private:
    UIRecyclableCell* TemplateFor(int32_t index) const;
    const std::string* IdentOf(int32_t index) const;
    static UIRecyclableCell* CellOf(const Recycler::ItemHolder& holder);

    UIListViewParams m_ViewParams;
    int32_t m_ItemCount = 0;
    std::unique_ptr<std::vector<std::string>> m_DataIdents;
};

} // namespace Orvia
