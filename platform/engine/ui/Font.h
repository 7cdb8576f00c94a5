#pragma once
// A TrueType font read through FreeType, with a glyph atlas (an Alpha8 texture) that grows as
// glyphs are asked for. Glyph metrics are in pixels at the size asked, y up from the baseline.
// When the atlas is rebuilt (grown, or emptied when full) every glyph's place in it changes:
// textureRebuilt is raised and meshes built from the old places must be rebuilt.
// The default font is DejaVu Sans from fonts-dejavu-core; games can ship their own (.ttf or
// .otf under Resources).
//
// Fallbacks: a character this font lacks is drawn from the first of its own fallback fonts
// that has it, then from the first of the default list (the fonts of DefaultFallbackPaths that
// are installed). Glyphs of fallback fonts go into this font's atlas, so a label still draws
// from one texture. When no font has a character, this font's missing-glyph box is drawn and
// that is logged once per font and character.
//
// Shaping: each font carries a HarfBuzz font over the same FreeType face, hinted as the
// rasteriser draws, so shaped advances are the advances of the glyphs drawn.

#include "platform/engine/Asset.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Rect.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef struct hb_font_t hb_font_t;

namespace Engine
{

enum class FontStyle
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

struct GlyphInfo
{
    float advance = 0;  // pen movement
    float bearingX = 0; // left of the bitmap from the pen
    float bearingY = 0; // top of the bitmap above the baseline
    float width = 0;    // bitmap size
    float height = 0;
    Rect uv; // place in the atlas (0..1), bottom-left origin
};

// One glyph of a cluster drawn as one image: its offset in whole pixels from the cluster's
// pen, y up.
struct ClusterGlyph
{
    uint32_t glyph = 0;
    int x = 0;
    int y = 0;
    bool operator==(const ClusterGlyph&) const = default;
};

class Font : public Asset
{
    ENGINE_TYPE(Font, Asset, "Font")

public:
    static constexpr const char* DefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    Font();
    ~Font() override;

    // Null (logged) when the file or data is not a font FreeType reads.
    static Font* FromFile(const std::string& path);
    static Font* FromMemory(std::vector<uint8_t> data, std::string name);
    // DejaVu Sans, loaded once; null (logged) when the package is missing.
    static Font* GetDefault();
    static void RegisterResourceLoader();

    // Where the default fallback list looks, in order (Debian's fonts-noto-core,
    // fonts-wqy-microhei and fonts-dejavu-core).
    static const std::vector<std::string>& DefaultFallbackPaths();
    // Those of them that are installed, loaded on first use (what is missing is logged once).
    static const std::vector<Ref<Font>>& GetDefaultFallbacks();

    // This font's own fallbacks, tried in order before the default list. Setting them raises
    // textureRebuilt, so labels lay their text out again. The font itself and nulls are left out.
    const std::vector<Ref<Font>>& GetFallbacks() const { return m_Fallbacks; }
    void SetFallbacks(const std::vector<Font*>& fonts);
    // The font that draws a character: this one when it has it, else the first fallback that has
    // it, else this one (logged once per character).
    Font* GetFontForCharacter(uint32_t codePoint)
    {
        // Most characters of a text were asked for before: their place in the chain is kept per
        // code point, valid while no font went since.
        if (m_ChainGeneration == s_Generation && (codePoint >> 8) < m_CoveragePages.size())
            if (const uint16_t* page = m_CoveragePages[codePoint >> 8].get())
                if (const uint16_t index = page[codePoint & 255]; index != kNotAsked)
                    if (Font* font = m_Chain[index])
                        return font;
        return FindFontForCharacter(codePoint);
    }

    // Line metrics at a pixel size.
    float GetLineHeight(int size) const;
    float GetAscent(int size) const;
    float GetDescent(int size) const; // negative: below the baseline
    // Whether this font itself (not a fallback) has the character.
    bool HasCharacter(uint32_t codePoint) const;
    // This font's glyph for a character (0: the missing-glyph box).
    uint32_t GetGlyphIndex(uint32_t codePoint) const;

