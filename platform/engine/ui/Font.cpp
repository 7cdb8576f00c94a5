/*
 * Rasterises glyphs with FreeType, keeps their metrics and coverage bitmaps in a map keyed by code
 * point, size and style, and packs the bitmaps into one texture in rows called shelves.
 * RequestCharacters drives this: Rasterise fills a map entry, Place copies its bitmap into the
 * atlas, and when there is no room RebuildAtlas resets the shelves and places the kept bitmaps
 * again without going back to FreeType. Callers request glyphs first and then read them with
 * GetGlyph, whose uv holds only until the next rebuild.
 */
#include "platform/engine/ui/Font.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Shader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>

namespace Engine
{

ENGINE_REGISTER_TYPE(Font)

namespace
{
// One library is shared by all fonts and started on first use. A failed start is logged once, and
// Load then refuses every font because the handle is null.
FT_Library Library()
{
    static FT_Library s_Library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            Log::Error("Font: FreeType could not start");
        return lib;
    }();
    return s_Library;
}

constexpr int kStartSize = 256;
constexpr int kMaxSize = 4096;
} // namespace

struct Font::Face
{
    // FreeType reads from this buffer without copying it, so it must live as long as the face. The
    // destructor body closes the face before the members are destroyed.
    std::vector<uint8_t> data;
    FT_Face face = nullptr;
    int currentSize = -1;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
    // All sizes share one face, so call this before reading size metrics or loading a glyph. The
    // starting value of -1 makes the first call go through.
    void SetSize(int size)
    {
        if (size != currentSize && face)
        {
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
            currentSize = size;
        }
    }
};

Font::Font() = default;
Font::~Font() = default;

void Font::DestroyNow()
{
    // The atlas and its material belong to the font.
    Object::DestroyImmediate(m_Material.Get());
    Object::DestroyImmediate(m_Atlas.Get());
    Asset::DestroyNow();
}

bool Font::Load(std::vector<uint8_t> data)
{
    auto face = std::make_unique<Face>();
    face->data = std::move(data);
    if (!Library() || FT_New_Memory_Face(Library(), face->data.data(), FT_Long(face->data.size()), 0, &face->face) != 0)
        return false;
    // Bitmap-only fonts are refused, since glyphs are needed at any size and as outlines for the
    // bold and italic styles.
    if (!(face->face->face_flags & FT_FACE_FLAG_SCALABLE))
        return false;
    m_Face = std::move(face);
    RebuildAtlas(kStartSize, kStartSize);
    // The first build is not counted, so the counter shows only later rebuilds.
    m_Rebuilds = 0;
    return true;
}

Font* Font::FromMemory(std::vector<uint8_t> data, std::string name)
{
    Font* f = Object::Create<Font>();
    f->SetName(name);
    if (!f->Load(std::move(data)))
    {
        Log::Error("Font: '" + name + "' is not a font that can be read");
        Object::DestroyImmediate(f);
        return nullptr;
    }
    return f;
}

Font* Font::FromFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ImageFile::ReadFile(path, bytes, error))
    {
        Log::Error("Font: " + error);
        return nullptr;
    }
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept; "fonts/Title.ttf" gives
    // "Title".
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    return FromMemory(std::move(bytes), name);
}

Font* Font::GetDefault()
{
    static Ref<Font> s_Default;
    // Remembers a failed load, so later calls return null without reading the file and logging
    // again.
    static bool s_Failed = false;
    if (!s_Default && !s_Failed)
    {
        Font* font = FromFile(DefaultPath);
        Resources::KeepShared(font);
        s_Default = font;
        s_Failed = !font;
    }
    return s_Default.Get();
}

void Font::RegisterResourceLoader()
{
    Resources::RegisterLoader(StaticType(), {".ttf", ".otf"}, [](const std::string& path, const std::string& name) -> Asset* {
        Font* f = FromFile(path);
        if (f)
            f->SetName(name);
        return f;
    });
}

Material* Font::GetMaterial()
{
    if (!m_Material)
    {
        Material* m = Object::Create<Material>(Shader::Find(Shader::UIText));
        m->SetName(GetName() + " Material");
        // Stays valid through rebuilds, because RebuildAtlas reinitialises this same texture
        // object instead of making a new one.
        m->SetMainTexture(m_Atlas.Get());
        m_Material = m;
    }
    return m_Material.Get();
}

