#include "orvia/sdk/OrviaSDKUtil.h"

namespace Orvia::External
{

std::string OrviaSDKUtil::GetObbPath() { return std::string(); }

} // namespace Orvia::External
