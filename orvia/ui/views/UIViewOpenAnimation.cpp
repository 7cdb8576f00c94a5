/*
 * Registers UIViewOpenAnimation as an engine type; its behaviour is inherited from
 * UIViewAnimation.
 */
#include "orvia/ui/views/UIViewOpenAnimation.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIViewOpenAnimation)

} // namespace Orvia
