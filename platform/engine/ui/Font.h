#pragma once
// A TrueType font read through FreeType, with a glyph atlas (an Alpha8 texture) that grows as
// glyphs are asked for. Glyph metrics are in pixels at the size asked, y up from the baseline.
// When the atlas is rebuilt (grown, or emptied when full) every glyph's place in it changes:
// textureRebuilt is raised and meshes built from the old places must be rebuilt.
// The default font is DejaVu Sans from fonts-dejavu-core; games can ship their own (.ttf or
// .otf under Resources).

#include "platform/engine/Asset.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Rect.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    Rect uv;            // place in the atlas (0..1), bottom-left origin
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

    // Line metrics at a pixel size.
    float GetLineHeight(int size) const;
    float GetAscent(int size) const;
    float GetDescent(int size) const; // negative: below the baseline
    bool HasCharacter(uint32_t codePoint) const;

    // Rasterises what is missing into the atlas (which may rebuild it). Sizes are clamped to
    // 1..500.
    void RequestCharacters(const uint32_t* codePoints, size_t count, int size, FontStyle style);
    // Metrics and atlas place of a glyph requested before; nullopt when it was not.
    std::optional<GlyphInfo> GetGlyph(uint32_t codePoint, int size, FontStyle style) const;
    // Metrics only (no atlas place needed), requesting as needed.
    GlyphInfo GetCharacterInfo(uint32_t codePoint, int size, FontStyle style);

    Texture* GetTexture() const { return m_Atlas.Get(); }
    // A material drawing the atlas ("UI/Unlit/Text", main texture the atlas), made once.
    Material* GetMaterial();
    // Glyphs are made on demand (always, for FreeType fonts).
    bool IsDynamic() const { return true; }
    // How many times the atlas was rebuilt.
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
        uint32_t codePoint;
        int size;
        int style;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const { return (size_t(k.codePoint) * 1315423911u) ^ (size_t(k.size) << 3) ^ size_t(k.style); }
    };
    struct Entry
    {
        GlyphInfo info;
        std::vector<uint8_t> bitmap; // width x height coverage, top row first
        bool placed = false;
    };

    bool Load(std::vector<uint8_t> data);
    Entry& Rasterise(const Key& key);
    bool Place(Entry& e);
    void RebuildAtlas(int width, int height);

    std::unique_ptr<Face> m_Face;
    std::unordered_map<Key, Entry, KeyHash> m_Glyphs;
    Ref<Texture> m_Atlas;
    Ref<Material> m_Material;
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
    int m_Rebuilds = 0;
};

} // namespace Engine