float Font::GetLineHeight(int size) const
{
    if (!m_Face)
        return float(size);
    m_Face->SetSize(std::clamp(size, 1, 500));
    // FreeType gives these metrics in 1/64 pixel: 1216 means 19 pixels.
    return float(m_Face->face->size->metrics.height) / 64.0f;
}

float Font::GetAscent(int size) const
{
    if (!m_Face)
        return float(size);
    m_Face->SetSize(std::clamp(size, 1, 500));
    return float(m_Face->face->size->metrics.ascender) / 64.0f;
}

float Font::GetDescent(int size) const
{
    if (!m_Face)
        return 0;
    m_Face->SetSize(std::clamp(size, 1, 500));
    return float(m_Face->face->size->metrics.descender) / 64.0f;
}

bool Font::HasCharacter(uint32_t codePoint) const
{
    // Index 0 is the font's missing-glyph shape. Rasterise does not test for it, so an unknown
    // character still gets that shape.
    return m_Face && FT_Get_Char_Index(m_Face->face, FT_ULong(codePoint)) != 0;
}

// The entry is added before anything can fail, so a glyph that cannot be loaded stays as an empty
// one and is not tried again. The returned reference survives later inserts, as an unordered_map
// does not move its elements. The size in the key must already be clamped.
Font::Entry& Font::Rasterise(const Key& key)
{
    Entry& e = m_Glyphs[key];
    if (!m_Face)
        return e;
    m_Face->SetSize(key.size);
    FT_Face face = m_Face->face;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(key.codePoint));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return e;
    FT_GlyphSlot slot = face->glyph;
    // Both styles alter the outline, so they must come before rendering; bold also widens the
    // advance read below.
    if (key.style & int(FontStyle::Bold))
        FT_GlyphSlot_Embolden(slot);
    if (key.style & int(FontStyle::Italic))
        FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return e;
    const FT_Bitmap& bm = slot->bitmap;
    e.info.advance = float(slot->advance.x) / 64.0f;
    e.info.bearingX = float(slot->bitmap_left);
    e.info.bearingY = float(slot->bitmap_top);
    e.info.width = float(bm.width);
    e.info.height = float(bm.rows);
    e.bitmap.assign(size_t(bm.width) * bm.rows, 0);
    // Rows are copied one by one because pitch, the step between rows in FreeType's buffer, can
    // differ from the width.
    for (unsigned row = 0; row < bm.rows; ++row)
        std::memcpy(&e.bitmap[size_t(row) * bm.width], bm.buffer + long(row) * bm.pitch, bm.width);
    return e;
}

// Puts the glyph at the shelf position, opening a new shelf when the row is full, and returns
// false when the atlas has no room. Pixels change only in memory; the caller must call Apply.
bool Font::Place(Entry& e)
{
    Texture* atlas = m_Atlas.Get();
    int w = int(e.info.width), h = int(e.info.height);
    int W = atlas->GetWidth(), H = atlas->GetHeight();
    // Blank glyphs such as a space count as placed without using any atlas room.
    if (w == 0 || h == 0)
    {
        e.info.uv = Rect();
        e.placed = true;
        return true;
    }
    if (w + 2 > W)
        return false;
    // One empty pixel is kept between glyphs so bilinear filtering does not pick up a neighbour.
    // In a 256-wide atlas, a glyph 10 wide at x 250 needs 261, so it moves to a new shelf; from y
    // 1 with height 20, that shelf starts at y 22.
    if (m_ShelfX + w + 1 > W)
    {
        m_ShelfY += m_ShelfHeight + 1;
        m_ShelfX = 1;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + h + 1 > H)
        return false;
    int x = m_ShelfX, y = m_ShelfY;
    uint8_t* pixels = atlas->GetRawDataMutable().data();
    // Flips the rows, as the bitmap is stored top first and the atlas bottom first: with h 3, row
    // 0 lands at y + 2.
    for (int row = 0; row < h; ++row)
        std::memcpy(pixels + size_t(y + h - 1 - row) * size_t(W) + size_t(x), &e.bitmap[size_t(row) * size_t(w)], size_t(w));
    e.info.uv = Rect(float(x) / float(W), float(y) / float(H), float(w) / float(W), float(h) / float(H));
    e.placed = true;
    m_ShelfX += w + 1;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    return true;
}

