#pragma once
// Records which rectangle properties a layout component drives, so that tools and tests can
// tell a driven value from an authored one. Clear drops the records of this tracker.

#include "platform/engine/Ref.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Object;
class RectangleTransform;

enum class DrivenProperties : uint32_t
{
    None = 0,
    AnchoredPositionX = 1 << 1,
    AnchoredPositionY = 1 << 2,
    AnchorMinX = 1 << 3,
    AnchorMinY = 1 << 4,
    AnchorMaxX = 1 << 5,
    AnchorMaxY = 1 << 6,
    SizeDeltaX = 1 << 7,
    SizeDeltaY = 1 << 8,
    PivotX = 1 << 9,
    PivotY = 1 << 10,
    Rotation = 1 << 11,
    Scale = 1 << 12,
    AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
    Anchors = AnchorMinX | AnchorMinY | AnchorMaxX | AnchorMaxY,
    SizeDelta = SizeDeltaX | SizeDeltaY,
    Pivot = PivotX | PivotY,
};

inline DrivenProperties operator|(DrivenProperties a, DrivenProperties b)
{
    return DrivenProperties(uint32_t(a) | uint32_t(b));
}
inline bool HasAny(DrivenProperties a, DrivenProperties b) { return (uint32_t(a) & uint32_t(b)) != 0; }

class DrivenRectangleTracker
{
public:
    DrivenRectangleTracker() = default;
    DrivenRectangleTracker(const DrivenRectangleTracker&) = delete;
    DrivenRectangleTracker& operator=(const DrivenRectangleTracker&) = delete;
    ~DrivenRectangleTracker() { Clear(); }

    void Add(Object* driver, RectangleTransform* rect, DrivenProperties properties);
    void Clear();
    int Count() const { return int(m_Records.size()); }

    // What the live trackers drive on this rectangle (None when nothing).
    static DrivenProperties GetDriven(const RectangleTransform* rect);

private:
    struct Record
    {
        Ref<Object> driver;
        Ref<RectangleTransform> rect;
        DrivenProperties properties;
    };
    std::vector<Record> m_Records;
};

} // namespace Engine
