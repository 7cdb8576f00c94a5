#pragma once
// A texture drawn over the rectangle, with a UV rectangle (0,0,1,1 shows it all; other values
// crop or tile it).

#include "platform/engine/ui/MaskableGraphic.h"

namespace Engine
{

class RawImage : public MaskableGraphic
{
    ENGINE_TYPE(RawImage, MaskableGraphic, "RawImage")

public:
    Texture* GetTexture() const { return m_Texture.Get(); }
    void SetTexture(Texture* t);
    Rect GetUVRect() const { return m_UVRect; }
    void SetUVRect(Rect r);
    Texture* GetMainTexture() const override;
    void SetNativeSize() override;

    // Copies keep the run-time look (ObjectTemplate::InstantiateObject).
    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> m_Texture;
    Rect m_UVRect{0, 0, 1, 1};
};

} // namespace Engine
