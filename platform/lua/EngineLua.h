#pragma once
// The engine classes scripts see, under the namespace "Engine": vectors and colours (copied
// values), objects, scene objects, components, transforms and rectangle transforms (engine
// objects held by weak handle), and input. Transforms, rectangle transforms and input carry
// the number-only functions (GetPosition, SetLocalScale, GetAnchoredPosition,
// GetTouchPosition, ...) that read and write vectors without making vector objects.
// LuaServer registers them first by default.

namespace LuaBind
{

class LuaRegistrar;

void RegisterEngineClasses(LuaRegistrar& r);

} // namespace LuaBind