void Font::RebuildAtlas(int width, int height)
{
    if (!m_Atlas)
    {
        Texture* t = Object::Create<Texture>(width, height, TextureFormat::Alpha8);
        t->SetName(GetName() + " Atlas");
        t->SetFilterMode(FilterMode::Bilinear);
        t->SetWrapMode(WrapMode::Clamp);
        m_Atlas = t;
    }
    else
        m_Atlas->Reinitialize(width, height, TextureFormat::Alpha8);
    m_ShelfX = 1;
    m_ShelfY = 1;
    m_ShelfHeight = 0;
    // Only glyphs still marked placed are packed again, so clearing the flags beforehand empties
    // the atlas.
    for (auto& [key, e] : m_Glyphs)
        if (e.placed)
        {
            e.placed = false;
            Place(e);
        }
    m_Atlas->Apply();
    ++m_Rebuilds;
}

void Font::RequestCharacters(const uint32_t* codePoints, size_t count, int size, FontStyle style)
{
    if (!m_Face || !m_Atlas)
        return;
    size = std::clamp(size, 1, 500);
    bool rebuilt = false, changed = false;
    for (size_t i = 0; i < count; ++i)
    {
        Key key{codePoints[i], size, int(style)};
        auto it = m_Glyphs.find(key);
        Entry& e = it != m_Glyphs.end() ? it->second : Rasterise(key);
        if (e.placed)
            continue;
        changed = true;
        while (!Place(e))
        {
            int W = m_Atlas->GetWidth(), H = m_Atlas->GetHeight();
            // Doubles the smaller side, width first when equal: 256x256, 512x256, 512x512, up to
            // 4096x4096.
            if (W < kMaxSize || H < kMaxSize)
                RebuildAtlas(W <= H ? std::min(W * 2, kMaxSize) : W, W <= H ? H : std::min(H * 2, kMaxSize));
            else
            {
                // Full at the largest size: start over with only what is asked for now.
                for (auto& [k, other] : m_Glyphs)
                    other.placed = false;
                RebuildAtlas(W, H);
                // Glyphs handled earlier in this call lost their places too, so they go back in;
                // later ones are placed as the loop reaches them.
                for (size_t j = 0; j < i; ++j)
                    if (auto f = m_Glyphs.find({codePoints[j], size, int(style)}); f != m_Glyphs.end() && !f->second.placed)
                        Place(f->second);
                if (!Place(e))
                {
                    e.placed = true; // larger than the whole atlas: drawn as nothing
                    e.info.uv = Rect();
                }
                rebuilt = true;
                break;
            }
            rebuilt = true;
        }
    }
    if (changed)
        m_Atlas->Apply();
    // Raised once, after the last placement and upload, so listeners see the final layout.
    if (rebuilt)
        textureRebuilt.Invoke(this);
}

std::optional<GlyphInfo> Font::GetGlyph(uint32_t codePoint, int size, FontStyle style) const
{
    auto it = m_Glyphs.find({codePoint, std::clamp(size, 1, 500), int(style)});
    if (it == m_Glyphs.end() || !it->second.placed)
        return std::nullopt;
    return it->second.info;
}

GlyphInfo Font::GetCharacterInfo(uint32_t codePoint, int size, FontStyle style)
{
    Key key{codePoint, std::clamp(size, 1, 500), int(style)};
    auto it = m_Glyphs.find(key);
    // The entry may be unplaced, so its uv must not be used; a later RequestCharacters reuses the
    // bitmap.
    return it != m_Glyphs.end() ? it->second.info : Rasterise(key).info;
}

void Font::SimulateRebuild()
{
    if (!m_Atlas)
        return;
    // Bitmaps are kept, but GetGlyph returns nullopt until the characters are requested again.
    for (auto& [k, e] : m_Glyphs)
        e.placed = false;
    RebuildAtlas(m_Atlas->GetWidth(), m_Atlas->GetHeight());
    textureRebuilt.Invoke(this);
}

} // namespace Engine
