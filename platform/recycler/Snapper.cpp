/*
 * Registers the snapper type and, during static initialisation, its four number fields; each
 * accessor returns a reference, so a parsed value lands directly in the component's member.
 */
#include "platform/recycler/Snapper.h"

#include "platform/recycler/RecyclerFields.h"

namespace Recycler
{

ENGINE_REGISTER_TYPE(Snapper)

namespace
{

using namespace Fields;

const bool s_Fields = [] {
    FloatField<Snapper>("snapDuration", [](Snapper& s) -> float& { return s.snapDuration; });
    FloatField<Snapper>("minSpeedToSnap", [](Snapper& s) -> float& { return s.minSpeedToSnap; });
    FloatField<Snapper>("viewportPivot", [](Snapper& s) -> float& { return s.viewportPivot; });
    FloatField<Snapper>("itemPivot", [](Snapper& s) -> float& { return s.itemPivot; });
    return true;
}();

} // namespace

} // namespace Recycler
