/*
 * Loads outline fonts with FreeType, gives HarfBuzz a view of them for shaping, and packs rendered
 * glyphs into one growing alpha texture per font. Fallback glyphs land in the requesting font's
 * atlas, so one material can draw mixed text. A request finds or makes a cached entry with its own
 * bitmap (Rasterise), then gives it a place in the texture (Ensure, Place); as bitmaps are kept,
 * the atlas can be repacked without FreeType. Repacking changes uv rectangles, so the requests of
 * one text belong in one glyph batch, whose end applies the texture and raises textureRebuilt at
 * most once.
 */
#include "platform/engine/ui/Font.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Shader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Engine
{

ENGINE_REGISTER_TYPE(Font)

namespace
{
FT_Library Library()
{
    // Started once, at the first call. After a failure this stays null without another try, and
    // Load then refuses every font.
    static FT_Library s_Library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            Log::Error("Font: FreeType could not start");
        return lib;
    }();
    return s_Library;
}

// The atlas grows by doubling its smaller side, width first: 256x256, 512x256, 512x512 and so on,
// eight steps up to 4096x4096.
constexpr int kStartSize = 256;
constexpr int kMaxSize = 4096;
// The rasteriser and the shaper load glyphs alike, so advances agree with what is drawn.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
// What a font knows of which font draws a character is dropped past this many pages of 256.
constexpr size_t kMaxCoveragePages = 256;
constexpr size_t kMaxReportedMissing = 1024;
// Past this many clusters, a new one first evicts those that the current batch has not asked for.
constexpr size_t kMaxClusters = 4096;

// Glyph keys hold this id and not the font's address, so a new font created where an old one lived
// cannot pick up the old one's cached glyphs. The first id is 1.
uint32_t NextFontId()
{
    static uint32_t s_Next = 0;
    return ++s_Next;
}
} // namespace

struct Font::Face
{
    // FreeType reads from this buffer for as long as the face is open and does not copy it, so it
    // must neither change nor go before the face. The destructor body closes the face before the
    // members are destroyed.
    std::vector<uint8_t> data;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    int currentSize = -1;
    // The size HarfBuzz was last told about; -1 means it has to be told again before the next
    // shaping.
    int shaperSize = -1;
    ~Face()
    {
        if (shaper)
            hb_font_destroy(shaper);
        if (face)
            FT_Done_Face(face);
    }
    void SetSize(int size)
    {
        if (size != currentSize && face)
        {
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
            currentSize = size;
            shaperSize = -1;
        }
    }
    // Sets the face to the size and brings the HarfBuzz font in line with it. Shaping at 20,
    // rasterising at 30 and shaping at 20 again refreshes it, because each real size change in
    // SetSize resets shaperSize.
    hb_font_t* Shaper(int size)
    {
        SetSize(size);
        if (!shaper)
        {
            shaper = hb_ft_font_create_referenced(face);
            hb_ft_font_set_load_flags(shaper, kLoadFlags);
        }
        if (shaperSize != size)
        {
            // The face's size is shared with the rasteriser: tell HarfBuzz whenever it moved.
            hb_ft_font_changed(shaper);
            // Positions come out in 1/64 pixel, the unit FreeType uses for its metrics: size 20
            // gives a scale of 1280.
            hb_font_set_scale(shaper, size * 64, size * 64);
            shaperSize = size;
        }
        return shaper;
    }
};

Font::Font() : m_Id(NextFontId()) {}
Font::~Font() = default;

void Font::DestroyNow()
{
    // Fonts remember which font draws a character: none may point here any more.
    ++s_Generation;
    // The atlas and its material belong to the font.
    Object::DestroyImmediate(m_Material.Get());
    Object::DestroyImmediate(m_Atlas.Get());
    Asset::DestroyNow();
}

// Nothing is stored in the font until the data has opened as a scalable face; on failure the local
// Face closes what was opened.
bool Font::Load(std::vector<uint8_t> data)
{
    auto face = std::make_unique<Face>();
    face->data = std::move(data);
    if (!Library() || FT_New_Memory_Face(Library(), face->data.data(), FT_Long(face->data.size()), 0, &face->face) != 0)
        return false;
    if (!(face->face->face_flags & FT_FACE_FLAG_SCALABLE))
        return false;
    m_Face = std::move(face);
    RebuildAtlas(kStartSize, kStartSize);
    // RebuildAtlas counts every run, but the first build invalidates no uv, so the count starts
    // again at zero.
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
    // The font is named after the file without folder and last extension: "fonts/Sans.v2.ttf"
    // gives "Sans.v2". Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    return FromMemory(std::move(bytes), name);
}

