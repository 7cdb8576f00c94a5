#pragma once
// The pool object of a recycled-cell list: an inactive child of the list's viewport that holds
// the cells no item shows. Recycling a cell clears every table view and scroll view inside it
// (their positions kept), moves it under the pool and hides it; taking it back shows it again.
// Hiding either deactivates the cell (SetActive) or leaves it active on the invisible render
// layer (SetLayer), which spares the cost of waking and sleeping its components. Stored fields
// "m_InvisibleMode SetActive|SetLayer", "m_InvisibleLayer N", "m_VisibleLayer N".

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Engine
{
class RectangleTransform;
}

namespace Orvia
{

class UIRecycledContainer : public Engine::Component
{
    ENGINE_TYPE(UIRecycledContainer, Engine::Component, "Orvia.UIRecycledContainer")

public:
    enum class InvisibleMode
    {
        SetActive = 0,
        SetLayer = 1,
    };

    UIRecycledContainer();

    InvisibleMode GetInvisibleMode() const { return m_InvisibleMode; }
    void SetInvisibleMode(InvisibleMode mode) { m_InvisibleMode = mode; }
    int GetInvisibleLayer() const { return m_InvisibleLayer; }
    void SetInvisibleLayer(int layer) { m_InvisibleLayer = layer; }
    int GetVisibleLayer() const { return m_VisibleLayer; }
    void SetVisibleLayer(int layer) { m_VisibleLayer = layer; }

    // Shows or hides a cell the way the mode says.
    void SetVisible(Engine::SceneObject* cell, bool visible);

    void CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject) override;

protected:
    void Awake() override;

    // A new pool of `type` for a list: "RecycledContainer", stretched over the viewport, pivot
    // top left, inactive. Null when the viewport is missing.
    static UIRecycledContainer* Create(const Engine::Type& type, Engine::RectangleTransform* viewport);

    // The common part of recycling: nested lists cleared, the cell under the pool, hidden.
    void RecycleObject(Engine::SceneObject* cell);

    // Parks a cell of a derived pool's kind (once, however often it is recycled).
    template <class Cell> void Park(std::vector<Engine::Ref<Cell>>& cells, Cell* cell)
    {
        if (!cell)
            return;
        if (std::find(cells.begin(), cells.end(), Engine::Ref<Cell>(cell)) == cells.end())
            cells.emplace_back(cell);
        cell->active = false;
        RecycleObject(cell->GetSceneObject());
    }
    // The first parked cell of exactly `ident`, out of the pool and shown; destroyed cells met
    // on the way are dropped.
    template <class Cell> Cell* Take(std::vector<Engine::Ref<Cell>>& cells, const std::string& ident)
    {
        for (auto it = cells.begin(); it != cells.end();)
        {
            Cell* cell = it->Get();
            if (!cell || cell->IsDestroyRequested())
            {
                it = cells.erase(it);
                continue;
            }
            if (cell->identifier == ident)
            {
                cells.erase(it);
                SetVisible(cell->GetSceneObject(), true);
                return cell;
            }
            ++it;
        }
        return nullptr;
    }

private:
    InvisibleMode m_InvisibleMode = InvisibleMode::SetActive;
    int m_InvisibleLayer = 0;
    int m_VisibleLayer = 0;
};

} // namespace Orvia
