/*
 * Converts UTF-8 text into positioned glyph quads, character records and line records, or just
 * measures it. Populate and the preferred-size methods decode into m_Codes, then call Layout,
 * which parses tags into m_Chars, finds glyph advances, breaks lines and sums their metrics. With
 * emit off, Layout stops there, which is how best fit tries sizes and how preferred sizes are read
 * from m_MaxLineWidth and m_TotalHeight. All passes share the same working buffers, so a
 * measurement overwrites the state of an earlier layout and clears m_Valid.
 */
#include "platform/engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine
{

namespace
{
// Includes the ideographic space U+3000. The no-break space U+00A0 is left out, so words joined by
// it are not split there.
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Ideographs, kana and hangul may break a line between any two of them.
bool IsWideScript(uint32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct NamedColor
{
    const char* name;
    Color32 color;
};
// Names match exactly and in lower case; "Red" is not found, and its tag is then drawn as text.
const NamedColor s_Colors[] = {
    {"aqua", {0, 255, 255, 255}},     {"black", {0, 0, 0, 255}},         {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},    {"cyan", {0, 255, 255, 255}},      {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},  {"green", {0, 128, 0, 255}},       {"grey", {128, 128, 128, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},     {"magenta", {255, 0, 255, 255}},
    {"maroon", {128, 0, 0, 255}},     {"navy", {0, 0, 128, 255}},        {"olive", {128, 128, 0, 255}},
    {"orange", {255, 165, 0, 255}},   {"purple", {128, 0, 128, 255}},    {"red", {255, 0, 0, 255}},
    {"silver", {192, 192, 192, 255}}, {"teal", {0, 128, 128, 255}},      {"white", {255, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
};

// Returns the value of one hex digit, or -1, which callers use to reject the whole colour.
int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts a name or # followed by 3, 4, 6 or 8 hex digits, optionally in matching quotes. On
// failure out is left untouched.
bool ParseColor(std::string_view v, Color32& out)
{
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#')
    {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8 && v.size() != 3 && v.size() != 4)
            return false;
        int digits[8];
        for (size_t i = 0; i < v.size(); ++i)
            if ((digits[i] = Hex(v[i])) < 0)
                return false;
        // Short forms repeat each digit, and 17 times a digit does that: f gives 255 and 8 gives
        // 136, so #f80 becomes 255, 136, 0 with full alpha.
        if (v.size() <= 4)
        {
            out = Color32(uint8_t(digits[0] * 17), uint8_t(digits[1] * 17), uint8_t(digits[2] * 17),
                          uint8_t(v.size() == 4 ? digits[3] * 17 : 255));
            return true;
        }
        out = Color32(uint8_t(digits[0] * 16 + digits[1]), uint8_t(digits[2] * 16 + digits[3]),
                      uint8_t(digits[4] * 16 + digits[5]), uint8_t(v.size() == 8 ? digits[6] * 16 + digits[7] : 255));
        return true;
    }
    for (const NamedColor& n : s_Colors)
        if (v == n.name)
        {
            out = n.color;
            return true;
        }
    return false;
}

// Succeeds only if the entire text is one finite number, so "12px" and "inf" fail. out may be
// written even then, so callers must check the result first.
bool ParseNumber(std::string_view v, float& out)
{
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty() || v.size() > 31)
        return false;
    // strtof needs a terminated string and a view into a tag has no terminator, hence the copy;
    // the length limit leaves room for the final zero.
    char buf[32];
    v.copy(buf, v.size());
    buf[v.size()] = 0;
    char* end = nullptr;
    out = std::strtof(buf, &end);
    return end == buf + v.size() && std::isfinite(out);
}

// The parameters of a quad tag: "size=40 x=0 y=0 width=1 height=1" (any order, all optional).
bool ParseQuad(std::string_view body, float& size, Rect& uv)
{
    // -1 marks a size that was not given; Parse then uses the text size in force at the tag.
    size = -1;
    uv = Rect(0, 0, 1, 1);
    while (!body.empty())
    {
        size_t start = body.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        body.remove_prefix(start);
        size_t end = body.find(' ');
        std::string_view item = body.substr(0, end);
        // The rest still begins with its space, which the next round skips. One item without '='
        // or with an unknown key rejects the whole tag.
        body = end == std::string_view::npos ? std::string_view() : body.substr(end);
        size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return false;
        std::string_view key = item.substr(0, eq);
        float value;
        // These keys are accepted but ignored, so their values need not be numbers.
        if (key == "material" || key == "name")
            continue;
        if (!ParseNumber(item.substr(eq + 1), value))
            return false;
        if (key == "size")
            size = value;
        else if (key == "x")
            uv.x = value;
        else if (key == "y")
            uv.y = value;
        else if (key == "width")
            uv.width = value;
        else if (key == "height")
            uv.height = value;
        else
            return false;
    }
    return true;
}
} // namespace

// Decodes strictly and recovers one byte at a time: a bad sequence yields U+FFFD for its first
// byte and decoding resumes at the next. The two bytes E2 82 alone therefore give two characters.
void TextGenerator::DecodeUtf8(std::string_view text, std::vector<uint32_t>& out)
{
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n)
    {
        unsigned char c = s[i];
        // The high bits of the first byte give the length; 0 marks a byte that cannot start a
        // character. E2 82 AC has length 3 and builds 0x2, then 0x82, then 0x20AC.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // The length is checked against the end of the text before any following byte is read.
        bool ok = len > 0 && i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k)
        {
            if ((s[i + size_t(k)] & 0xc0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + size_t(k)] & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok)
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
}

// Fills m_Chars with one entry per code point, giving each its size, style and colour. Tag
// characters stay in the array, so a character index still matches the source text and, times
// four, the first vertex of its quad.
void TextGenerator::Parse(const TextGenerationSettings& settings, int fontSize)
{
    m_Chars.resize(m_Codes.size());
    // Styles by nesting: a stack per kind, the top applies.
    int bold = 0, italic = 0;
    std::vector<int> sizes;
    std::vector<Color32> colors;
    Color32 base(settings.color);
    for (size_t i = 0; i < m_Codes.size();)
    {
        Char& ch = m_Chars[i];
        // resize keeps old entries, so each one is reset before use.
        ch = Char();
        ch.code = m_Codes[i];
        size_t tagEnd = i;
        if (settings.richText && ch.code == '<')
        {
            std::string body;
            size_t j = i + 1;
            // Looks for '>' but gives up at another '<', at a non-ASCII character or after 255
            // characters. This bounds the search and leaves a lone '<', as in "a < b", to be
            // drawn.
            for (; j < m_Codes.size() && j < i + 256 && m_Codes[j] != '>' && m_Codes[j] != '<' && m_Codes[j] < 0x80; ++j)
                body.push_back(char(m_Codes[j]));
            if (j < m_Codes.size() && m_Codes[j] == '>' && !body.empty())
            {
                bool valid = true, isQuad = false;
                float quadSize = -1, number = 0;
                Rect quadUV;
                Color32 color;
                std::string_view b = body;
                // Bold and italic are counted, so in <b><b>x</b>y</b> the y is still bold. A
                // closing tag with nothing open is invalid and appears as text. An opening tag
                // with a bad value falls through to the last branch and is drawn too.
                if (b == "b")
                    ++bold;
                else if (b == "/b")
                    valid = bold > 0 && bold--;
                else if (b == "i")
                    ++italic;
                else if (b == "/i")
                    valid = italic > 0 && italic--;
                else if (b.starts_with("color=") && ParseColor(b.substr(6), color))
                    colors.push_back(color);
                else if (b == "/color")
                    valid = !colors.empty() && (colors.pop_back(), true);
                else if (b.starts_with("size=") && ParseNumber(b.substr(5), number) && number > 0)
                    sizes.push_back(std::clamp(int(std::lround(number)), 1, 500));
                else if (b == "/size")
                    valid = !sizes.empty() && (sizes.pop_back(), true);
                else if (b.starts_with("material=") && ParseNumber(b.substr(9), number))
                    ;
                else if (b == "/material")
                    ;
                else if (b.starts_with("quad"))
                {
                    std::string_view params = b.substr(4);
                    if (!params.empty() && params.back() == '/')
                        params.remove_suffix(1);
                    // Requires a space after the name, so <quadrant> is not taken for a quad. A
                    // closing slash has already been removed.
                    valid = (params.empty() || params[0] == ' ') && ParseQuad(params, quadSize, quadUV);
                    isQuad = valid;
                }
                else
                    valid = false;
                if (valid)
                {
                    // Read after the tag took effect, so the characters of <size=30> carry size 30
                    // themselves.
                    int size = sizes.empty() ? fontSize : sizes.back();
                    for (size_t k = i; k <= j; ++k)
                    {
                        Char& t = m_Chars[k];
                        t = Char();
                        t.code = m_Codes[k];
                        t.tag = true;
                        t.size = size;
                        t.color = colors.empty() ? base : colors.back();
                    }
                    if (isQuad)
                    {
                        // Only the '<' carries the quad; the other tag characters remain of zero
                        // width.
                        m_Chars[i].quad = true;
                        m_Chars[i].size = quadSize > 0 ? std::clamp(int(std::lround(quadSize)), 1, 500) : size;
                        m_Chars[i].quadUV = quadUV;
                    }
                    tagEnd = j + 1;
                }
            }
        }
        if (tagEnd > i)
        {
            i = tagEnd;
            continue;
        }
        ch.size = sizes.empty() ? fontSize : sizes.back();
        // Tag styles are added to the label's own as bits, so </b> cannot remove bold that the
        // settings asked for.
        int style = int(settings.fontStyle) | (bold > 0 ? int(FontStyle::Bold) : 0) | (italic > 0 ? int(FontStyle::Italic) : 0);
        ch.style = FontStyle(style);
        ch.color = colors.empty() ? base : colors.back();
        ++i;
    }
}

// Runs parsing, measuring, line breaking and fitting, and with emit also placement. m_Codes must
// already hold the text and settings.font must not be null. The return value says whether the text
// fits; the output is produced either way.
bool TextGenerator::Layout(const TextGenerationSettings& settings, int fontSize, bool wrap, bool emit)
{
    Font* font = settings.font;
    float scale = settings.scaleFactor > 0 && std::isfinite(settings.scaleFactor) ? settings.scaleFactor : 1.0f;
    // Glyphs are made at screen size: size 14 at scale 2 uses 28 pixel glyphs. Their metrics are
    // later divided by the scale to return to canvas units.
    auto pixelSize = [&](int size) { return std::clamp(int(std::lround(float(size) * scale)), 1, 500); };
    Parse(settings, fontSize);

    // Glyphs and advances.
    for (Char& c : m_Chars)
    {
        c.advance = 0;
        c.glyph = GlyphInfo();
        // A quad's size is already in canvas units, so it is not divided by the scale.
        if (c.quad)
            c.advance = float(c.size);
        // Skipped characters keep an advance of zero. A carriage return therefore takes no room,
        // and only '\n' starts a line.
        if (c.tag || c.code == '\n' || c.code == '\r')
            continue;
        int px = pixelSize(c.size);
        // Only the emitting pass requests characters from the font, so the sizes tried by best fit
        // make no such requests.
        if (emit)
        {
            font->RequestCharacters(&c.code, 1, px, c.style);
            if (auto g = font->GetGlyph(c.code, px, c.style))
                c.glyph = *g;
        }
        else
            c.glyph = font->GetCharacterInfo(c.code, px, c.style);
        c.glyph.advance /= scale;
        c.glyph.bearingX /= scale;
        c.glyph.bearingY /= scale;
        c.glyph.width /= scale;
        c.glyph.height /= scale;
        c.advance = c.glyph.advance;
    }
    // A later request may have rebuilt the atlas: take every place again.
    if (emit)
        for (Char& c : m_Chars)
            if (!c.tag && c.code != '\n' && c.code != '\r')
                if (auto g = font->GetGlyph(c.code, pixelSize(c.size), c.style))
                    c.glyph.uv = g->uv;

    // Line breaks.
    float limit = wrap && settings.generationExtents.x > 0 ? settings.generationExtents.x : INFINITY;
    // Line l runs from m_LineStarts[l] up to the next start, or to the end of the text. There is
    // at least one line, even for empty text.
    m_LineStarts.clear();
    m_LineStarts.push_back(0);
    float x = 0;
    int lastBreak = -1; // a line may start here
    int n = int(m_Chars.size());
    for (int i = 0; i < n; ++i)
    {
        const Char& c = m_Chars[size_t(i)];
        int lineStart = m_LineStarts.back();
        if (!c.tag && c.code == '\n')
        {
            // The break belongs to the line it ends. "a\n" gives starts 0 and 2, so its second
            // line is empty but still has a height.
            m_LineStarts.push_back(i + 1);
            x = 0;
            lastBreak = -1;
            continue;
        }
        bool wide = !c.tag && IsWideScript(c.code);
        // Allows a break before a wide character, except at the start of a line, where it would
        // leave an empty line.
        if (wide && i > lineStart)
            lastBreak = i;
        // Spaces never cause a wrap; they may hang past the edge. Requiring x > 0 puts at least
        // one character with width on each line, however narrow the box. The small tolerance
        // absorbs rounding in the summed advances.
        if (c.advance > 0 && !IsSpace(c.code) && x + c.advance > limit + 1e-3f && x > 0)
        {
            // Breaks at the last allowed place, or inside the word if there is none. With "ab cd",
            // advances of 10 and a limit of 40, the d would reach 50, so the new line starts at
            // index 3 and x restarts at 10 for the c carried over.
            int at = lastBreak > lineStart ? lastBreak : i;
            m_LineStarts.push_back(at);
            x = 0;
            for (int k = at; k < i; ++k)
                x += m_Chars[size_t(k)].advance;
            lastBreak = -1;
        }
        x += c.advance;
        // Records a break after this character, so a space stays at the end of its line and the
        // next word starts the new one.
        if (!c.tag && (IsSpace(c.code) || wide))
            lastBreak = i + 1;
    }

    // Line metrics.
    size_t lines = m_LineStarts.size();
    m_LineWidths.assign(lines, 0);
    m_LineHeights.assign(lines, 0);
    m_LineAscents.assign(lines, 0);
    m_MaxLineWidth = 0;
    m_TotalHeight = 0;
    for (size_t l = 0; l < lines; ++l)
    {
        int begin = m_LineStarts[l], end = l + 1 < lines ? m_LineStarts[l + 1] : n;
        float width = 0, trimmed = 0;
        int biggest = 0;
        for (int k = begin; k < end; ++k)
        {
            const Char& c = m_Chars[size_t(k)];
            width += c.advance;
            // Trailing spaces are left out of the width, so they don't shift centred or
            // right-aligned lines.
            if (!IsSpace(c.code) && c.advance > 0)
                trimmed = width;
            // The largest character sets the line's height and ascent. Plain tag characters don't
            // count, but quads do.
            if (!c.tag || c.quad)
                biggest = std::max(biggest, c.size);
        }
        // A line with no drawable characters, such as an empty one, takes its height from the base
        // font size.
        if (biggest == 0)
            biggest = fontSize;
        int px = pixelSize(biggest);
        m_LineWidths[l] = trimmed;
        m_LineHeights[l] = font->GetLineHeight(px) / scale * settings.lineSpacing;
        m_LineAscents[l] = font->GetAscent(px) / scale;
        m_MaxLineWidth = std::max(m_MaxLineWidth, trimmed);
        m_TotalHeight += m_LineHeights[l];
    }

    // Lines that fit the box.
    Vector2 ext = settings.generationExtents;
    // Truncation drops whole lines from the end: a box 50 high with lines of 20 keeps two. With no
    // positive height there is no limit and all lines are kept.
    size_t kept = lines;
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && ext.y > 0)
    {
        float h = 0;
        kept = 0;
        while (kept < lines && h + m_LineHeights[kept] <= ext.y + 1e-3f)
            h += m_LineHeights[kept++];
    }
    bool fits = kept == lines && (settings.verticalOverflow == VerticalWrapMode::Truncate || ext.y <= 0 ||
                                  m_TotalHeight <= ext.y + 1e-3f);
    if (settings.horizontalOverflow == HorizontalWrapMode::Overflow && ext.x > 0 && m_MaxLineWidth > ext.x + 1e-3f)
        fits = false;
    // A word wider than the box breaks inside itself; best fit counts that as not fitting.
    if (wrap && ext.x > 0 && m_MaxLineWidth > ext.x + 1e-3f)
        fits = false;
    // Measuring ends here with the line metrics updated and the vertices, characters and lines of
    // the last emitted layout untouched.
    if (!emit)
        return fits;

    // Placement.
    m_Vertices.clear();
    m_Characters.clear();
    m_Lines.clear();
    float visibleHeight = 0;
    for (size_t l = 0; l < kept; ++l)
        visibleHeight += m_LineHeights[l];
    // Puts the origin at the pivot. A 100 by 50 box with a centred pivot has left -50 and top 25;
    // 20 of visible height aligned to the middle leaves 30 spare, so the first line's top is at
    // 10.
    float left = -settings.pivot.x * ext.x;
    float top = (1.0f - settings.pivot.y) * ext.y;
    float y = top - (ext.y - visibleHeight) * AnchorFractionFromTop(settings.textAnchor);
    float fx = AnchorFractionX(settings.textAnchor);
    // Index of the first character of the first dropped line, or the text length if nothing was
    // dropped.
    int lastVisible = kept < lines ? m_LineStarts[kept] : n;
    // Inverted bounds, so the first drawn quad sets them; if they stay inverted, nothing had width
    // and the extents are left at a default Rect.
    Vector2 mn(INFINITY, INFINITY), mx(-INFINITY, -INFINITY);
    // Starting value for the end cursor, which remains in use when the box is too low for even one
    // line.
    Vector2 cursor(left + (ext.x - (kept ? m_LineWidths[0] : 0)) * fx, y - (kept ? m_LineAscents[0] : 0));
    for (size_t l = 0; l < kept; ++l)
    {
        int begin = m_LineStarts[l], end = l + 1 < lines ? m_LineStarts[l + 1] : n;
        float baseline = y - m_LineAscents[l];
        float lx = left + (ext.x - m_LineWidths[l]) * fx;
        // Lines start on whole pixels so glyphs are not resampled.
        lx = std::round(lx * scale) / scale;
        m_Lines.push_back({begin, int(std::lround(m_LineHeights[l])), y, m_LineHeights[l] - m_LineHeights[l] / settings.lineSpacing});
        for (int k = begin; k < end; ++k)
        {
            const Char& c = m_Chars[size_t(k)];
            m_Characters.push_back({{lx, baseline}, c.tag && !c.quad ? 0.0f : c.advance});
            // Starts as an empty quad at the pen position. Tags, spaces and line breaks keep it,
            // so there are still four vertices for the character.
            float x0 = lx, x1 = lx, y0 = baseline, y1 = baseline;
            Rect uv;
            if (c.quad)
            {
                x1 = lx + float(c.size);
                y1 = baseline + float(c.size);
                uv = c.quadUV;
            }
            else if (!c.tag && c.glyph.width > 0 && c.glyph.height > 0)
            {
                // bearingX moves the glyph right from the pen and bearingY is the height of its
                // top above the baseline; the bottom follows from the glyph's height.
                x0 = lx + c.glyph.bearingX;
                x1 = x0 + c.glyph.width;
                y1 = baseline + c.glyph.bearingY;
                y0 = y1 - c.glyph.height;
                uv = c.glyph.uv;
            }
            m_Vertices.push_back({{x0, y1}, c.color, {uv.XMin(), uv.YMax()}, {}});
            m_Vertices.push_back({{x1, y1}, c.color, {uv.XMax(), uv.YMax()}, {}});
            m_Vertices.push_back({{x1, y0}, c.color, {uv.XMax(), uv.YMin()}, {}});
            m_Vertices.push_back({{x0, y0}, c.color, {uv.XMin(), uv.YMin()}, {}});
            // Zero-width quads are left out, so trailing spaces don't enlarge the extents.
            if (x1 > x0)
            {
                mn = Vector2::Min(mn, {x0, y0});
                mx = Vector2::Max(mx, {x1, y1});
            }
            lx += c.advance;
        }
        cursor = {lx, baseline};
        // After a line break the end cursor sits at the start of the next line.
        if (end > begin && !m_Chars[size_t(end - 1)].tag && m_Chars[size_t(end - 1)].code == '\n' && l + 1 < kept)
            cursor = {left + (ext.x - m_LineWidths[l + 1]) * fx, y - m_LineHeights[l] - m_LineAscents[l + 1]};
        // y is the top of the line, and y points up, so each next line lies lower.
        y -= m_LineHeights[l];
    }
    // The end cursor: a zero quad and a character record.
    Color32 base(settings.color);
    for (int k = 0; k < 4; ++k)
        m_Vertices.push_back({{cursor.x, cursor.y}, base, {0, 0}, {}});
    m_Characters.push_back({cursor, 0});
    m_VisibleCount = lastVisible;
    m_Extents = mn.x <= mx.x ? Rect::MinMax(mn.x, mn.y, mx.x, mx.y) : Rect();
    return fits;
}

// Returns true once text has been laid out, even if it did not fit the box. Only a missing font or
// font texture gives false.
bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings)
{
    Font* font = settings.font;
    if (!font || !font->GetTexture())
    {
        m_Vertices.clear();
        m_Characters.clear();
        m_Lines.clear();
        m_Valid = false;
        return false;
    }
    // Glyphs keep their atlas places until the atlas is rebuilt.
    if (m_Valid && text == m_LastText && settings == m_LastSettings && font->GetRebuildCount() == m_LastAtlasRebuilds)
        return true;
    DecodeUtf8(text, m_Codes);
    // A font size of 0 is laid out as 1.
    int size = std::clamp(settings.fontSize, 1, 500);
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    if (settings.resizeTextForBestFit)
    {
        // The upper bound is at least the lower one, so a minimum above the maximum uses the
        // minimum.
        int lo = std::clamp(settings.resizeTextMinSize, 1, 500), hi = std::clamp(settings.resizeTextMaxSize, lo, 500);
        // Binary search for the largest size that fits, relying on larger text not fitting better.
        // From 10 to 40 it tries 25; if that fits it tries 33, and if that fails, 29. When no size
        // fits, the minimum stays. Sizes set by tags are not changed by the search.
        size = lo;
        while (lo <= hi)
        {
            int mid = (lo + hi) / 2;
            if (Layout(settings, mid, wrap, false))
            {
                size = mid;
                lo = mid + 1;
            }
            else
                hi = mid - 1;
        }
    }
    m_UsedSize = size;
    // The tries only measured, so the chosen size is laid out once more with output, which also
    // restores the working buffers to that size.
    Layout(settings, size, wrap, true);
    m_LastText.assign(text);
    m_LastSettings = settings;
    // Read after Layout, whose own requests may rebuild the atlas; an earlier count would make the
    // next call miss the cache.
    m_LastAtlasRebuilds = font->GetRebuildCount();
    m_Valid = true;
    return true;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings)
{
    if (!settings.font)
        return 0;
    // The working buffers are about to be overwritten, so the next Populate must lay out again
    // even for identical input.
    m_Valid = false;
    DecodeUtf8(text, m_Codes);
    // Uses the plain font size even when best fit is on. Without wrapping only '\n' ends a line,
    // so the result is the widest line as written.
    Layout(settings, std::clamp(settings.fontSize, 1, 500), false, false);
    return m_MaxLineWidth;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings)
{
    if (!settings.font)
        return 0;
    m_Valid = false;
    DecodeUtf8(text, m_Codes);
    // Wraps only if the settings ask for it. The result adds up all lines, including those that
    // truncation would drop.
    Layout(settings, std::clamp(settings.fontSize, 1, 500), settings.horizontalOverflow == HorizontalWrapMode::Wrap, false);
    return m_TotalHeight;
}

} // namespace Engine