// A failed load is remembered and not repeated. A font that loaded but was destroyed since leaves
// the reference null with s_Failed unset, so the next call loads it again.
Font* Font::GetDefault()
{
    static Ref<Font> s_Default;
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
    // Both the canvas system and the asset manager ask for these loaders: they are added once.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    Resources::RegisterLoader(StaticType(), {".ttf", ".otf"},
                              [](const std::string& path, const std::string& name) -> Asset* {
                                  Font* f = FromFile(path);
                                  if (f)
                                      f->SetName(name);
                                  return f;
                              });
}

// Made at the first call and then reused. Atlas rebuilds reinitialise the same texture object, so
// the material needs no update when the atlas grows.
Material* Font::GetMaterial()
{
    if (!m_Material)
    {
        Material* m = Object::Create<Material>(Shader::Find(Shader::UIText));
        m->SetName(GetName() + " Material");
        m->SetMainTexture(m_Atlas.Get());
        m_Material = m;
    }
    return m_Material.Get();
}

float Font::GetLineHeight(int size) const
{
    if (!m_Face)
        return float(size);
    // The size is set before every read, since the rasteriser, the shaper and these getters share
    // one face. Metrics are in 1/64 pixel, hence the division.
    m_Face->SetSize(std::clamp(size, 1, 500));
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
    // FreeType's descender is measured upwards from the baseline, so it is normally negative.
    return float(m_Face->face->size->metrics.descender) / 64.0f;
}

bool Font::HasCharacter(uint32_t codePoint) const { return GetGlyphIndex(codePoint) != 0; }

// Index 0 is the font's missing-glyph box, so 0 means both "not in this font" and "no face
// loaded".
uint32_t Font::GetGlyphIndex(uint32_t codePoint) const
{
    return m_Face ? uint32_t(FT_Get_Char_Index(m_Face->face, FT_ULong(codePoint))) : 0;
}

// The clamp matches the one in RequestGlyph and RequestCluster, so a text is shaped at the size
// its glyphs are drawn at.
hb_font_t* Font::GetShapingFont(int size) { return m_Face ? m_Face->Shaper(std::clamp(size, 1, 500)) : nullptr; }

float Font::GetEmboldenAdvance(int size) const
{
    if (!m_Face)
        return 0;
    // Example at size 48: the em scales to 48 * 64 = 3072 units, a 24th of it is 128, and 128 / 64
    // gives 2 pixels.
    m_Face->SetSize(std::clamp(size, 1, 500));
    FT_Face face = m_Face->face;
    // The strength FreeType's emboldening widens an outline and its advance by.
    return float(FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24) / 64.0f;
}

const std::vector<std::string>& Font::DefaultFallbackPaths()
{
    // The order is the priority: the first font in the chain that has a character draws it.
    static const std::vector<std::string> s_Paths = {
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        DefaultPath,
        "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
    };
    return s_Paths;
}

namespace
{
std::vector<Ref<Font>>& DefaultFallbackStore()
{
    static std::vector<Ref<Font>> s_Fonts;
    return s_Fonts;
}
} // namespace

const std::vector<Ref<Font>>& Font::GetDefaultFallbacks()
{
    std::vector<Ref<Font>>& s_Fonts = DefaultFallbackStore();
    static bool s_Loaded = false, s_Told = false;
    // Shared fonts go when the engine is torn down (tests start it afresh): load them again.
    if (s_Loaded && std::any_of(s_Fonts.begin(), s_Fonts.end(), [](const Ref<Font>& f) { return !f; }))
        s_Loaded = false;
    if (!s_Loaded)
    {
        s_Loaded = true;
        s_Fonts.clear();
        std::string found, missing;
        for (const std::string& path : DefaultFallbackPaths())
        {
            // With an error code, a path that cannot be examined counts as not installed instead
            // of throwing.
            std::error_code ec;
            // The default font comes from GetDefault, so the list shares that instance instead of
            // loading the file a second time.
            Font* font = path == DefaultPath ? GetDefault() : nullptr;
            if (!font && std::filesystem::is_regular_file(path, ec))
            {
                font = FromFile(path);
                Resources::KeepShared(font);
            }
            std::string& list = font ? found : missing;
            list += list.empty() ? path : ", " + path;
            if (font)
                s_Fonts.emplace_back(font);
        }
        if (!s_Told)
            Log::Info("Font: default fallbacks " + (found.empty() ? std::string("(none)") : found) +
                      (missing.empty() ? std::string() : "; not installed: " + missing));
        s_Told = true;
    }
    return s_Fonts;
}

