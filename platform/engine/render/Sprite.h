#pragma once
// A region of a texture drawn as an image: its rectangle in texture pixels, a pivot, pixels
// per unit, a nine-slice border and the transparent padding an atlas packer trimmed away.
// Sprites of an atlas all point at the atlas texture with their own rectangles.

#include "platform/engine/Asset.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/Texture.h"

namespace Engine
{

class Texture;

class Sprite : public Asset
{
    ENGINE_TYPE(Sprite, Asset, "Sprite")

public:
    Sprite() = default;
    // pivot in fractions of the rectangle; border and padding as (left, bottom, right, top) in
    // pixels. A rectangle outside the texture is clamped to it (logged); pixels per unit below
    // 0.001 become 0.001.
    static Sprite* Create(Texture* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                          Vector4 border = {}, Vector4 padding = {});

    Texture* GetTexture() const { return m_Texture.Get(); }
    Rect GetRect() const { return m_Rect; }
    // In pixels from the rectangle's bottom-left corner.
    Vector2 GetPivot() const { return m_Pivot; }
    float GetPixelsPerUnit() const { return m_PixelsPerUnit; }
    Vector4 GetBorder() const { return m_Border; }
    void SetBorder(Vector4 border) { m_Border = border; }
    Vector4 GetPadding() const { return m_Padding; }
    // The whole size including trimmed padding, in pixels.
    Vector2 GetFullSize() const
    {
        return {m_Rect.width + m_Padding.x + m_Padding.z, m_Rect.height + m_Padding.y + m_Padding.w};
    }
    // Texture coordinates (uMin, vMin, uMax, vMax) of the rectangle, and of its inside the border.
    Vector4 GetOuterUV() const;
    Vector4 GetInnerUV() const;
    // A sprite made over a texture of its own (a picture loaded as a sprite) takes the texture
    // with it when it is destroyed.
    void SetOwnsTexture(bool owns) { m_OwnsTexture = owns; }

protected:
    void DestroyNow() override;

private:
    Ref<Texture> m_Texture;
    Rect m_Rect;
    Vector2 m_Pivot;
    float m_PixelsPerUnit = 100.0f;
    Vector4 m_Border;
    Vector4 m_Padding;
    bool m_OwnsTexture = false;
};

} // namespace Engine
