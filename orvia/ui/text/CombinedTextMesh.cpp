/*
 * Lays out a string with one text generator shared by all instances and turns the result into a
 * mesh of textured quads. Setters and the font's texture event do no layout themselves: they set
 * dirty flags, and the next Update runs UpdateMesh once for all changes since. The preferred size
 * has its own flag, so it can be asked for before the mesh is rebuilt. A static map from font to
 * meshes decides who is marked when a glyph texture changes, and the subscription to the engine's
 * event lasts only while that map has entries.
 */
#include "orvia/ui/text/CombinedTextMesh.h"

#include "orvia/ui/text/TextFields.h"

#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(CombinedTextMesh)

std::map<Engine::Font*, std::set<CombinedTextMesh*>> CombinedTextMesh::m_Tracked;

namespace
{
using T = CombinedTextMesh;

// Runs during static initialisation and pairs each stored field name with its setter, so the
// clamping, font tracking and dirty marking done by the setters apply to stored values too.
[[maybe_unused]] const bool s_Fields = [] {
    TextFields::Value("m_Text", &T::SetText);
    TextFields::Value("m_AlignByGeometry", &T::SetAlignByGeometry);
    TextFields::Enum("m_Alignment", &T::SetAlignment, TextFields::AlignmentNames());
    TextFields::Enum("m_Anchor", &T::SetAnchor, TextFields::AlignmentNames());
    TextFields::Asset("m_Font", &T::SetFont);
    TextFields::Value("m_FontSize", &T::SetFontSize);
    TextFields::Enum("m_FontStyle", &T::SetFontStyle, {"Normal", "Bold", "Italic", "BoldAndItalic"});
    TextFields::Value("m_LineSpacing", &T::SetLineSpacing);
    TextFields::Value("m_RichText", &T::SetRichText);
    TextFields::Value("m_Color", &T::SetColor);
    TextFields::Asset("m_Material", &T::SetMaterial);
    TextFields::Value("m_PixelsPerUnit", &T::SetPixelsPerUnit);
    TextFields::Value("m_Size", &T::SetSize);
    return true;
}();

// Add and Remove must be given the same delegate, so it is built once and kept. Only the handler
// of the first call is used; later arguments are ignored, which works because both callers pass
// OnFontTextureRebuilt.
const Engine::Delegate<void(Engine::Font*)>& RebuiltHandler(void (*handler)(Engine::Font*))
{
    static const Engine::Delegate<void(Engine::Font*)> delegate(handler);
    return delegate;
}

} // namespace

// m_Tracked holds raw pointers, so a mesh still listed after its destruction would be touched by
// the next font event.
CombinedTextMesh::~CombinedTextMesh()
{
    if (m_TrackedFont)
        Untrack(this, m_TrackedFont);
}

// The layout inside is valid only until another Populate, whichever instance calls it, so results
// must be read before anything else is measured. There is no locking.
Engine::TextGenerator& CombinedTextMesh::Generator()
{
    static Engine::TextGenerator s_Generator;
    return s_Generator;
}

// An equal value returns before MarkDirty, so assigning the same text every frame causes no
// rebuild. Material, font and pixels per unit are written out below because they compare
// references, track or clamp.
#define ORVIA_COMBINED_SETTER(Name, Type, field)                                                                       \
    void CombinedTextMesh::Set##Name(Type v)                                                                           \
    {                                                                                                                  \
        if (field == v)                                                                                                \
            return;                                                                                                    \
        field = std::move(v);                                                                                          \
        MarkDirty();                                                                                                   \
    }
ORVIA_COMBINED_SETTER(AlignByGeometry, bool, m_AlignByGeometry)
ORVIA_COMBINED_SETTER(Alignment, Engine::TextAlignment, m_Alignment)
ORVIA_COMBINED_SETTER(Anchor, Engine::TextAlignment, m_Anchor)
ORVIA_COMBINED_SETTER(FontSize, int, m_FontSize)
ORVIA_COMBINED_SETTER(FontStyle, Engine::FontStyle, m_FontStyle)
ORVIA_COMBINED_SETTER(LineSpacing, float, m_LineSpacing)
ORVIA_COMBINED_SETTER(RichText, bool, m_RichText)
ORVIA_COMBINED_SETTER(Color, Engine::Color, m_Color)
ORVIA_COMBINED_SETTER(Size, Engine::Vector2, m_Size)
ORVIA_COMBINED_SETTER(Text, std::string, m_Text)
#undef ORVIA_COMBINED_SETTER

void CombinedTextMesh::SetMaterial(Engine::Material* material)
{
    if (m_Material == Engine::Ref<Engine::Material>(material))
        return;
    m_Material = material;
    MarkDirty();
}

void CombinedTextMesh::SetPixelsPerUnit(float v)
{
    // Also NaN: the mesh divides by it.
    if (!(v >= kMinPixelsPerUnit))
        v = kMinPixelsPerUnit;
    // Compared after clamping: setting 0 twice stores 0.001 the first time and changes nothing the
    // second time.
    if (v == m_PixelsPerUnit)
        return;
    m_PixelsPerUnit = v;
    MarkDirty();
}

