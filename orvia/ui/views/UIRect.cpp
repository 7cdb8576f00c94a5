#include "orvia/ui/views/UIRect.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIRect)

} // namespace Orvia
