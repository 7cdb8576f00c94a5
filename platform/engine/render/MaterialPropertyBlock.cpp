/*
 * Keeps named shader values in four separate stores, one each for textures, colours, floats and
 * vectors. Setters go through Put and lookups through Find, where a null result means the name has
 * no entry. Because the stores are separate, one name can hold a colour and a float at once.
 */
#include "platform/engine/render/MaterialPropertyBlock.h"

#include "platform/engine/render/Texture.h"

namespace Engine
{

void MaterialPropertyBlock::SetTexture(std::string_view name, Texture* texture)
{
    Put(m_Textures, name, Ref<Texture>(texture));
}
Texture* MaterialPropertyBlock::GetTexture(std::string_view name) const
{
    const Ref<Texture>* t = Find(m_Textures, name);
    // Null comes back both for a missing name and for an entry whose reference is empty.
    return t ? t->Get() : nullptr;
}
bool MaterialPropertyBlock::HasTexture(std::string_view name) const { return Find(m_Textures, name) != nullptr; }
void MaterialPropertyBlock::SetColor(std::string_view name, Color color) { Put(m_Colors, name, color); }
Color MaterialPropertyBlock::GetColor(std::string_view name, Color fallback) const
{
    const Color* c = Find(m_Colors, name);
    // The fallback is used only when there is no entry; a stored value equal to zero is still
    // returned.
    return c ? *c : fallback;
}
bool MaterialPropertyBlock::HasColor(std::string_view name) const { return Find(m_Colors, name) != nullptr; }
void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { Put(m_Floats, name, value); }
float MaterialPropertyBlock::GetFloat(std::string_view name, float fallback) const
{
    const float* f = Find(m_Floats, name);
    return f ? *f : fallback;
}
bool MaterialPropertyBlock::HasFloat(std::string_view name) const { return Find(m_Floats, name) != nullptr; }
void MaterialPropertyBlock::SetVector(std::string_view name, Vector4 value) { Put(m_Vectors, name, value); }
Vector4 MaterialPropertyBlock::GetVector(std::string_view name, Vector4 fallback) const
{
    const Vector4* v = Find(m_Vectors, name);
    return v ? *v : fallback;
}
void MaterialPropertyBlock::Clear()
{
    m_Textures.clear();
    m_Colors.clear();
    m_Floats.clear();
    m_Vectors.clear();
}

} // namespace Engine
