/*
 * Registers UIViewCloseAnimation as an engine type; its behaviour is inherited from
 * UIViewAnimation.
 */
#include "orvia/ui/views/UIViewCloseAnimation.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIViewCloseAnimation)

} // namespace Orvia
