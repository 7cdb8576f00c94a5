#pragma once
// A shader by name plus its values. The main texture is "_MainTex" and the colour "_Color"
// (white when unset). Materials are assets: Resources loads them from ".mat" text files
// (docs/engine.md, "Canvas and rendering").

#include "platform/engine/Asset.h"
#include "platform/engine/render/BlendMode.h"
#include "platform/engine/render/MaterialPropertyBlock.h"
#include "platform/engine/render/Shader.h"

#include <string>

namespace Engine
{

class Shader;
class Texture;

class Material : public Asset
{
    ENGINE_TYPE(Material, Asset, "Material")

public:
    Material() = default;
    explicit Material(Shader* shader) : m_Shader(shader) {}
    // A copy: same shader and values, a new object.
    static Material* CreateCopy(const Material& source);

    Shader* GetShader() const { return m_Shader.Get(); }
    void SetShader(Shader* shader) { m_Shader = shader; }
    // The shader's name, "" without one.
    std::string GetShaderName() const;

    Texture* GetMainTexture() const { return m_Properties.GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { m_Properties.SetTexture("_MainTex", texture); }
    Color GetColor() const { return m_Properties.GetColor("_Color"); }
    void SetColor(Color color) { m_Properties.SetColor("_Color", color); }

    void SetTexture(std::string_view name, Texture* t) { m_Properties.SetTexture(name, t); }
    Texture* GetTexture(std::string_view name) const { return m_Properties.GetTexture(name); }
    void SetColor(std::string_view name, Color c) { m_Properties.SetColor(name, c); }
    Color GetColor(std::string_view name) const { return m_Properties.GetColor(name); }
    void SetFloat(std::string_view name, float v) { m_Properties.SetFloat(name, v); }
    float GetFloat(std::string_view name) const { return m_Properties.GetFloat(name); }
    void SetVector(std::string_view name, Vector4 v) { m_Properties.SetVector(name, v); }
    Vector4 GetVector(std::string_view name) const { return m_Properties.GetVector(name); }
    bool HasProperty(std::string_view name) const
    {
        return m_Properties.HasTexture(name) || m_Properties.HasColor(name) || m_Properties.HasFloat(name);
    }
    const MaterialPropertyBlock& GetProperties() const { return m_Properties; }

    // How what it draws is combined with the frame (alpha blending by default).
    BlendMode GetBlendMode() const { return m_Blend; }
    void SetBlendMode(BlendMode mode) { m_Blend = mode; }

    int GetRenderQueue() const { return m_RenderQueue; }
    void SetRenderQueue(int queue) { m_RenderQueue = queue; }

    // The material of canvas graphics that set none ("UI/Default"); one shared object.
    static Material* GetDefaultUI();
    // The material of mesh renderers that set none ("Sprites/Default").
    static Material* GetDefaultSprite();

    // Parses a ".mat" text; null (error set) on a bad line or an unknown shader.
    static Material* Parse(std::string_view text, std::string& error);
    static void RegisterResourceLoader();

private:
    Ref<Shader> m_Shader;
    MaterialPropertyBlock m_Properties;
    int m_RenderQueue = 3000;
    BlendMode m_Blend = BlendMode::Alpha;
};

} // namespace Engine