void CombinedTextMesh::SetFont(Engine::Font* font)
{
    if (m_Font == Engine::Ref<Engine::Font>(font))
        return;
    // Track returns early for a null font, so without this step clearing the font would leave the
    // mesh listed under the old one.
    if (m_TrackedFont)
        Untrack(this, m_TrackedFont);
    m_Font = font;
    // A disabled mesh stays out of the map; OnEnable lists it under whatever font it has by then.
    if (IsActiveAndEnabled())
        Track(this);
    MarkDirty();
}

Engine::TextGenerationSettings CombinedTextMesh::GetGenerationSettings(Engine::Vector2 extents) const
{
    Engine::TextGenerationSettings s;
    Engine::Font* font = m_Font.Get();
    s.font = font;
    // The requested size counts only for dynamic fonts; a font with fixed glyphs gets 0.
    s.fontSize = font && font->IsDynamic() ? m_FontSize : 0;
    s.resizeTextMinSize = 0;
    s.resizeTextMaxSize = 0;
    s.textAnchor = m_Alignment;
    s.alignByGeometry = m_AlignByGeometry;
    s.scaleFactor = 1.0f;
    s.color = m_Color;
    // The nine anchors form a 3 by 3 grid read row by row from the top, while the pivot's y counts
    // upwards. Value 0 gives (0, 1), value 5 gives (1, 0.5) and value 8 gives (1, 0).
    const int anchor = int(m_Anchor);
    s.pivot = {float(anchor % 3) * 0.5f, float(2 - anchor / 3) * 0.5f};
    s.richText = m_RichText;
    s.lineSpacing = m_LineSpacing;
    s.fontStyle = m_FontStyle;
    s.resizeTextForBestFit = false;
    s.updateBounds = true;
    // An extent of exactly 0 lifts the limit on that axis. CalculatePreferredSize relies on this
    // when it passes height 0 to measure without truncation.
    s.horizontalOverflow = extents.x == 0 ? Engine::HorizontalWrapMode::Overflow : Engine::HorizontalWrapMode::Wrap;
    s.verticalOverflow = extents.y == 0 ? Engine::VerticalWrapMode::Overflow : Engine::VerticalWrapMode::Truncate;
    s.generationExtents = extents;
    s.generateOutOfBounds = false;
    return s;
}

void CombinedTextMesh::Awake()
{
    MarkDirty();
    m_Target.Find(*GetSceneObject());
}

void CombinedTextMesh::OnEnable()
{
    // While disabled the mesh was not tracked and may have missed a glyph texture rebuild, so its
    // texture coordinates can be stale.
    MarkDirty();
    Track(this);
}

void CombinedTextMesh::OnDisable()
{
    if (m_TrackedFont)
        Untrack(this, m_TrackedFont);
}

void CombinedTextMesh::OnDestroy()
{
    if (m_TrackedFont)
        Untrack(this, m_TrackedFont);
    m_Target.Release();
}

void CombinedTextMesh::Update() { RebuildIfDirty(); }

void CombinedTextMesh::RebuildIfDirty()
{
    if (m_MeshDirty)
        UpdateMesh();
}