    // Rasterises what is missing into the atlas (which may rebuild it), each character from the
    // font that draws it. Sizes are clamped to 1..500.
    void RequestCharacters(const uint32_t* codePoints, size_t count, int size, FontStyle style);
    // Metrics and atlas place of a character requested before; nullopt when it was not.
    std::optional<GlyphInfo> GetGlyph(uint32_t codePoint, int size, FontStyle style) const;
    // Metrics only (no atlas place needed), requesting as needed.
    GlyphInfo GetCharacterInfo(uint32_t codePoint, int size, FontStyle style);

    // Glyph requests by glyph index, of this font or of one of its fallbacks (`source`), into
    // this font's atlas. The result stays valid as long as this font; its uv follows rebuilds.
    // Requests made between BeginGlyphBatch and EndGlyphBatch keep their places when the atlas
    // has to be emptied because it is full (what is not in the batch is dropped).
    void BeginGlyphBatch();
    void EndGlyphBatch();
    const GlyphInfo* RequestGlyph(Font& source, uint32_t glyph, int size, FontStyle style);
    // Several glyphs of `source` drawn as one image (a shaped cluster: a letter and its marks,
    // a syllable); the advance is left 0.
    const GlyphInfo* RequestCluster(Font& source, const ClusterGlyph* glyphs, size_t count, int size, FontStyle style);

    // The HarfBuzz font of this face set to a pixel size (1/64 pixel units).
    hb_font_t* GetShapingFont(int size);
    // Extra advance of synthesised bold at a pixel size, as the rasteriser widens glyphs.
    float GetEmboldenAdvance(int size) const;

    Texture* GetTexture() const { return m_Atlas.Get(); }
    // A material drawing the atlas ("UI/Unlit/Text", main texture the atlas), made once.
    Material* GetMaterial();
    // Glyphs are made on demand (always, for FreeType fonts).
    bool IsDynamic() const { return true; }
    // How many times the atlas was rebuilt (or the fallbacks changed).
    int GetRebuildCount() const { return m_Rebuilds; }
    // Empties and rebuilds the atlas as if it had filled up (tests).
    void SimulateRebuild();

    // Raised after a font's atlas was rebuilt.
    static inline Event<Font*> textureRebuilt;

protected:
    void DestroyNow() override;

private:
    struct Face;
    struct Key
    {
        uint32_t source; // the font whose face draws the glyph
        uint32_t glyph;
        int size;
        int style;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            return (size_t(k.glyph) * 1315423911u) ^ (size_t(k.source) << 20) ^ (size_t(k.size) << 3) ^ size_t(k.style);
        }
    };
    struct Entry
    {
        GlyphInfo info;
        std::vector<uint8_t> bitmap; // width x height coverage, top row first
        bool placed = false;
        uint32_t batch = 0; // the last batch that asked for it
    };
    static inline uint64_t s_Generation = 1;
    static constexpr uint16_t kNotAsked = UINT16_MAX;

    bool Load(std::vector<uint8_t> data);
    bool Rasterise(Font& source, uint32_t glyph, int size, int style, Entry& e);
    void Ensure(Entry& e);
    bool Place(Entry& e);
    void RebuildAtlas(int width, int height);

    std::unique_ptr<Face> m_Face;
    uint32_t m_Id = 0;
    std::unordered_map<Key, Entry, KeyHash> m_Glyphs;
    std::unordered_map<std::string, Entry> m_Clusters;
    uint32_t m_Batch = 0;
    int m_BatchDepth = 0;
    bool m_AtlasDirty = false;
    bool m_RebuiltInBatch = false;
    std::vector<Ref<Font>> m_Fallbacks;
    // The chain of fonts that may draw a character: this one, then the own fallbacks, then the
    // default list (an entry is null once its font went). Made again when a font went.
    void RebuildChain();
    Font* FindFontForCharacter(uint32_t codePoint);
    std::vector<Font*> m_Chain;
    uint64_t m_ChainGeneration = 0;
    // Which entry of the chain draws a character (kNotAsked before it was asked for), in pages of
    // 256 code points made as characters of them are asked for.
    std::vector<std::unique_ptr<uint16_t[]>> m_CoveragePages;
    size_t m_CoveragePageCount = 0;
    std::unordered_set<uint32_t> m_ReportedMissing;
    Ref<Texture> m_Atlas;
    Ref<Material> m_Material;
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
    int m_Rebuilds = 0;
};

} // namespace Engine