void Font::SetFallbacks(const std::vector<Font*>& fonts)
{
    // Nulls, repeats and the font itself are dropped; the font already holds place 0 of its own
    // chain.
    m_Fallbacks.clear();
    for (Font* f : fonts)
        if (f && f != this &&
            std::none_of(m_Fallbacks.begin(), m_Fallbacks.end(), [f](const Ref<Font>& r) { return r.Get() == f; }))
            m_Fallbacks.emplace_back(f);
    // The pages store places in the old chain, which would now name other fonts.
    m_CoveragePages.clear();
    m_CoveragePageCount = 0;
    m_ChainGeneration = 0;
    m_ReportedMissing.clear();
    // Laid-out text may now draw from other fonts: the same signal as a rebuilt atlas.
    ++m_Rebuilds;
    textureRebuilt.Invoke(this);
}

// Place 0 is this font, then come its own fallbacks, then the default ones. Destroyed fallbacks
// are kept as null entries so that later places, which the coverage pages refer to, do not shift.
void Font::RebuildChain()
{
    const size_t before = m_Chain.size();
    m_Chain.clear();
    m_Chain.push_back(this);
    for (const Ref<Font>& f : m_Fallbacks)
        m_Chain.push_back(f.Get());
    for (const Ref<Font>& f : GetDefaultFallbacks())
        m_Chain.push_back(f.Get());
    // Taken after GetDefaultFallbacks, because a font that fails to load there is destroyed, which
    // raises s_Generation; taken earlier, the chain would look outdated at once.
    m_ChainGeneration = s_Generation;
    // A chain of another length (the default list found other fonts installed) has other places.
    if (m_Chain.size() != before)
    {
        m_CoveragePages.clear();
        m_CoveragePageCount = 0;
    }
}

// Returns the first font in the chain with the character, or this font when none has it, so that
// its missing-glyph box is drawn. Answers are cached as chain places in pages of 256 characters:
// U+0645 is cell 0x45 of page 6. Values above 0x10FFFF are looked up without the cache.
Font* Font::FindFontForCharacter(uint32_t codePoint)
{
    // Places in the chain stay valid when a font goes (its entry turns null): only the fonts
    // are looked up again.
    if (m_ChainGeneration != s_Generation)
        RebuildChain();
    uint16_t* slot = nullptr;
    if (codePoint <= 0x10FFFF)
    {
        const size_t index = codePoint >> 8;
        if (m_CoveragePages.size() <= index)
            m_CoveragePages.resize(index + 1);
        if (!m_CoveragePages[index])
        {
            // All pages go at once when the limit is reached. At two bytes a cell, 256 pages hold
            // 128 KiB, and dropped answers are simply searched for again.
            if (m_CoveragePageCount >= kMaxCoveragePages)
            {
                for (auto& page : m_CoveragePages)
                    page.reset();
                m_CoveragePageCount = 0;
            }
            m_CoveragePages[index] = std::make_unique_for_overwrite<uint16_t[]>(256);
            std::fill_n(m_CoveragePages[index].get(), 256, kNotAsked);
            ++m_CoveragePageCount;
        }
        slot = &m_CoveragePages[index][codePoint & 255];
        // A remembered place whose font has since gone is null here; the search below then runs
        // again and overwrites it.
        if (*slot != kNotAsked && m_Chain[*slot])
            return m_Chain[*slot];
    }
    // 0 stands for "this font" and for "found nowhere", so an absent character is also cached and
    // does not search the whole chain each time.
    size_t found = 0;
    if (!HasCharacter(codePoint))
    {
        for (size_t i = 1; i < m_Chain.size() && !found; ++i)
            if (m_Chain[i] && m_Chain[i]->HasCharacter(codePoint))
                found = i;
        // Controls and invisible formatting characters are nobody's business.
        if (!found && codePoint >= 0x20 && codePoint != 0x7F && m_ReportedMissing.size() < kMaxReportedMissing &&
            m_ReportedMissing.insert(codePoint).second)
        {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", unsigned(codePoint));
            Log::Warning("Font '" + GetName() + "': no font has " + hex + "; its missing-glyph box is drawn" +
                         (m_ReportedMissing.size() == kMaxReportedMissing
                              ? " (further missing characters are not reported)"
                              : ""));
        }
    }
    // kNotAsked marks an empty cell, so a place that reached that value could not be stored.
    if (slot && found < kNotAsked)
        *slot = uint16_t(found);
    return m_Chain[found];
}