void CombinedTextMesh::UpdateMesh()
{
    // Cleared before the early return, so a mesh without text, font or material is not tried again
    // each frame; the setter that supplies the missing part marks it dirty again.
    m_MeshDirty = false;
    Engine::Mesh& mesh = m_Target.BeginRebuild(*GetSceneObject());
    Engine::Font* font = m_Font.Get();
    Engine::Material* material = m_Material.Get();
    if (!material || !font || m_Text.empty())
        return;

    // Populate can make a dynamic font rebuild its glyph texture, which calls OnFontTextureRebuilt
    // from inside this method. The flag keeps this mesh from being marked dirty by its own
    // rebuild, while other meshes of the font are still marked.
    m_DisableFontTextureRebuiltCallback = true;
    Engine::TextGenerator& g = Generator();
    // Without this the generator could reuse a layout whose glyph coordinates predate a texture
    // rebuild.
    g.Invalidate();
    g.Populate(m_Text, GetGenerationSettings(m_Size));
    const auto& verts = g.GetVertices();
    // The last quad is the end cursor.
    const size_t count = verts.size() >= 4 ? verts.size() - 4 : 0;
    // Shared by all instances to avoid allocating on each rebuild; every buffer is resized and
    // refilled or cleared before use.
    static std::vector<Engine::Vector3> s_Positions;
    static std::vector<Engine::Vector2> s_UV0, s_UV1;
    static std::vector<Engine::Color> s_Colors;
    static std::vector<int> s_Triangles;
    s_Positions.resize(count);
    s_UV0.resize(count);
    s_UV1.assign(count, Engine::Vector2(1, 0));
    s_Colors.assign(count, m_Color);
    s_Triangles.clear();
    for (size_t i = 0; i < count; ++i)
    {
        s_Positions[i] = verts[i].position / m_PixelsPerUnit;
        s_UV0[i] = verts[i].uv0;
        // The fourth vertex completes a quad. At i = 7, b is 4 and the triangles are 4, 5, 6 and
        // 4, 6, 7.
        if (i % 4 == 3)
        {
            const int b = int(i) - 3;
            s_Triangles.insert(s_Triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    mesh.SetVertices(s_Positions);
    mesh.SetUVs(0, s_UV0);
    mesh.SetUVs(1, s_UV1);
    mesh.SetColors(s_Colors);
    mesh.SetTriangles(s_Triangles);
    Engine::Material* fontMaterial = font->GetMaterial();
    material->SetTexture(kFontTexture, fontMaterial ? fontMaterial->GetMainTexture() : font->GetTexture());
    m_Target.Finish(*material);
    // Must come after the vertices are copied, since it populates the same generator `verts`
    // refers to, and before the flag is lowered, since that layout can also rebuild the font
    // texture.
    CalculatePreferredSize(false);
    m_DisableFontTextureRebuiltCallback = false;
}

// Does nothing while the cached size is current, so a size read before the frame update is not
// measured again by UpdateMesh. `invalidate` is false only when UpdateMesh has just invalidated
// the generator.
void CombinedTextMesh::CalculatePreferredSize(bool invalidate)
{
    if (!m_SizeDirty)
        return;
    m_SizeDirty = false;
    if (m_Text.empty() || !m_Font)
    {
        m_PreferredWidth = m_PreferredHeight = 0;
        return;
    }
    Engine::TextGenerator& g = Generator();
    if (invalidate)
        g.Invalidate();
    // Height 0 keeps every line in the layout; with m_Size.y a truncated line could not count as
    // the widest.
    g.Populate(m_Text, GetGenerationSettings({m_Size.x, 0}));
    // The widest line as laid out at the box's width: ligatures, right-to-left lines and hyphens
    // measured as drawn.
    m_PreferredWidth = g.GetWidestLine() / m_PixelsPerUnit;
    m_PreferredHeight = g.GetPreferredHeight(m_Text, GetGenerationSettings(m_Size)) / m_PixelsPerUnit;
}

float CombinedTextMesh::GetPreferredWidth()
{
    CalculatePreferredSize(true);
    return m_PreferredWidth;
}

float CombinedTextMesh::GetPreferredHeight()
{
    CalculatePreferredSize(true);
    return m_PreferredHeight;
}

// Safe to repeat: a mesh already listed under its font returns at once, and one listed under
// another font is moved.
void CombinedTextMesh::Track(CombinedTextMesh* mesh)
{
    Engine::Font* font = mesh->m_Font.Get();
    if (!font || mesh->m_TrackedFont == font)
        return;
    if (mesh->m_TrackedFont)
        Untrack(mesh, mesh->m_TrackedFont);
    // Tested before the insertion, so only the first tracked mesh subscribes; Untrack unsubscribes
    // after the last one leaves.
    if (m_Tracked.empty())
        Engine::Font::textureRebuilt.Add(RebuiltHandler(&OnFontTextureRebuilt));
    m_Tracked[font].insert(mesh);
    mesh->m_TrackedFont = font;
}

// The font serves only as a map key and is not dereferenced here.
void CombinedTextMesh::Untrack(CombinedTextMesh* mesh, Engine::Font* font)
{
    mesh->m_TrackedFont = nullptr;
    auto found = m_Tracked.find(font);
    if (found == m_Tracked.end())
        return;
    found->second.erase(mesh);
    // Empty sets are dropped so that m_Tracked.empty() means no mesh is tracked at all.
    if (found->second.empty())
        m_Tracked.erase(found);
    if (m_Tracked.empty())
        Engine::Font::textureRebuilt.Remove(RebuiltHandler(&OnFontTextureRebuilt));
}

void CombinedTextMesh::OnFontTextureRebuilt(Engine::Font* font)
{
    auto found = m_Tracked.find(font);
    if (found == m_Tracked.end())
        return;
    // Iterates over a copy because Untrack erases from the set, and may erase the set itself,
    // during the loop.
    const std::vector<CombinedTextMesh*> meshes(found->second.begin(), found->second.end());
    for (CombinedTextMesh* mesh : meshes)
    {
        if (mesh->IsBeingDestroyed())
            Untrack(mesh, font);
        else if (!mesh->m_DisableFontTextureRebuiltCallback)
            mesh->MarkDirty();
    }
}

size_t CombinedTextMesh::TrackedCount(Engine::Font* font)
{
    // Uses find, as operator[] would add an empty set and keep m_Tracked from ever looking empty.
    auto found = m_Tracked.find(font);
    return found == m_Tracked.end() ? 0 : found->second.size();
}

} // namespace Orvia
