#pragma once
// Lays a string out for drawing. A "character" is a Unicode code point of the UTF-8 text
// (each maximal ill-formed byte sequence is one U+FFFD, as Base::Utf8 decodes). The result
// has, in string order:
//
//   vertices    exactly 4 per character (upper-left, upper-right, lower-right, lower-left),
//               plus 4 for the end cursor, which labels drop. Characters that draw nothing
//               (spaces, line breaks, rich-text tags) get a quad of zero size at their cursor.
//   characters  one per character plus the end cursor: cursor position (x, baseline y) and
//               width (the advance; 0 for tags and line breaks)
//   lines       first character, height and top of each line
//
// Rich text (when on): <b> <i> <color=#rrggbb[aa]|name> <size=N> <material=N> and their
// closing tags take zero width; <quad size=N x= y= width= height=> draws one quad (the size of
// N, on the baseline, with the given texture rectangle) at its '<' and zero width for the rest
// of the tag. Text that does not form a known tag is drawn as it is.
//
// Shaping: the visible characters of each paragraph (tags left out) are split into runs of one
// direction, script, font, size and style and shaped by HarfBuzz: kerning, ligatures, marks and
// complex scripts come from the font. A character the font lacks is drawn from its fallbacks
// (Font::GetFontForCharacter). Advances and offsets are rounded to whole pixels (synthesised bold
// adds its fractional widening), so glyphs sit on the pixel grid.
//
// Clusters: the shaper keeps some characters together (a ligature, a letter with its marks, an
// Indic syllable). A cluster draws as one quad, carried by its first character; its other
// characters get zero-size quads. Each character of a cluster gets an equal share of the
// cluster's advance as its cursor and width, so a typewriter reveals a cluster with its first
// character and links and underlines cover their own characters.
//
// Lines break where the Unicode line-breaking rules allow (libunibreak), with the East Asian
// rule that no line starts with closing punctuation or a small kana and none ends with opening
// punctuation; after a hyphen; at a soft hyphen, which then draws as a hyphen; and, for a word
// longer than its line, before the first character that does not fit.
//
// Direction: each paragraph takes its direction from its first strong character and is
// ordered by the Unicode bidirectional rules (FriBidi), line by line. Left and right alignment
// swap in a right-to-left paragraph (they mean start and end); a character's cursor is the left
// edge of its share of the line, in any direction.
//
// Line height: the main font's line height at the line's biggest size, its baseline at that
// font's ascent, grown to the ascender and descender of each fallback font drawing on the line
// (so a taller fallback glyph stays inside its line). A line of the main font alone keeps its
// metrics.
//
// Positions are in canvas units with y up, relative to the pivot of a box of the given
// extents. The same text, settings and font give the same result.

#include "platform/engine/Color32.h"
#include "platform/engine/Rect.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/TextAlignment.h"
#include "platform/engine/ui/VertexHelper.h"

#include <string>
#include <string_view>
#include <vector>

typedef struct hb_buffer_t hb_buffer_t;

namespace Engine
{

enum class HorizontalWrapMode
{
    Wrap,
    Overflow,
};

enum class VerticalWrapMode
{
    Truncate,
    Overflow,
};

// alignByGeometry, updateBounds and generateOutOfBounds are carried for callers that set
// them; lines always align by advances and the bounds are always computed.
struct TextGenerationSettings
{
    Font* font = nullptr;
    Color color = Color::White();
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAlignment textAnchor = TextAlignment::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool updateBounds = false;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    bool generateOutOfBounds = false;

    bool operator==(const TextGenerationSettings&) const = default;
};

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth = 0;
};

struct UILineInfo
{
    int startCharIdx = 0;
    int height = 0;
    float topY = 0;
    float leading = 0;
};

// A glyph as the shaper gave it (1/64 pixel units at the pixel size used); for tests and tools.
struct ShapedGlyph
{
    uint32_t glyph = 0;
    int cluster = 0; // the character index of its cluster's first character
    int xAdvance = 0;
    int xOffset = 0;
    int yOffset = 0;
};

// A run shaped at once: characters [firstChar, endChar) of one font, direction and size;
// glyphs [firstGlyph, firstGlyph + glyphCount) of GetShapedGlyphs, in the shaper's order
// (visual: right to left runs come out right to left).
struct ShapedRun
{
    Font* font = nullptr;
    int pixelSize = 0;
    bool rightToLeft = false;
    uint32_t script = 0; // the shaper's script (an hb_script_t); the paragraph around is its context
    int firstChar = 0;
    int endChar = 0;
    int firstGlyph = 0;
    int glyphCount = 0;
};

