/*
 * Registers the component type; Graphic::Raycast applies its enabled state.
 */
#include "platform/engine/ui/GraphicHitTester.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(GraphicHitTester)

} // namespace Engine
