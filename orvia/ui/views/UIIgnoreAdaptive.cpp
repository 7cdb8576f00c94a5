/*
 * Registers the marker component's type with the engine; it adds no behaviour.
 */
#include "orvia/ui/views/UIIgnoreAdaptive.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIIgnoreAdaptive)

} // namespace Orvia
