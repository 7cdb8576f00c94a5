#pragma once
// A grid of cells whose data is a sequence of categories, each a count of items. Each category
// with items starts on a new row, under a header row when a row template (CellGroupTemplate)
// is set, and its last row is completed with invisible filler cells. Cells report creation,
// update, recycling and clicks with (category, item index); header rows with (category, -1).
//
// The grid rebuilds lazily: mutations mark it dirty and the next frame rebuilds its cell
// models once (a new grid rebuilds in its first frame). Stored fields: those of the grid
// adapter, and "m_CellGroupTemplate @PATH", "m_InvalidCellsLayoutMode Auto|Show|Hide|Custom".

#include "orvia/ui/lists/UIGridViewParams.h"
#include "orvia/ui/lists/UIRecyclableGroupCell.h"
#include "orvia/ui/lists/UIRecyclerViewBase.h"
#include "platform/recycler/GridAdapter.h"

#include <cstdint>
#include <vector>

namespace Orvia
{

class UIGridView : public UIRecyclerViewBase<Recycler::GridAdapter>
{
    ENGINE_TYPE(UIGridView, Recycler::GridAdapter, "Orvia.UIGridView")

public:
    using OnGetCellIgnoreLayout =
        Engine::Delegate<bool(UIGridView* gridView, int32_t categoryIndex, int32_t dataIndex)>;

    enum class CellType
    {
        VALID = 0,
        FOR_ROW_COMPLETION = 1,
        IN_ROW_SEPARATING_CATEGORIES = 2,
    };
    struct CellModel
    {
        int32_t id = 0;
        int32_t category = 0;
        CellType type = CellType::VALID;
        bool operator==(const CellModel&) const = default;
    };

    UIGridView();

    OnScrollViewCellEvent onCellGroupUpdate;
    OnScrollViewCellClickEvent onCellGroupClick;
    OnScrollViewCellClickEvent onCellGroupLongClick;
    OnScrollViewCellRepeatClickEvent onCellGroupRepeatClick;
    OnGetCellIgnoreLayout onGetCellIgnoreLayout;

    UIGridViewParams& GetViewParams() { return m_ViewParams; }

    void AddCategory(int32_t itemCount);
    // Act only for an index below the category count; a negative index is an argument error.
    void InsertCategory(int32_t index, int32_t itemCount);
    void SetCategory(int32_t index, int32_t itemCount);
    void RemoveCategory(int32_t index);
    void Clear(bool keepPosition);

    UIRecyclableCell* GetCellByIndex(int32_t categoryIndex, int32_t dataIndex);
    // (-1, -1) when the cell shows no model.
    void GetIndexByCell(UIRecyclableCell* cell, int32_t& categoryIndex, int32_t& dataIndex) const;

    void JumpTo(int32_t categoryIndex, int32_t dataIndex, float normalizedOffsetFromViewportStart = 0,
                float normalizedPositionOfItemPivotToUse = 0);
    void ScrollTo(int32_t categoryIndex, int32_t dataIndex, float duration, Engine::Action onDone = nullptr,
                  float normalizedOffsetFromViewportStart = 0, float normalizedPositionOfItemPivotToUse = 0);

    int32_t GetCategoryCount() const { return int32_t(m_Categories.size()); }
    int32_t GetNumCellsPerGroup() { return GetCellsPerRow(); }
    const std::vector<int32_t>& GetCategories() const { return m_Categories; }
    const std::vector<CellModel>& GetData() const { return m_Data; }
    // The cell index of an item, by the formula of the model layout (no range check).
    int32_t GetCellIndex(int32_t categoryIndex, int32_t dataIndex);

    void OnCellClick(UIRecyclableCell* cell, Engine::SceneObject* go) override;
    void OnCellLongClick(UIRecyclableCell* cell, Engine::SceneObject* go, int32_t repeatCount) override;

protected:
    void RebuildData() override;
    int32_t ScrollTarget(int32_t categoryIndex, int32_t dataIndex) override;
    void JumpToTarget(int32_t index, float offset, float pivot) override;
    bool GlideToTarget(int32_t index, float duration, float offset, float pivot, Engine::Action onDone) override;
    void OnSnapped(int32_t rowIndex) override;
    void OnViewportResized() override;

    std::unique_ptr<Recycler::CellHolder> CreateCellHolder(int32_t cellIndex, Engine::Transform* row) override;
    void OnCellHolderCreated(Recycler::CellHolder& cell) override;
    void UpdateCellHolder(Recycler::CellHolder& cell) override;
    void BeforeRecycleCell(Recycler::CellHolder& cell, int32_t newCellIndex) override;
    std::unique_ptr<Recycler::RowHolder> CreateRowHolder(int32_t rowIndex) override;
    void OnRowHolderCreated(Recycler::RowHolder& row) override;
    void UpdateRowHolder(Recycler::RowHolder& row) override;

private:
    CellModel ModelAt(int32_t cellIndex) const;
    bool HasItem(int32_t categoryIndex, int32_t dataIndex) const;
    bool CheckIndex(int32_t index) const;
    static UIRecyclableCell* CellOf(Recycler::CellHolder& holder);

    UIGridViewParams m_ViewParams;
    std::vector<int32_t> m_Categories;
    std::vector<CellModel> m_Data;
    int32_t m_LastKnownNumberOfCellsPerGroup = 0;
};

} // namespace Orvia
