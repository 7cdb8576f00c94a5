#pragma once
// A graphic that draws nothing but takes hits over its whole rectangle: the click catcher of
// view layers and blockers. Script name "Orvia.UIRect".

#include "platform/engine/ui/MaskableGraphic.h"

namespace Orvia
{

class UIRect : public Engine::MaskableGraphic
{
    ENGINE_TYPE(UIRect, Engine::MaskableGraphic, "Orvia.UIRect")

public:
    UIRect() { m_RaycastTarget = true; }

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override { vh.Clear(); }
};

} // namespace Orvia
