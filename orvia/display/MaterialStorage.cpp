/*
 * Registers the MaterialStorage component type; its behaviour is all inline.
 */
#include "orvia/display/MaterialStorage.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(MaterialStorage)

} // namespace Orvia
