#pragma once
// Snapping for a recycling adapter on the same object: once a released list has slowed below
// minSpeedToSnap, it glides over snapDuration seconds until the item nearest the snap point
// sits there (the item's point at itemPivot on the viewport's point at viewportPivot, both
// 0 at the start edge, 1 at the end edge), then raises onSnappingCompleted with that item.
// Stored fields "snapDuration", "minSpeedToSnap", "viewportPivot", "itemPivot".

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"

#include <cstdint>

namespace Recycler
{

class Snapper : public Engine::Component
{
    ENGINE_TYPE(Snapper, Engine::Component, "Recycler.Snapper")

public:
    Snapper() { SetReceivesFrameCalls(false); }

    // The item index (the row index in a grid) the snap ended on.
    Engine::Event<int32_t> onSnappingCompleted;

    float snapDuration = 0.3f;
    float minSpeedToSnap = 300.0f;
    float viewportPivot = 0.0f;
    float itemPivot = 0.0f;
};

} // namespace Recycler
