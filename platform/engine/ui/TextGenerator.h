#pragma once
// Lays a string out for drawing. A "character" is a Unicode code point of the UTF-8 text
// (invalid bytes count one each and draw nothing). The result has, in string order:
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

class TextGenerator
{
public:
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
    // The font size used (best fit may pick a smaller one).
    int GetFontSizeUsedForBestFit() const { return m_UsedSize; }

    // Width of the widest line without wrapping; height with wrapping at the settings' width.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    // The code points of UTF-8 text, as this generator counts characters.
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

private:
    struct Char
    {
        uint32_t code = 0;
        bool tag = false;     // part of a rich-text tag: zero width
        bool quad = false;    // the '<' of a quad tag: one visible quad
        int size = 14;
        FontStyle style = FontStyle::Normal;
        Color32 color;
        Rect quadUV;
        float advance = 0;
        GlyphInfo glyph;
    };

    void Parse(const TextGenerationSettings& settings, int fontSize);
    // Lays out at a font size; returns whether everything fit the box.
    bool Layout(const TextGenerationSettings& settings, int fontSize, bool wrap, bool emit);

    std::vector<uint32_t> m_Codes;
    std::vector<Char> m_Chars;
    std::vector<UIVertex> m_Vertices;
    std::vector<UICharInfo> m_Characters;
    std::vector<UILineInfo> m_Lines;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineWidths;
    std::vector<float> m_LineHeights;
    std::vector<float> m_LineAscents;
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
