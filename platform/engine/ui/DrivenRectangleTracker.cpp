/*
 * Keeps each tracker's records and a shared list of the trackers that hold some, which GetDriven
 * scans to combine the bits recorded for a rectangle.
 */
#include "platform/engine/ui/DrivenRectangleTracker.h"

#include "platform/engine/RectangleTransform.h"

#include <algorithm>

namespace Engine
{

namespace
{
std::vector<DrivenRectangleTracker*>& Live()
{
    static std::vector<DrivenRectangleTracker*> s_Live;
    return s_Live;
}
} // namespace

void DrivenRectangleTracker::Add(Object* driver, RectangleTransform* rect, DrivenProperties properties)
{
    if (!rect)
        return;
    // Listed on the first record only, so a tracker appears once however many records it adds.
    if (m_Records.empty())
        Live().push_back(this);
    m_Records.push_back({Ref<Object>(driver), Ref<RectangleTransform>(rect), properties});
}

void DrivenRectangleTracker::Clear()
{
    if (!m_Records.empty())
        std::erase(Live(), this);
    m_Records.clear();
}

DrivenProperties DrivenRectangleTracker::GetDriven(const RectangleTransform* rect)
{
    // Records whose driver is gone are ignored. SizeDeltaX (128) and SizeDeltaY (256) from two
    // records combine to 384.
    uint32_t bits = 0;
    for (DrivenRectangleTracker* t : Live())
        for (const Record& r : t->m_Records)
            if (r.rect.Get() == rect && r.driver)
                bits |= uint32_t(r.properties);
    return DrivenProperties(bits);
}

} // namespace Engine
