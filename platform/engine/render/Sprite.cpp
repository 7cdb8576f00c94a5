/*
 * Builds sprites over a texture and turns their pixel rectangle into texture coordinates. Create
 * settles the rectangle first, because the stored pivot derives from its final size. The UV
 * methods divide by the texture's size at the time of the call.
 */
#include "platform/engine/render/Sprite.h"

#include "platform/engine/Log.h"
#include "platform/engine/render/Texture.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Sprite)

Sprite* Sprite::Create(Texture* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border, Vector4 padding)
{
    Sprite* s = Object::Create<Sprite>();
    s->m_Texture = texture;
    if (texture)
    {
        float w = float(texture->GetWidth()), h = float(texture->GetHeight());
        Rect clamped = Rect::MinMax(MathUtil::Clamp(rect.XMin(), 0.0f, w), MathUtil::Clamp(rect.YMin(), 0.0f, h),
                                    MathUtil::Clamp(rect.XMax(), 0.0f, w), MathUtil::Clamp(rect.YMax(), 0.0f, h));
        if (!(clamped == rect))
            Log::Warning("Sprite: rectangle outside its texture, clamped");
        rect = clamped;
    }
    s->m_Rect = rect;
    // Uses the clamped size: a rectangle from 50 to 80 on a texture 64 wide becomes 14 wide, so a
    // pivot of 0.5 is stored as 7 pixels.
    s->m_Pivot = Vector2::Scale(pivot, rect.Size());
    // Written with >= so that NaN also becomes 0.001.
    s->m_PixelsPerUnit = pixelsPerUnit >= 0.001f ? pixelsPerUnit : 0.001f;
    s->m_Border = border;
    s->m_Padding = padding;
    return s;
}

void Sprite::DestroyNow()
{
    // Atlas sprites share one texture, so it is destroyed only by a sprite marked as its owner.
    if (m_OwnsTexture)
        Object::DestroyImmediate(m_Texture.Get());
    m_Texture.Reset();
}

Vector4 Sprite::GetOuterUV() const
{
    Texture* t = GetTexture();
    if (!t)
        return {0, 0, 1, 1};
    float w = float(t->GetWidth()), h = float(t->GetHeight());
    return {m_Rect.XMin() / w, m_Rect.YMin() / h, m_Rect.XMax() / w, m_Rect.YMax() / h};
}

Vector4 Sprite::GetInnerUV() const
{
    Texture* t = GetTexture();
    if (!t)
        return {0, 0, 1, 1};
    float w = float(t->GetWidth()), h = float(t->GetHeight());
    return {(m_Rect.XMin() + m_Border.x) / w, (m_Rect.YMin() + m_Border.y) / h, (m_Rect.XMax() - m_Border.z) / w,
            (m_Rect.YMax() - m_Border.w) / h};
}

} // namespace Engine
