/*
 * Holds a label's text and layout settings and turns them into quads through a text generator.
 * Setters ignore equal values and otherwise mark vertices and layout dirty; OnPopulateMesh builds
 * the mesh later. Preferred sizes come from a second generator, because measuring discards a
 * generator's cached result. While enabled, the label listens for font atlas rebuilds, since its
 * vertices hold atlas coordinates that a rebuild can move.
 */
#include "platform/engine/ui/Text.h"

#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ui/Canvas.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Text)

Text::Text()
{
    // Through a handle: a label destroyed by another listener of the same rebuild is skipped.
    m_RebuiltListener = Delegate<void(Font*)>([self = Ref<Text>(this)](Font* font) {
        if (Text* t = self.Get())
            t->OnFontRebuilt(font);
    });
}

Text::~Text() { Font::textureRebuilt.Remove(m_RebuiltListener); }

void Text::Changed()
{
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string text)
{
    if (text == m_Text)
        return;
    m_Text = std::move(text);
    Changed();
}

Font* Text::GetFont() const { return m_Font ? m_Font.Get() : Font::GetDefault(); }

void Text::SetFont(Font* font)
{
    if (m_Font == Ref<Font>(font))
        return;
    m_Font = font;
    if (m_Font)
        ApplyFontFallbacks();
    // The main texture is the font's atlas, so a new font changes the material as well as the
    // mesh.
    SetMaterialDirty();
    Changed();
}

void Text::SetFontFallbacks(const std::vector<Font*>& fonts)
{
    m_FontFallbacks.assign(fonts.begin(), fonts.end());
    m_FallbacksPending = true;
    // Without a font of its own the label may still be given one: the default font waits for
    // the first layout.
    if (m_Font)
        ApplyFontFallbacks();
}

// Const with a mutable flag because GetGenerationSettings calls it. The list is set on the font
// object itself, so other labels using that font share it.
void Text::ApplyFontFallbacks() const
{
    // One hand-over per SetFontFallbacks call: a font set after it does not receive the list.
    if (!m_FallbacksPending)
        return;
    m_FallbacksPending = false;
    std::vector<Font*> fonts;
    for (const Ref<Font>& f : m_FontFallbacks)
        if (f)
            fonts.push_back(f.Get());
    if (Font* font = GetFont())
        font->SetFallbacks(fonts);
}

// For fields that take a value as given; setters that clamp or reject values are written out
// below.
#define ORVIA_TEXT_SETTER(Name, Type, field)                                                                           \
    void Text::Set##Name(Type v)                                                                                       \
    {                                                                                                                  \
        if (field == v)                                                                                                \
            return;                                                                                                    \
        field = v;                                                                                                     \
        Changed();                                                                                                     \
    }
ORVIA_TEXT_SETTER(FontStyle, FontStyle, m_FontStyle)
ORVIA_TEXT_SETTER(SupportRichText, bool, m_RichText)
ORVIA_TEXT_SETTER(Alignment, TextAlignment, m_Alignment)
ORVIA_TEXT_SETTER(AlignByGeometry, bool, m_AlignByGeometry)
ORVIA_TEXT_SETTER(HorizontalOverflow, HorizontalWrapMode, m_HorizontalOverflow)
ORVIA_TEXT_SETTER(VerticalOverflow, VerticalWrapMode, m_VerticalOverflow)
ORVIA_TEXT_SETTER(ResizeTextForBestFit, bool, m_BestFit)
#undef ORVIA_TEXT_SETTER

void Text::SetFontSize(int size)
{
    // Clamped before the comparison, so asking for 600 at size 500 changes nothing. A stored 0 is
    // laid out as 1, the generator's smallest size.
    size = std::clamp(size, 0, 500);
    if (size == m_FontSize)
        return;
    m_FontSize = size;
    Changed();
}

void Text::SetLineSpacing(float spacing)
{
    // NaN never equals itself, so the comparison alone would let it through and into every line
    // height.
    if (!std::isfinite(spacing) || spacing == m_LineSpacing)
        return;
    m_LineSpacing = spacing;
    Changed();
}

// The minimum is not checked against the maximum here. The generator lifts the maximum to it: 50
// and 40 are searched as 50 to 50.
void Text::SetResizeTextMinSize(int v)
{
    v = std::clamp(v, 0, 500);
    if (v == m_MinSize)
        return;
    m_MinSize = v;
    Changed();
}

void Text::SetResizeTextMaxSize(int v)
{
    v = std::clamp(v, 0, 500);
    if (v == m_MaxSize)
        return;
    m_MaxSize = v;
    Changed();
}

float Text::GetPixelsPerUnit() const
{
    Canvas* c = GetCanvas();
    if (!c)
        return 1.0f;
    return c->GetRootCanvas()->GetScaleFactor();
}

