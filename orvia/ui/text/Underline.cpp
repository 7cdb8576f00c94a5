#include "orvia/ui/text/Underline.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(Underline)

} // namespace Orvia
