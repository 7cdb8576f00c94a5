#pragma once
// A graphic that stencil masks above it clip (all concrete graphics are maskable). Rectangle
// clips apply to every graphic below them.

#include "platform/engine/ui/Graphic.h"

namespace Engine
{

class MaskableGraphic : public Graphic
{
    ENGINE_TYPE(MaskableGraphic, Graphic, "MaskableGraphic")

public:
    bool GetMaskable() const { return m_Maskable; }
    void SetMaskable(bool v)
    {
        m_Maskable = v;
        SetMaterialDirty();
    }
    bool IsMaskable() const override { return m_Maskable; }

private:
    bool m_Maskable = true;
};

} // namespace Engine
