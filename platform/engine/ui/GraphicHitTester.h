#pragma once
// The hit-test component of a canvas: the graphics at and below its object take pointer hits
// only while it is enabled. An object without one is hit as before, so a canvas needs none to
// receive input; switching one off is how a screen stops taking clicks without hiding it.

#include "platform/engine/Component.h"

namespace Engine
{

class GraphicHitTester : public Component
{
    ENGINE_TYPE(GraphicHitTester, Component, "GraphicHitTester")

public:
    GraphicHitTester() { SetReceivesFrameCalls(false); }
};

} // namespace Engine