class TextGenerator
{
public:
    TextGenerator();
    ~TextGenerator();
    TextGenerator(const TextGenerator&) = delete;
    TextGenerator& operator=(const TextGenerator&) = delete;

    // Lays out `text`; false (and an empty result) without a font. Unchanged text, settings
    // and font atlas return at once with the previous result.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    void Invalidate() { m_Valid = false; }

    const std::vector<UIVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<UICharInfo>& GetCharacters() const { return m_Characters; }
    const std::vector<UILineInfo>& GetLines() const { return m_Lines; }
    // Characters laid out plus the end cursor (text truncated by the box has fewer).
    int GetCharacterCount() const { return int(m_Characters.size()); }
    int GetCharacterCountVisible() const { return m_VisibleCount; }
    int GetLineCount() const { return int(m_Lines.size()); }
    Rect GetRectExtents() const { return m_Extents; }
    // The widest line of the last layout, from its start to the end of its last character that
    // is not a space (a hyphen drawn at a break included), in canvas units.
    float GetWidestLine() const { return m_MaxLineWidth; }
    // The font size used (best fit may pick a smaller one).
    int GetFontSizeUsedForBestFit() const { return m_UsedSize; }

    // Width of the widest line without wrapping; height with wrapping at the settings' width.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    // The code points of UTF-8 text, as this generator counts characters.
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

    // The shaper's output of the last layout, before line breaking.
    const std::vector<ShapedRun>& GetShapedRuns() const { return m_Runs; }
    const std::vector<ShapedGlyph>& GetShapedGlyphs() const { return m_Shaped; }
    // Whether paragraph `index` (counted by line breaks) of the last layout runs right to left.
    bool IsParagraphRightToLeft(int index) const
    {
        return index >= 0 && size_t(index) < m_Paragraphs.size() && m_Paragraphs[size_t(index)].rtl;
    }

    // Whether line `index` of the last layout belongs to a right-to-left paragraph.
    bool IsLineRightToLeft(int index) const
    {
        return index >= 0 && size_t(index) < m_Lines.size() && size_t(index) < m_LineRanges.size() &&
               m_Paragraphs[size_t(m_LineRanges[size_t(index)].paragraph)].rtl;
    }

    // Break opportunities of a paragraph's characters by the rules above: out[i] is true when a
    // line may end after character i. For tests.
    static void FindLineBreaks(const std::vector<uint32_t>& codes, std::vector<uint8_t>& out);
    static void FindLineBreaks(const uint32_t* codes, size_t count, std::vector<uint8_t>& out);

    // Embedding levels of a paragraph's characters by the Unicode bidirectional rules, its
    // direction (`rtl`) from its first strong character; false (all at level 0) when they cannot be
    // found. `quick` lets common right-to-left prose skip the full rules; tests
    // compare both ways.
    static bool ParagraphLevels(const uint32_t* codes, int count, uint8_t* levels, bool& rtl, bool quick = true);

private:
    struct Char
    {
        uint32_t code = 0;
        Color32 color;
        int16_t size = 14;
        uint8_t style = 0; // FontStyle
        bool tag = false;  // part of a rich-text tag: zero width
        bool quad = false; // the '<' of a quad tag: one visible quad (its rectangle in m_QuadRects)
    };

    // Visible characters [first, end) of m_Visible, glyphs [glyphBegin, glyphEnd) of m_Shaped
    // (left to right).
    struct Cluster
    {
        int first = 0;
        int end = 0;
        int glyphBegin = 0;
        int glyphEnd = 0;
        float advance = 0; // canvas units
        Font* source = nullptr;
        int pixelSize = 0;
        FontStyle style = FontStyle::Normal;
        uint8_t level = 0;
        bool space = false;
        bool softHyphen = false;
        bool quad = false;
        bool breakAfter = false; // a line must end after it
        const GlyphInfo* atlas = nullptr;
    };
    struct Paragraph
    {
        int clusterBegin = 0;
        int clusterEnd = 0;
        int charBegin = 0;  // first character (after the previous line break)
        int visibleEnd = 0; // one past its last visible character
        bool rtl = false;
        bool levels = false; // some character is not at level 0
    };
    struct LineRange
    {
        int clusterBegin = 0;
        int clusterEnd = 0;
        int paragraph = 0;
        bool hyphen = false; // ends at a soft hyphen, drawn as a hyphen
        // Measured as the line is made, while its clusters are at hand: the sum of its advances,
        // that sum up to its last cluster that is not a space, and the reach above and below the
        // baseline of the fallback fonts drawing on it.
        float width = 0;
        float trimmed = 0;
        float ascent = 0;
        float descent = 0;
    };

