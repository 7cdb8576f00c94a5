#pragma once
// Text drawn in the scene (not on a canvas) as a plain mesh with a material it shares with
// other texts and sprites. The mesh marks its vertices as text with (1, 0) in the second
// texture coordinate and hands the material the font's glyph texture as "_FontTex"; a shader
// that draws (1, 0) vertices from "_FontTex" and (0, 1) vertices from the main texture, tinted
// by the vertex colour, draws CombinedTextMesh and CombinedSpriteRenderer in one material. All
// vertices take `color` (colours of rich-text tags are not used).
//
// Setters only mark the mesh dirty when the value changes; the mesh is rebuilt once in the
// next frame update. `size` is the layout box in pixels (width 0: no wrapping, height 0: no
// truncation); positions are pixels divided by pixelsPerUnit (never below 0.001). `anchor`
// names the point of the text block that sits at the object's origin, `alignment` how lines
// align inside it. When a font's glyph texture is rebuilt, the text meshes of that font rebuild.
// A mesh slot and a mesh renderer are added to the object when missing.
//
// Stored fields m_Text, m_AlignByGeometry, m_Alignment, m_Anchor, m_Font, m_FontSize,
// m_FontStyle, m_LineSpacing, m_RichText, m_Color, m_Material, m_PixelsPerUnit, m_Size.
// Script name "Orvia.CombinedTextMesh".

#include "orvia/core/IResettable.h"
#include "orvia/ui/text/CombinedMeshTarget.h"

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/TextAlignment.h"
#include "platform/engine/ui/TextGenerator.h"

#include <map>
#include <set>
#include <string>

namespace Orvia
{

class CombinedTextMesh : public Engine::Component, public IResettable
{
    ENGINE_TYPE(CombinedTextMesh, Engine::Component, "Orvia.CombinedTextMesh")

public:
    static constexpr float kMinPixelsPerUnit = 0.001f;
    static constexpr const char* kFontTexture = "_FontTex";

    CombinedTextMesh() = default;
    ~CombinedTextMesh() override;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    bool GetAlignByGeometry() const { return m_AlignByGeometry; }
    void SetAlignByGeometry(bool v);
    Engine::TextAlignment GetAlignment() const { return m_Alignment; }
    void SetAlignment(Engine::TextAlignment v);
    Engine::TextAlignment GetAnchor() const { return m_Anchor; }
    void SetAnchor(Engine::TextAlignment v);
    Engine::Font* GetFont() const { return m_Font.Get(); }
    void SetFont(Engine::Font* font);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    Engine::FontStyle GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(Engine::FontStyle v);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float v);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool v);
    Engine::Color GetColor() const { return m_Color; }
    void SetColor(Engine::Color v);
    Engine::Material* GetMaterial() const { return m_Material.Get(); }
    void SetMaterial(Engine::Material* material);
    float GetPixelsPerUnit() const { return m_PixelsPerUnit; }
    void SetPixelsPerUnit(float v);
    Engine::Vector2 GetSize() const { return m_Size; }
    void SetSize(Engine::Vector2 v);

    // World units; the width wrapped at size.x (when set) without a height limit.
    float GetPreferredWidth();
    float GetPreferredHeight();

    // The mesh drawn (made on the first rebuild).
    Engine::Mesh* GetMesh() const { return m_Target.GetMesh(); }
    bool IsMeshDirty() const { return m_MeshDirty; }
    // Rebuilds now when dirty (the frame update does this).
    void RebuildIfDirty();
    // The layout settings for a box of `extents` pixels.
    Engine::TextGenerationSettings GetGenerationSettings(Engine::Vector2 extents) const;

    // Pooled texts keep their settings.
    void Reset() override {}

    static size_t TrackedCount(Engine::Font* font);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void MarkDirty() { m_MeshDirty = m_SizeDirty = true; }
    void UpdateMesh();
    void CalculatePreferredSize(bool invalidate);
    static Engine::TextGenerator& Generator();
    static void Track(CombinedTextMesh* mesh);
    static void Untrack(CombinedTextMesh* mesh, Engine::Font* font);
    static void OnFontTextureRebuilt(Engine::Font* font);

    std::string m_Text;
    bool m_AlignByGeometry = false;
    Engine::TextAlignment m_Alignment = Engine::TextAlignment::UpperLeft;
    Engine::TextAlignment m_Anchor = Engine::TextAlignment::UpperLeft;
    Engine::Ref<Engine::Font> m_Font;
    int m_FontSize = 14;
    Engine::FontStyle m_FontStyle = Engine::FontStyle::Normal;
    float m_LineSpacing = 1.0f;
    bool m_RichText = false;
    Engine::Color m_Color = Engine::Color::White();
    Engine::Ref<Engine::Material> m_Material;
    float m_PixelsPerUnit = 100.0f;
    Engine::Vector2 m_Size;

    CombinedMeshTarget m_Target;
    bool m_MeshDirty = true;
    bool m_SizeDirty = true;
    bool m_DisableFontTextureRebuiltCallback = false;
    // The font it is tracked under, while enabled.
    Engine::Font* m_TrackedFont = nullptr;
    float m_PreferredWidth = 0;
    float m_PreferredHeight = 0;

    static std::map<Engine::Font*, std::set<CombinedTextMesh*>> m_Tracked;
};

} // namespace Orvia
