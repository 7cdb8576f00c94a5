/*
 * Rasterises wrapped UTF-8 text into an RGBA panel through FreeType. The constructor opens the
 * library and the font face once; if either fails the face stays null, and Draw then returns an
 * empty image. Draw sets the pixel size on the shared face first, because Wrap measures glyphs
 * with that size, then fills the background and blends the glyphs in line by line. Each glyph load
 * overwrites the face's single glyph slot, so measuring and drawing run one after the other.
 */
#include "platform/engine/window/WindowText.h"

#include "platform/base/Utf8.h"
#include "platform/engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace Engine
{

namespace
{
// Decodes one UTF-8 sequence at `i` and moves past it; a broken one reads as U+FFFD.
char32_t NextCodePoint(const std::string& text, size_t& i)
{
    // The new offset goes back into `i`, which is what moves the loops in Wrap and Draw forward:
    // neither has an increment of its own.
    const char* p = text.data() + i;
    char32_t cp = Base::Utf8::Decode(p, text.data() + text.size());
    i = static_cast<size_t>(p - text.data());
    return cp;
}

// Colours are packed 0xRRGGBBAA, so shift 24 reads red and shift 0 alpha: 0x11223380 gives red
// 0x11 and alpha 0x80.
uint8_t Channel(uint32_t rgba, int shift) { return static_cast<uint8_t>((rgba >> shift) & 0xFF); }

// Breaks each line where it would pass `width` pixels: after the last space that fits, or
// inside a word too long for a line of its own.
std::vector<std::string> Wrap(FT_Face face, const std::vector<std::string>& lines, int width)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
    {
        size_t start = 0, lastSpace = std::string::npos;
        int pen = 0, penAtSpace = 0;
        for (size_t i = 0; i < line.size();)
        {
            size_t at = i;
            char32_t cp = NextCodePoint(line, i);
            // FreeType advances are 26.6 fixed point, so 640 means 10 pixels. A glyph that fails
            // to load counts as zero width, matching Draw, which skips it without moving the pen.
            int advance = FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0 ? int(face->glyph->advance.x >> 6) : 0;
            if (cp == ' ')
            {
                lastSpace = at;
                penAtSpace = pen + advance;
            }
            // Requiring `at > start` leaves at least one character on each broken line, even when
            // a single glyph is wider than `width`.
            if (pen + advance > width && at > start)
            {
                size_t cut = lastSpace != std::string::npos && lastSpace > start ? lastSpace : at;
                out.push_back(line.substr(start, cut - start));
                start = cut == lastSpace ? cut + 1 : cut;
                // The text after the space has been measured already, so its width carries over.
                // With 10-pixel glyphs and width 50, "aaa bbb" overflows at the last b: pen 50
                // less penAtSpace 40 leaves 10 for the first b. If the overflowing character is
                // the space itself, pen goes negative here and the addition below brings it back
                // to 0.
                pen = cut == lastSpace ? pen - penAtSpace : 0;
                lastSpace = std::string::npos;
            }
            pen += advance;
        }
        out.push_back(line.substr(start));
    }
    return out;
}
} // namespace

struct WindowText::Face
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face()
    {
        // The face goes first: FT_Done_FreeType also destroys the library's remaining faces, so
        // the reverse order would release a dead face.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

WindowText::WindowText() : m_Face(std::make_unique<Face>())
{
    if (FT_Init_FreeType(&m_Face->library) != 0)
        m_Face->library = nullptr;
    else if (FT_New_Face(m_Face->library, Font::DefaultPath, 0, &m_Face->face) != 0)
        m_Face->face = nullptr;
}

// Defined here because unique_ptr needs the complete Face to delete it, and the header only
// declares it.
WindowText::~WindowText() = default;

bool WindowText::IsReady() const { return m_Face->face != nullptr; }

WindowText::Image WindowText::Draw(const std::vector<std::string>& given, int pixelSize, int maxWidth,
                                   uint32_t foreground, uint32_t background)
{
    Image image;
    FT_Face face = m_Face->face;
    if (!face || given.empty() || pixelSize < 1 || maxWidth < 1)
        return image;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int pad = std::max(2, pixelSize / 3);
    // On a panel narrower than its two pads the difference is zero or negative; the lower bound
    // keeps the wrap width positive.
    std::vector<std::string> lines = Wrap(face, given, std::max(1, maxWidth - 2 * pad));
    image.width = maxWidth;
    image.height = pad * 2 + lineHeight * static_cast<int>(lines.size());
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t p = 0; p < image.rgba.size(); p += 4)
    {
        image.rgba[p] = Channel(background, 24);
        image.rgba[p + 1] = Channel(background, 16);
        image.rgba[p + 2] = Channel(background, 8);
        image.rgba[p + 3] = Channel(background, 0);
    }
    for (size_t l = 0; l < lines.size(); ++l)
    {
        int penX = pad;
        // Glyphs hang from the baseline, not the line's top: with pad 6, line height 22 and
        // ascender 17, the second line's baseline is 6 + 22 + 17 = 45.
        int baseline = pad + static_cast<int>(l) * lineHeight + ascender;
        const std::string& text = lines[l];
        for (size_t i = 0; i < text.size() && penX < maxWidth - pad;)
        {
            char32_t cp = NextCodePoint(text, i);
            if (cp == '\t')
                cp = ' ';
            // Skipping is enough to go on, as NextCodePoint has already moved `i`.
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0)
                continue;
            FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            int left = penX + glyph->bitmap_left;
            // bitmap_top counts upwards from the baseline while rows count downwards, hence the
            // subtraction. Bearings can push a glyph past the panel's edges, so each pixel is
            // bounds-checked below.
            int top = baseline - glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row)
            {
                int y = top + static_cast<int>(row);
                if (y < 0 || y >= image.height)
                    continue;
                for (unsigned col = 0; col < bitmap.width; ++col)
                {
                    int x = left + static_cast<int>(col);
                    if (x < 0 || x >= maxWidth - pad)
                        continue;
                    unsigned coverage = bitmap.buffer[row * bitmap.pitch + col];
                    if (coverage == 0)
                        continue;
                    uint8_t* px = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                    for (int ch = 0; ch < 3; ++ch)
                    {
                        unsigned fg = Channel(foreground, 24 - 8 * ch);
                        // Linear blend by coverage: foreground 255 over 32 at coverage 128 gives
                        // (32640 + 4064) / 255 = 143.
                        px[ch] = static_cast<uint8_t>((fg * coverage + px[ch] * (255 - coverage)) / 255);
                    }
                    // Alpha rises to the coverage but never drops, so solid strokes are opaque on
                    // a translucent panel: over alpha 128, coverage 255 gives 255 and coverage 40
                    // leaves 128.
                    px[3] = std::max(px[3], static_cast<uint8_t>(coverage));
                }
            }
            penX += static_cast<int>(glyph->advance.x >> 6);
        }
    }
    return image;
}

} // namespace Engine
