// Script name "Orvia.Assets". Type arguments are class tables (Engine.TextAsset); LoadBytes
// gives a Lua string (nil for nothing).

#include "orvia/assets/Assets.h"
#include "platform/engine/TextAsset.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{
}
} // namespace Orvia