Texture* Text::GetMainTexture() const
{
    Font* f = GetFont();
    return f && f->GetTexture() ? f->GetTexture() : Texture::GetWhite();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const
{
    // Must come before layout, which asks the font which font supplies each character.
    ApplyFontFallbacks();
    TextGenerationSettings s;
    s.font = GetFont();
    s.color = m_Color;
    s.fontSize = m_FontSize;
    s.lineSpacing = m_LineSpacing;
    s.richText = m_RichText;
    s.scaleFactor = GetPixelsPerUnit();
    s.fontStyle = m_FontStyle;
    s.textAnchor = m_Alignment;
    s.alignByGeometry = m_AlignByGeometry;
    s.resizeTextForBestFit = m_BestFit;
    s.resizeTextMinSize = m_MinSize;
    s.resizeTextMaxSize = m_MaxSize;
    s.verticalOverflow = m_VerticalOverflow;
    s.horizontalOverflow = m_HorizontalOverflow;
    // A zero extent leaves that axis unbounded: no wrapping for x, no truncation for y.
    s.generationExtents = extents;
    RectangleTransform* rt = GetRectangleTransform();
    // Vertices are placed relative to the pivot: a box 200 wide with pivot 0.5 starts at x = -100.
    s.pivot = rt ? rt->GetPivot() : Vector2(0.5f, 0.5f);
    return s;
}

void Text::OnPopulateMesh(VertexHelper& vh)
{
    // Cleared first, so the early returns below leave an empty mesh instead of the previous one.
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    if (!CheckRectangle(r))
        return;
    if (!GetFont())
    {
        if (!m_LoggedNoFont)
            Log::Error("Text '" + GetName() + "': no font, nothing drawn");
        m_LoggedNoFont = true;
        return;
    }
    // Returns early when text, settings and the atlas rebuild count are unchanged, keeping the
    // earlier vertices.
    m_Generator.Populate(GetLayoutText(), GetGenerationSettings(r.Size()));
    const auto& verts = m_Generator.GetVertices();
    // The last quad is the end cursor: not drawn.
    size_t quads = verts.size() / 4;
    // There is no cursor quad when the font has no atlas texture, and decrementing an unsigned
    // zero would wrap. For "ab", 3 quads become 2, giving 8 vertices and 12 indices.
    if (quads > 0)
        --quads;
    auto& out = vh.Vertices();
    auto& indices = vh.Indices();
    out.assign(verts.begin(), verts.begin() + long(quads * 4));
    indices.resize(quads * 6);
    for (size_t q = 0; q < quads; ++q)
    {
        int b = int(q * 4);
        int* t = &indices[q * 6];
        // Corners run clockwise from the top left, and both triangles share the diagonal b to b +
        // 2. The second quad gives 4, 5, 6, 6, 7, 4.
        t[0] = b, t[1] = b + 1, t[2] = b + 2, t[3] = b + 2, t[4] = b + 3, t[5] = b;
    }
}

float Text::GetPreferredWidth() const
{
    if (!GetFont())
        return 0;
    return m_LayoutGenerator.GetPreferredWidth(GetLayoutText(), GetGenerationSettings(Vector2()));
}

float Text::GetPreferredHeight() const
{
    if (!GetFont())
        return 0;
    Rect r = GetPixelAdjustedRect();
    // Wraps at the current width, so the width must be settled before the height is asked for.
    return m_LayoutGenerator.GetPreferredHeight(GetLayoutText(), GetGenerationSettings({r.width, 0}));
}

void Text::OnFontRebuilt(Font* font)
{
    // The event reports rebuilds of other fonts too.
    if (font != GetFont() || !IsActiveAndEnabled())
        return;
    m_Generator.Invalidate();
    // Glyph requests made while a mesh is being populated can rebuild the atlas, so this may run
    // inside a canvas rebuild; the vertices are then marked stale instead of dirty.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        MarkVerticesStale();
    else
        SetVerticesDirty();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // A rebuild missed while disabled is still noticed by the next Populate, which compares
    // rebuild counts.
    Font::textureRebuilt.Add(m_RebuiltListener);
}

void Text::OnDisable()
{
    MaskableGraphic::OnDisable();
    Font::textureRebuilt.Remove(m_RebuiltListener);
}

void Text::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    MaskableGraphic::CopyStateFrom(original, mapObject);
    const auto& from = static_cast<const Text&>(original);
    // The copy shares the font object, and with it any fallbacks already handed to that font.
    SetFont(from.m_Font.Get());
    SetFontSize(from.m_FontSize);
    SetFontStyle(from.m_FontStyle);
    SetLineSpacing(from.m_LineSpacing);
    SetSupportRichText(from.m_RichText);
    SetAlignment(from.m_Alignment);
    SetAlignByGeometry(from.m_AlignByGeometry);
    SetHorizontalOverflow(from.m_HorizontalOverflow);
    SetVerticalOverflow(from.m_VerticalOverflow);
    SetResizeTextForBestFit(from.m_BestFit);
    SetResizeTextMinSize(from.m_MinSize);
    SetResizeTextMaxSize(from.m_MaxSize);
    // Virtual, so a derived label handles the text itself, with the other settings already in
    // place.
    SetText(from.m_Text);
}

} // namespace Engine
