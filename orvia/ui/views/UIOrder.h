#pragma once
// Puts particle effects in front of (or behind) the interface: gives every particle renderer
// below its object, inactive ones included, the sorting order `_sortingOrder`. It refreshes at
// start, when the object's children change, and when sortingOrder or layer is written with a
// new value. The layer is kept for scripts but not applied. Particle renderers are the 2D
// emitters (Orvia.Particle2DSystem) and the mesh renderers of engine particle systems. Stored
// fields "_sortingOrder INT", "_layer INT". Script name "Orvia.UIOrder".

#include "platform/engine/Component.h"

#include <cstdint>

namespace Orvia
{

class UIOrder : public Engine::Component
{
    ENGINE_TYPE(UIOrder, Engine::Component, "Orvia.UIOrder")

public:
    UIOrder() { SetReceivesFrameCalls(false); }

    int32_t _sortingOrder = 0;
    int32_t _layer = 0;

    int32_t GetSortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int32_t order);
    int32_t GetLayer() const { return _layer; }
    void SetLayer(int32_t layer);

    void Refresh();
    // How many refreshes ran (tests and tools).
    int GetRefreshCount() const { return m_RefreshCount; }

protected:
    void Start() override { Refresh(); }
    void OnTransformChildrenChanged() override { Refresh(); }

private:
    int m_RefreshCount = 0;
};

} // namespace Orvia
