#include "platform/recycler/Snapper.h"

namespace Recycler
{

ENGINE_REGISTER_TYPE(Snapper)

} // namespace Recycler