// Fills the entry's metrics and bitmap, not its atlas place. Callers ignore the result: after a
// failure the entry stays cached with its default info and is not tried again.
bool Font::Rasterise(Font& source, uint32_t glyph, int size, int style, Entry& e)
{
    if (!source.m_Face)
        return false;
    source.m_Face->SetSize(size);
    FT_Face face = source.m_Face->face;
    if (FT_Load_Glyph(face, FT_UInt(glyph), kLoadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // Both styles reshape the outline, so they must come before rendering. Emboldening also widens
    // the advance, which is why the advance is read afterwards.
    if (style & int(FontStyle::Bold))
        FT_GlyphSlot_Embolden(slot);
    if (style & int(FontStyle::Italic))
        FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = slot->bitmap;
    e.info.advance = float(slot->advance.x) / 64.0f;
    e.info.bearingX = float(slot->bitmap_left);
    e.info.bearingY = float(slot->bitmap_top);
    e.info.width = float(bm.width);
    e.info.height = float(bm.rows);
    // Rows are copied one by one because FreeType's pitch can differ from the width; the stored
    // bitmap is tightly packed, top row first.
    e.bitmap.assign(size_t(bm.width) * bm.rows, 0);
    for (unsigned row = 0; row < bm.rows; ++row)
        std::memcpy(&e.bitmap[size_t(row) * bm.width], bm.buffer + long(row) * bm.pitch, bm.width);
    return true;
}

// Packs bitmaps left to right on shelves, each as high as its tallest glyph. One free pixel is
// kept around each bitmap so that bilinear filtering does not pick up a neighbour. In a 256-wide
// atlas, 10-wide glyphs advance by 11 from x = 1, so 23 fit on a shelf. False means no room; the
// caller must then rebuild the atlas.
bool Font::Place(Entry& e)
{
    Texture* atlas = m_Atlas.Get();
    int w = int(e.info.width), h = int(e.info.height);
    int W = atlas->GetWidth(), H = atlas->GetHeight();
    // Blank glyphs such as spaces count as placed but use no atlas space.
    if (w == 0 || h == 0)
    {
        e.info.uv = Rect();
        e.placed = true;
        return true;
    }
    if (w + 2 > W)
        return false;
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
    // Bitmaps run top to bottom and the atlas bottom to top, so rows are flipped: with y = 1 and h
    // = 3, bitmap row 0 goes to atlas row 3 and row 2 to row 1.
    for (int row = 0; row < h; ++row)
        std::memcpy(pixels + size_t(y + h - 1 - row) * size_t(W) + size_t(x), &e.bitmap[size_t(row) * size_t(w)],
                    size_t(w));
    e.info.uv = Rect(float(x) / float(W), float(y) / float(H), float(w) / float(W), float(h) / float(H));
    e.placed = true;
    m_ShelfX += w + 1;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    return true;
}

// Clears the shelves and places again only entries that were placed before; a caller that wants an
// empty atlas clears the placed flags first. Entries are updated in place, but uv values copied
// out earlier are outdated, which the raised m_Rebuilds tells. Listeners are not called from here.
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
    for (auto& [key, e] : m_Glyphs)
        if (e.placed)
        {
            e.placed = false;
            Place(e);
        }
    for (auto& [key, e] : m_Clusters)
        if (e.placed)
        {
            e.placed = false;
            Place(e);
        }
    m_Atlas->Apply();
    ++m_Rebuilds;
}

void Font::BeginGlyphBatch()
{
    // Only the outermost call starts a new batch number; nested batches join it, so their glyphs
    // are protected together when the atlas starts over.
    if (m_BatchDepth++ == 0)
        ++m_Batch;
}

void Font::EndGlyphBatch()
{
    if (m_BatchDepth > 0 && --m_BatchDepth == 0)
    {
        if (m_AtlasDirty)
            m_Atlas->Apply();
        m_AtlasDirty = false;
        if (m_RebuiltInBatch)
        {
            // Cleared before the listeners run, since they may request glyphs again and open a
            // batch of their own.
            m_RebuiltInBatch = false;
            textureRebuilt.Invoke(this);
        }
    }
}

// Gives the entry a place, enlarging or emptying the atlas as needed. It has to run inside a
// batch, because the texture is applied and the signal raised in EndGlyphBatch.
void Font::Ensure(Entry& e)
{
    // Marked even when already placed: if a later glyph of this batch forces the atlas to start
    // over, this one is then placed again.
    e.batch = m_Batch;
    if (e.placed || !m_Atlas)
        return;
    m_AtlasDirty = true;
    while (!Place(e))
    {
        int W = m_Atlas->GetWidth(), H = m_Atlas->GetHeight();
        m_RebuiltInBatch = true;
        if (W < kMaxSize || H < kMaxSize)
        {
            // The entry is not placed yet, so the rebuild leaves it out and the loop tries it on
            // the larger atlas.
            RebuildAtlas(W <= H ? std::min(W * 2, kMaxSize) : W, W <= H ? H : std::min(H * 2, kMaxSize));
            continue;
        }
        // Full at the largest size: start over with only what this batch asked for.
        for (auto& [k, other] : m_Glyphs)
            other.placed = false;
        for (auto& [k, other] : m_Clusters)
            other.placed = false;
        // With every flag cleared this yields an empty atlas. The entry being placed is skipped in
        // the loops below and comes last, so its result can be checked on its own.
        RebuildAtlas(W, H);
        for (auto& [k, asked] : m_Glyphs)
            if (asked.batch == m_Batch && &asked != &e)
                Place(asked);
        for (auto& [k, asked] : m_Clusters)
            if (asked.batch == m_Batch && &asked != &e)
                Place(asked);
        if (!Place(e))
        {
            e.placed = true; // larger than the whole atlas: drawn as nothing
            e.info.uv = Rect();
        }
        break;
    }
}

// Rasterises only at the first request for this font, glyph, size and style. The returned pointer
// leads into the cache, so its uv follows later rebuilds, while a copy would not.
const GlyphInfo* Font::RequestGlyph(Font& source, uint32_t glyph, int size, FontStyle style)
{
    size = std::clamp(size, 1, 500);
    Key key{source.m_Id, glyph, size, int(style)};
    auto [it, added] = m_Glyphs.try_emplace(key);
    if (added)
        Rasterise(source, glyph, size, int(style), it->second);
    Entry& e = it->second;
    if (m_BatchDepth > 0)
        Ensure(e);
    else
    {
        BeginGlyphBatch();
        Ensure(e);
        EndGlyphBatch();
    }
    return &e.info;
}

// Merges several positioned glyphs into one bitmap with one atlas place. The entry's advance is
// not set here.
const GlyphInfo* Font::RequestCluster(Font& source, const ClusterGlyph* glyphs, size_t count, int size, FontStyle style)
{
    size = std::clamp(size, 1, 500);
    std::string key;
    key.reserve(16 + count * 12);
    // The key is the raw bytes of id, size, style and then glyph, x and y of each part, so two
    // glyphs make 12 + 24 = 36 bytes. The same glyphs at other offsets are another cluster.
    auto put = [&key](uint32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(source.m_Id);
    put(uint32_t(size));
    put(uint32_t(style));
    for (size_t i = 0; i < count; ++i)
    {
        put(glyphs[i].glyph);
        put(uint32_t(glyphs[i].x));
        put(uint32_t(glyphs[i].y));
    }
    // Shaped clusters are as many as the texts shown: past a bound, those not asked for in this
    // batch go (their atlas space comes back at the next rebuild).
    if (m_Clusters.size() >= kMaxClusters && m_Clusters.find(key) == m_Clusters.end())
        std::erase_if(m_Clusters, [this](const auto& item) { return item.second.batch != m_Batch; });
    auto [it, added] = m_Clusters.try_emplace(std::move(key));
    Entry& e = it->second;
    if (added)
    {
        // The parts' bitmaps, each at its offset, combined by the stronger coverage.
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        // These pointers are held while more glyphs are added to m_Glyphs, so that container must
        // not move its elements when it grows.
        std::vector<const Entry*> parts(count, nullptr);
        for (size_t i = 0; i < count; ++i)
        {
            Key k{source.m_Id, glyphs[i].glyph, size, int(style)};
            auto [p, fresh] = m_Glyphs.try_emplace(k);
            // The parts are only rasterised, not placed, so they take no atlas space unless
            // requested by themselves.
            if (fresh)
                Rasterise(source, glyphs[i].glyph, size, int(style), p->second);
            const GlyphInfo& g = p->second.info;
            parts[i] = &p->second;
            if (g.width <= 0 || g.height <= 0)
                continue;
            // Offsets count upwards from the baseline. A base covering x 1 to 9 and y 0 to 10 with
            // a mark covering x 2 to 6 and y 12 to 15 gives a box 8 wide and 15 high.
            int left = glyphs[i].x + int(g.bearingX), top = glyphs[i].y + int(g.bearingY);
            x0 = std::min(x0, left);
            x1 = std::max(x1, left + int(g.width));
            y1 = std::max(y1, top);
            y0 = std::min(y0, top - int(g.height));
        }
        // Fails when every part is blank, as the limits keep their starting values; the cluster
        // then stays without a bitmap.
        if (x0 < x1 && y0 < y1)
        {
            int w = x1 - x0, h = y1 - y0;
            e.info.bearingX = float(x0);
            e.info.bearingY = float(y1);
            e.info.width = float(w);
            e.info.height = float(h);
            e.bitmap.assign(size_t(w) * size_t(h), 0);
            for (size_t i = 0; i < count; ++i)
            {
                const GlyphInfo& g = parts[i]->info;
                int gw = int(g.width), gh = int(g.height);
                // Converts to columns from the left and rows from the top of the box. In the
                // example above the base starts at column 0, row 5, and the mark at column 1, row
                // 0.
                int left = glyphs[i].x + int(g.bearingX) - x0, top = y1 - (glyphs[i].y + int(g.bearingY));
                for (int row = 0; row < gh; ++row)
                    for (int col = 0; col < gw; ++col)
                    {
                        uint8_t& dst = e.bitmap[size_t(top + row) * size_t(w) + size_t(left + col)];
                        dst = std::max(dst, parts[i]->bitmap[size_t(row) * size_t(gw) + size_t(col)]);
                    }
            }
        }
    }
    BeginGlyphBatch();
    Ensure(e);
    EndGlyphBatch();
    return &e.info;
}

void Font::RequestCharacters(const uint32_t* codePoints, size_t count, int size, FontStyle style)
{
    if (!m_Face || !m_Atlas)
        return;
    // One batch around the loop means one texture update and at most one rebuild signal for the
    // whole string.
    BeginGlyphBatch();
    for (size_t i = 0; i < count; ++i)
    {
        Font* source = GetFontForCharacter(codePoints[i]);
        RequestGlyph(*source, source->GetGlyphIndex(codePoints[i]), size, style);
    }
    EndGlyphBatch();
}

// Only looks up: a glyph that was never requested, or lost its place in a rebuild, gives nullopt.
// The const_cast is there because finding the font can fill the coverage cache.
std::optional<GlyphInfo> Font::GetGlyph(uint32_t codePoint, int size, FontStyle style) const
{
    Font* source = const_cast<Font*>(this)->GetFontForCharacter(codePoint);
    auto it = m_Glyphs.find({source->m_Id, source->GetGlyphIndex(codePoint), std::clamp(size, 1, 500), int(style)});
    if (it == m_Glyphs.end() || !it->second.placed)
        return std::nullopt;
    return it->second.info;
}

// Rasterises when needed but takes no atlas space, so the metrics can be used for measuring while
// uv is meaningful only once the glyph has been placed by a request.
GlyphInfo Font::GetCharacterInfo(uint32_t codePoint, int size, FontStyle style)
{
    Font* source = GetFontForCharacter(codePoint);
    uint32_t glyph = source->GetGlyphIndex(codePoint);
    size = std::clamp(size, 1, 500);
    auto [it, added] = m_Glyphs.try_emplace(Key{source->m_Id, glyph, size, int(style)});
    if (added)
        Rasterise(*source, glyph, size, int(style), it->second);
    return it->second.info;
}

// Leaves the atlas empty at its present size and signals the rebuild. Each glyph has to be
// requested again to be drawn, but its bitmap is still cached.
void Font::SimulateRebuild()
{
    if (!m_Atlas)
        return;
    for (auto& [k, e] : m_Glyphs)
        e.placed = false;
    for (auto& [k, e] : m_Clusters)
        e.placed = false;
    RebuildAtlas(m_Atlas->GetWidth(), m_Atlas->GetHeight());
    textureRebuilt.Invoke(this);
}

} // namespace Engine