    void Parse(const TextGenerationSettings& settings, int fontSize);
    // The texture rectangle of the quad tag at character `index`.
    Rect QuadRect(int index) const;
    // Shapes every paragraph into clusters.
    void Shape(Font* font, float scale);
    void ShapeParagraph(Font* font, float scale, int charBegin, int charEnd);
    void ShapeRun(int paragraphVisible, int runBegin, int runEnd, Font* source, int pixelSize, FontStyle style,
                  bool rtl, uint32_t script, float scale, bool bot, bool eot);
    void BreakLines(Font* font, float limit, float scale);
    // Ends a line of paragraph `paragraph` at cluster `end` and measures it.
    void AddLine(Font* font, int begin, int end, int paragraph, bool hyphen);
    // The clusters of [from, to) after which a line may end (ascending) into m_Opportunities.
    void FindOpportunities(const Paragraph& p, int from, int to);
    // The last opportunity of [from, to) when the line ends in a common way (between ideographs,
    // after the spaces before a word); -1 when the rules must be read.
    int PlainOpportunity(int from, int to) const;
    // A cluster's glyphs with their offsets in whole pixels from its pen.
    void ClusterParts(const Cluster& c, std::vector<ClusterGlyph>& parts) const;
    // The glyph a soft hyphen draws at the end of a line, and its advance.
    static uint32_t HyphenGlyph(const Cluster& c, float scale, float& advance);
    // Lays out at a font size; returns whether everything fit the box.
    bool Layout(const TextGenerationSettings& settings, int fontSize, bool wrap, bool emit);

    std::vector<uint32_t> m_Codes;
    std::vector<Char> m_Chars;
    std::vector<std::pair<int, Rect>> m_QuadRects; // by character index, ascending
    std::vector<int> m_SizeStack;
    std::vector<Color32> m_ColorStack;
    bool m_UniformSize = true;            // every character and quad at the settings' size
    bool m_UniformColor = true;           // no colour tag: every character in the settings' colour
    std::vector<int> m_Visible;           // character index of each visible character
    std::vector<uint32_t> m_ParaCodes;    // what the shaper and the bidi rules see
    std::vector<uint32_t> m_VisibleCodes; // of every paragraph, as written (line breaking)
    std::vector<uint8_t> m_ParaLevels;
    std::vector<uint32_t> m_CharKeys;
    std::vector<uint8_t> m_Breaks;
    std::vector<Font*> m_CharFonts;
    std::vector<int> m_CharScripts;
    std::vector<Cluster> m_Clusters;
    std::vector<Paragraph> m_Paragraphs;
    std::vector<LineRange> m_LineRanges;
    std::vector<uint32_t> m_Order; // a line's clusters in visual order: index << 8 | level
    std::vector<int> m_Opportunities;
    int m_BreakWindow = 16;
    std::vector<ClusterGlyph> m_Parts;
    std::vector<ShapedRun> m_Runs;
    std::vector<ShapedGlyph> m_Shaped;
    std::vector<uint8_t> m_Placed;
    hb_buffer_t* m_Buffer = nullptr;
    struct RecentGlyph
    {
        uint64_t batch = 0;
        Font* source = nullptr;
        uint32_t glyph = 0;
        int pixelSize = 0;
        FontStyle style = FontStyle::Normal;
        const GlyphInfo* info = nullptr;
    };
    static constexpr uint32_t kRecentGlyphs = 256;
    RecentGlyph m_RecentGlyphs[kRecentGlyphs];
    uint64_t m_GlyphBatch = 0;
    std::vector<UIVertex> m_Vertices;
    std::vector<UICharInfo> m_Characters;
    std::vector<UILineInfo> m_Lines;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineWidths;
    std::vector<float> m_LineHeights;
    std::vector<float> m_LineAscents;
    std::vector<float> m_LineHyphens;
    std::vector<float> m_Prefix;
    int m_VisibleCount = 0;
    int m_UsedSize = 0;
    Rect m_Extents;
    float m_MaxLineWidth = 0;
    float m_TotalHeight = 0;

    bool m_Valid = false;
    std::string m_LastText;
    TextGenerationSettings m_LastSettings;
    int m_LastAtlasRebuilds = -1;
};

} // namespace Engine
