#pragma once
// Shaders are known by name; the rasteriser has one fixed pipeline (texture x vertex colour x
// material colour, alpha-blended) and a shader only picks its variations. Built in:
//
//   "UI/Default"          canvas graphics (the default material's shader)
//   "UI/DefaultETC1"      the same for ETC1 textures whose alpha lives in a second texture
//                         ("_AlphaTex"; without one the main texture's alpha is used)
//   "UI/DefaultGray"      "UI/Default" drawn in greyscale
//   "UI/DefaultGrayETC1"  "UI/DefaultETC1" drawn in greyscale
//   "UI/Unlit/Text"       glyph textures: the texture gives alpha only (an Alpha8 font atlas)
//   "Sprites/Default"     mesh renderers' default
//   "Unlit/Transparent"   alias of the default pipeline for meshes
//
// Games may register more names (Register); those draw with the default pipeline.

#include "platform/engine/Asset.h"

#include <string>
#include <string_view>

namespace Engine
{

class Shader : public Asset
{
    ENGINE_TYPE(Shader, Asset, "Shader")

public:
    static constexpr const char* UIDefault = "UI/Default";
    static constexpr const char* UIDefaultETC1 = "UI/DefaultETC1";
    static constexpr const char* UIDefaultGray = "UI/DefaultGray";
    static constexpr const char* UIDefaultGrayETC1 = "UI/DefaultGrayETC1";
    static constexpr const char* UIText = "UI/Unlit/Text";
    static constexpr const char* SpritesDefault = "Sprites/Default";

    Shader() = default;

    // The shader of that name, or null when none is known.
    static Shader* Find(std::string_view name);
    // Adds (or returns the existing) shader of that name.
    static Shader* Register(std::string_view name, bool grayscale = false);

    bool IsGrayscale() const { return m_Grayscale; }
    // Uses "_AlphaTex" for alpha when the material has one.
    bool UsesAlphaTexture() const { return m_AlphaTexture; }
    // The texture carries coverage only: colour comes from vertices and the material.
    bool IsAlphaOnlyTexture() const { return m_AlphaOnly; }

private:
    bool m_Grayscale = false;
    bool m_AlphaTexture = false;
    bool m_AlphaOnly = false;
};

} // namespace Engine
