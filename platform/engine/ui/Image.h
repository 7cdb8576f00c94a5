#pragma once
// A sprite drawn over the rectangle: simple (stretched, optionally keeping the sprite's
// aspect), sliced (nine-slice by the sprite's border; the centre optional), tiled (repeated
// at the sprite's size) or filled (a part of it shown by fillAmount: horizontally,
// vertically, or radially around a corner, an edge or the centre). Without a sprite it is a
// plain quad of its colour. Trimmed atlas padding is kept as empty space. A tiled image
// whose sprite has a border keeps its corners as sliced and repeats its edges along their
// length and its centre both ways, at the size they have in the sprite.

#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/MaskableGraphic.h"

namespace Engine
{

class Image : public MaskableGraphic, public ILayoutElement
{
    ENGINE_TYPE(Image, MaskableGraphic, "Image")

public:
    enum class Type
    {
        Simple,
        Sliced,
        Tiled,
        Filled,
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial90,
        Radial180,
        Radial360,
    };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0
    // bottom-left, 1 top-left, 2 top-right, 3 bottom-right; Radial180 and Radial360 0 bottom,
    // 1 left, 2 top, 3 right.

    Sprite* GetSprite() const { return m_Sprite.Get(); }
    void SetSprite(Sprite* sprite);
    Sprite* GetOverrideSprite() const { return m_OverrideSprite.Get(); }
    void SetOverrideSprite(Sprite* sprite);
    // The override sprite when set, else the sprite.
    Sprite* GetActiveSprite() const { return m_OverrideSprite ? m_OverrideSprite.Get() : m_Sprite.Get(); }
    Type GetImageType() const { return m_Type; }
    void SetImageType(Type t);
    bool GetPreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool v);
    bool GetFillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool v);
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod m);
    float GetFillAmount() const { return m_FillAmount; }
    // Clamped to 0..1 (NaN counts as 0).
    void SetFillAmount(float amount);
    bool GetFillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool v);
    int GetFillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin);
    float GetPixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float v);
    // Sprite pixels per canvas unit.
    float GetPixelsPerUnit() const;

    Texture* GetMainTexture() const override;
    void SetNativeSize() override;
    bool HasBorder() const;

    float GetPreferredWidth() const override;
    float GetPreferredHeight() const override;
    float GetMinWidth() const override { return 0; }
    float GetMinHeight() const override { return 0; }
    int GetLayoutPriority() const override { return 0; }

    // Copies keep the run-time look (ObjectTemplate::InstantiateObject).
    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Vector4 GetDrawingDimensions(bool preserveAspect) const;
    void GenerateSimple(VertexHelper& vh);
    // The nine-slice grid of the rectangle: edges, texture coordinates and the centre's size.
    struct SliceGrid
    {
        float xs[4], ys[4], us[4], vs[4];
        Vector2 centre;
    };
    SliceGrid ComputeSlices() const;
    // The nine cells; the middle row and column repeat at `tile` (0 along an axis: stretched).
    void DrawSlices(VertexHelper& vh, const SliceGrid& g, Vector2 tile);
    void GenerateSliced(VertexHelper& vh);
    void GenerateTiled(VertexHelper& vh);
    void GenerateFilled(VertexHelper& vh);
    void Changed(bool layout);

    Ref<Sprite> m_Sprite;
    Ref<Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    float m_PixelsPerUnitMultiplier = 1.0f;
    bool m_LoggedMissingTexture = false;
};

} // namespace Engine
