#include "platform/engine/ui/TextGenerator.h"

#include "platform/base/Hex.h"
#include "platform/base/Utf8.h"

#include <fribidi.h>
#include <hb.h>
#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Engine
{

namespace
{
// Includes the ideographic space U+3000. The no-break space U+00A0 is left out, so words joined by
// it are not split there.
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Small kana and the prolonged sound mark: a line does not start with them.
bool IsSmallKana(uint32_t c)
{
    static constexpr uint16_t s_Kana[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087,
                                          0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
                                          0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FC};
    if ((c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70))
        return true;
    return c >= 0x3041 && c <= 0x30FC && std::binary_search(std::begin(s_Kana), std::end(s_Kana), uint16_t(c));
}

// Full-width opening brackets: a line may end before them, even after a letter or digit.
bool IsWideOpening(uint32_t c)
{
    return (c >= 0x3008 && c <= 0x3010 && c % 2 == 0) || (c >= 0x3014 && c <= 0x301A && c % 2 == 0) || c == 0x301D ||
           c == 0xFF08 || c == 0xFF3B || c == 0xFF5B || c == 0xFF5F || c == 0xFF62;
}

bool IsAlphanumeric(uint32_t c)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c))
    {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
        return true;
    default:
        return false;
    }
}

// Characters that draw nothing of their own: they take the font of what they follow.
bool IsDefaultIgnorable(uint32_t c)
{
    // Most text (ideographs, hangul and the like) lies between the ranges.
    if (c < 0xAD || (c > 0x3164 && c < 0xFE00))
        return false;
    return c == 0xAD || c == 0x34F || c == 0x61C || (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5) ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// The script of a character, the most common ones without asking.
hb_script_t ScriptOf(hb_unicode_funcs_t* unicode, uint32_t c)
{
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return HB_SCRIPT_HAN;
    if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x309D && c <= 0x309F))
        return HB_SCRIPT_HIRAGANA;
    if ((c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FD && c <= 0x30FF))
        return HB_SCRIPT_KATAKANA;
    if ((c >= 0x0621 && c <= 0x063F) || (c >= 0x0641 && c <= 0x064A))
        return HB_SCRIPT_ARABIC;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return HB_SCRIPT_HANGUL;
    return hb_unicode_script(unicode, c);
}

// Whether a character can make a paragraph anything but plain left to right.
bool MayBeRightToLeft(uint32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067 ||
           (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF);
}

// A position in 1/64 pixel to whole pixels, halves up.
int WholePixels(int64_t v) { return int((v + 32) >> 6); }

// Marks and emoji modifiers belong to the character before them.
bool IsCombining(uint32_t c)
{
    // Below the combining marks, and ideographs and hangul syllables.
    if (c < 0x300 || (c >= 0x3100 && c < 0xA000) || (c >= 0xAC00 && c <= 0xD7A3))
        return false;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c))
    {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return c >= 0x1F3FB && c <= 0x1F3FF;
    }
}

struct NamedColor
{
    const char* name;
    Color32 color;
};
const NamedColor s_Colors[] = {
    {"aqua", {0, 255, 255, 255}},        {"black", {0, 0, 0, 255}},      {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},       {"cyan", {0, 255, 255, 255}},   {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},     {"green", {0, 128, 0, 255}},    {"grey", {128, 128, 128, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},     {"magenta", {255, 0, 255, 255}},
    {"maroon", {128, 0, 0, 255}},        {"navy", {0, 0, 128, 255}},     {"olive", {128, 128, 0, 255}},
    {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}}, {"red", {255, 0, 0, 255}},
    {"silver", {192, 192, 192, 255}},    {"teal", {0, 128, 128, 255}},   {"white", {255, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
};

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
            if ((digits[i] = Base::Hex::Digit(v[i])) < 0)
                return false;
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

void TextGenerator::DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) { Base::Utf8::DecodeAll(text, out); }

void TextGenerator::Parse(const TextGenerationSettings& settings, int fontSize)
{
    m_Chars.resize(m_Codes.size());
    m_QuadRects.clear();
    m_UniformSize = true;
    m_UniformColor = true;
    // Styles by nesting: a stack per kind, the top applies.
    int bold = 0, italic = 0;
    std::vector<int>& sizes = m_SizeStack;
    std::vector<Color32>& colors = m_ColorStack;
    sizes.clear();
    colors.clear();
    Color32 base(settings.color);
    // What plain characters take, until the next tag.
    Char plain;
    auto restyle = [&] {
        plain.size = int16_t(sizes.empty() ? fontSize : sizes.back());
        plain.style = uint8_t(int(settings.fontStyle) | (bold > 0 ? int(FontStyle::Bold) : 0) |
                              (italic > 0 ? int(FontStyle::Italic) : 0));
        plain.color = colors.empty() ? base : colors.back();
    };
    restyle();
    const uint32_t* codes = m_Codes.data();
    Char* chars = m_Chars.data();
    const size_t count = m_Codes.size();
    for (size_t i = 0; i < count;)
    {
        // Plain characters up to the next tag, written in one sweep.
        if (!settings.richText || codes[i] != '<')
        {
            // The style is copied whole and the code written after: building each record on the
            // stack first makes the processor wait on a partly overlapping store per character.
            const Char c = plain;
            for (; i < count && (!settings.richText || codes[i] != '<'); ++i)
            {
                std::memcpy(static_cast<void*>(chars + i), &c, sizeof(Char));
                chars[i].code = codes[i];
            }
            continue;
        }
        Char& ch = m_Chars[i];
        ch = plain;
        ch.code = m_Codes[i];
        size_t tagEnd = i;
        {
            std::string body;
            size_t j = i + 1;
            for (; j < m_Codes.size() && j < i + 256 && m_Codes[j] != '>' && m_Codes[j] != '<' && m_Codes[j] < 0x80;
                 ++j)
                body.push_back(char(m_Codes[j]));
            if (j < m_Codes.size() && m_Codes[j] == '>' && !body.empty())
            {
                bool valid = true, isQuad = false;
                float quadSize = -1, number = 0;
                Rect quadUV;
                Color32 color;
                std::string_view b = body;
                if (b == "b")
                    ++bold;
                else if (b == "/b")
                    valid = bold > 0 && bold--;
                else if (b == "i")
                    ++italic;
                else if (b == "/i")
                    valid = italic > 0 && italic--;
                else if (b.starts_with("color=") && ParseColor(b.substr(6), color))
                {
                    colors.push_back(color);
                    m_UniformColor = false;
                }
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
                    valid = (params.empty() || params[0] == ' ') && ParseQuad(params, quadSize, quadUV);
                    isQuad = valid;
                }
                else
                    valid = false;
                if (valid)
                {
                    restyle();
                    Char tag;
                    tag.tag = true;
                    tag.size = plain.size;
                    tag.color = plain.color;
                    for (size_t k = i; k <= j; ++k)
                    {
                        m_Chars[k] = tag;
                        m_Chars[k].code = m_Codes[k];
                    }
                    if (isQuad)
                    {
                        m_Chars[i].quad = true;
                        m_Chars[i].size =
                            int16_t(quadSize > 0 ? std::clamp(int(std::lround(quadSize)), 1, 500) : plain.size);
                        m_QuadRects.push_back({int(i), quadUV});
                        m_UniformSize = m_UniformSize && m_Chars[i].size == fontSize;
                    }
                    if (plain.size != fontSize)
                        m_UniformSize = false;
                    tagEnd = j + 1;
                }
            }
        }
        if (tagEnd > i)
        {
            i = tagEnd;
            continue;
        }
        ++i;
    }
}

TextGenerator::TextGenerator() : m_Buffer(hb_buffer_create()) {}

Rect TextGenerator::QuadRect(int index) const
{
    auto it = std::lower_bound(m_QuadRects.begin(), m_QuadRects.end(), index,
                               [](const std::pair<int, Rect>& q, int i) { return q.first < i; });
    return it != m_QuadRects.end() && it->first == index ? it->second : Rect(0, 0, 1, 1);
}

TextGenerator::~TextGenerator() { hb_buffer_destroy(m_Buffer); }

void TextGenerator::FindLineBreaks(const std::vector<uint32_t>& codes, std::vector<uint8_t>& out)
{
    FindLineBreaks(codes.data(), codes.size(), out);
}

void TextGenerator::FindLineBreaks(const uint32_t* codes, size_t n, std::vector<uint8_t>& out)
{
    static const bool s_Ready = (init_linebreak(), true);
    (void)s_Ready;
    static std::vector<char> s_Breaks;
    out.assign(n, 0);
    if (n == 0)
        return;
    s_Breaks.resize(n);
    // The library takes U+FFFF for the end of its input and aborts the program on it: a
    // noncharacter breaks like the replacement character.
    static std::vector<uint32_t> s_Clean;
    if (std::find(codes, codes + n, 0xFFFFu) != codes + n)
    {
        s_Clean.assign(codes, codes + n);
        std::replace(s_Clean.begin(), s_Clean.end(), 0xFFFFu, 0xFFFDu);
        codes = s_Clean.data();
    }
    static_assert(sizeof(utf32_t) == sizeof(uint32_t));
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(codes), n, nullptr, s_Breaks.data());
    for (size_t i = 0; i + 1 < n; ++i)
    {
        // The library lets small kana start a line; East Asian typesetting does not.
        if (IsSmallKana(codes[i + 1]))
            continue;
        out[i] = s_Breaks[i] == LINEBREAK_MUSTBREAK ? 2 : s_Breaks[i] == LINEBREAK_ALLOWBREAK ? 1 : 0;
        // Its rules keep a letter with a full-width bracket after it, as with a narrow one.
        if (!out[i] && IsWideOpening(codes[i + 1]) && IsAlphanumeric(codes[i]))
            out[i] = 1;
    }
    out[n - 1] = 1;
}

namespace
{
// An ideograph or kana that lets a line end before and after it (not small, not a mark).
bool IsPlainIdeograph(uint32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) ||
           (((c >= 0x3042 && c <= 0x3094) || (c >= 0x30A2 && c <= 0x30FA)) && !IsSmallKana(c));
}

// A letter or digit that keeps to its neighbours of the same kind and breaks after spaces.
bool IsWordLetter(uint32_t c)
{
    return (c < 0x80 && (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9'))) ||
           (c >= 0x0621 && c <= 0x063A) || (c >= 0x0641 && c <= 0x064A);
}
} // namespace

int TextGenerator::PlainOpportunity(int from, int to) const
{
    const uint32_t* codes = m_VisibleCodes.data();
    auto single = [&](int k, uint32_t& code) {
        const Cluster& c = m_Clusters[size_t(k)];
        code = codes[c.first];
        return c.end - c.first == 1;
    };
    uint32_t next = codes[m_Clusters[size_t(to)].first], code = 0;
    // Between two ideographs.
    if (single(to - 1, code) && IsPlainIdeograph(code) && IsPlainIdeograph(next))
        return to - 1;
    // After the spaces before a word of letters and digits, when a letter, digit or closing
    // stop stands before them.
    if (!IsWordLetter(next))
        return -1;
    int k = to - 1;
    while (k >= from && single(k, code) && IsWordLetter(code))
        --k;
    if (k < from || !single(k, code) || code != ' ')
        return -1;
    const int spaces = k;
    while (k >= from && single(k, code) && code == ' ')
        --k;
    if (k < from)
        return -1;
    const uint32_t before = codes[m_Clusters[size_t(k)].end - 1];
    const bool stop =
        before == '.' || before == ',' || before == ';' || before == ':' || before == '!' || before == '?';
    return IsWordLetter(before) || stop ? spaces : -1;
}

void TextGenerator::FindOpportunities(const Paragraph& p, int from, int to)
{
    m_Opportunities.clear();
    if (from >= to)
        return;
    // The common ends of a line need not the rules' machinery: only the last opportunity is
    // used, and these have no other after them.
    if (const int plain = PlainOpportunity(from, to); plain >= 0)
    {
        m_Opportunities.push_back(plain);
        return;
    }
    // Only the end of the line matters: the rules are read over a window before it, widened
    // when it holds no opportunity. Its first characters lack their context and are not trusted,
    // unless the window starts the line (after an opportunity, or at the paragraph's start).
    constexpr int kWarmUp = 4, kAhead = 4;
    const int lineStart = m_Clusters[size_t(from)].first;
    const int lastChar = m_Clusters[size_t(to - 1)].end - 1;
    const int ahead = std::min(p.visibleEnd, lastChar + 1 + kAhead);
    // The window starts at the size that sufficed for the previous line.
    for (int window = m_BreakWindow;; window *= 4)
    {
        const int begin = std::max(lineStart, lastChar - window);
        const bool whole = begin == lineStart;
        m_BreakWindow = window == m_BreakWindow ? std::max(8, window / 2) : window / 2;
        FindLineBreaks(m_VisibleCodes.data() + begin, size_t(ahead - begin), m_Breaks);
        const int trusted = whole ? begin : begin + kWarmUp;
        for (int j = from; j < to; ++j)
        {
            const int last = m_Clusters[size_t(j)].end - 1;
            if (last >= trusted && m_Breaks[size_t(last - begin)])
                m_Opportunities.push_back(j);
        }
        if (!m_Opportunities.empty() || whole)
            return;
    }
}

void TextGenerator::Shape(Font* font, float scale)
{
    m_Visible.clear();
    m_Clusters.clear();
    m_Paragraphs.clear();
    m_VisibleCodes.clear();
    m_Runs.clear();
    m_Shaped.clear();
    const int n = int(m_Chars.size());
    int start = 0;
    for (int i = 0; i <= n; ++i)
        if (i == n || (!m_Chars[size_t(i)].tag && m_Chars[size_t(i)].code == '\n'))
        {
            ShapeParagraph(font, scale, start, i);
            start = i + 1;
        }
}

namespace
{
// Right-to-left text without left-to-right letters, marks, explicit formatting or separators
// other than common ones (most Arabic and Hebrew prose) needs little of the bidirectional rules:
// the paragraph is at level 1, every neutral lies between right-to-left ends and takes it, and
// numbers, with a single common separator between two numbers of one kind, go one level up.
// False (levels untouched) for any other paragraph.
bool QuickLevels(const FriBidiCharType* types, int count, uint8_t* levels)
{
    bool strong = false, arabic = false; // whether a strong character came, and the last was Arabic
    for (int k = 0; k < count; ++k)
    {
        const FriBidiCharType t = types[k];
        if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL)
        {
            strong = true;
            arabic = t == FRIBIDI_TYPE_AL;
            levels[k] = 1;
        }
        else if (t == FRIBIDI_TYPE_EN || t == FRIBIDI_TYPE_AN)
        {
            levels[k] = 2;
            // European digits after Arabic letters count as Arabic ones.
            auto kind = [arabic](FriBidiCharType n) { return n == FRIBIDI_TYPE_AN || arabic; };
            if (k >= 2 && types[k - 1] == FRIBIDI_TYPE_CS &&
                (types[k - 2] == FRIBIDI_TYPE_EN || types[k - 2] == FRIBIDI_TYPE_AN) && kind(types[k - 2]) == kind(t))
                levels[k - 1] = 2;
        }
        else if (t == FRIBIDI_TYPE_WS || t == FRIBIDI_TYPE_CS || t == FRIBIDI_TYPE_ON)
            levels[k] = 1;
        else
            return false;
    }
    return strong;
}
} // namespace

bool TextGenerator::ParagraphLevels(const uint32_t* codes, int count, uint8_t* levels, bool& rtl, bool quick)
{
    rtl = false;
    if (count <= 0)
        return false;
    static std::vector<FriBidiCharType> s_Types;
    static std::vector<FriBidiBracketType> s_Brackets;
    static std::vector<FriBidiLevel> s_Levels;
    s_Types.resize(size_t(count));
    const auto* str = reinterpret_cast<const FriBidiChar*>(codes);
    fribidi_get_bidi_types(str, count, s_Types.data());
    if (quick && QuickLevels(s_Types.data(), count, levels))
    {
        rtl = true;
        return true;
    }
    s_Brackets.resize(size_t(count));
    s_Levels.resize(size_t(count));
    // Paired brackets (ASCII ones, and none below U+0F3A besides) take part only when there
    // are some.
    const bool brackets = std::any_of(codes, codes + count, [](uint32_t c) {
        return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c >= 0x0F3A;
    });
    if (brackets)
        fribidi_get_bracket_types(str, count, s_Types.data(), s_Brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(s_Types.data(), brackets ? s_Brackets.data() : nullptr, count, &direction,
                                            s_Levels.data()) <= 0)
    {
        std::fill(levels, levels + count, uint8_t(0));
        return false;
    }
    rtl = FRIBIDI_IS_RTL(direction);
    for (int k = 0; k < count; ++k)
        levels[k] = uint8_t(s_Levels[size_t(k)]);
    return true;
}

void TextGenerator::ShapeParagraph(Font* font, float scale, int charBegin, int charEnd)
{
    Paragraph p;
    p.charBegin = charBegin;
    p.clusterBegin = int(m_Clusters.size());
    const int v0 = int(m_Visible.size());
    // Rich-text tags drop out; a quad tag is one object character.
    const size_t span = size_t(charEnd - charBegin);
    m_Visible.resize(size_t(v0) + span);
    m_VisibleCodes.resize(size_t(v0) + span);
    m_ParaCodes.resize(span);
    m_CharKeys.resize(span);
    int* visible = m_Visible.data() + v0;
    uint32_t* visibleCodes = m_VisibleCodes.data() + v0;
    uint32_t* codes = m_ParaCodes.data();
    uint32_t* keys = m_CharKeys.data();
    const Char* chars = m_Chars.data();
    int count = 0;
    bool mayBeRtl = false;
    for (int i = charBegin; i < charEnd; ++i)
    {
        const Char& c = chars[i];
        if ((c.tag && !c.quad) || c.code == '\r')
            continue;
        const uint32_t code = c.quad ? 0xFFFC : c.code;
        visible[count] = i;
        codes[count] = code;
        visibleCodes[count] = code;
        // Characters of one size and style (and no quad) may share a run.
        keys[count] = uint32_t(c.size) << 8 | uint32_t(c.style) << 1 | (c.quad ? 1u : 0u);
        mayBeRtl = mayBeRtl || (code >= 0x0590 && MayBeRightToLeft(code));
        ++count;
    }
    m_Visible.resize(size_t(v0 + count));
    m_VisibleCodes.resize(size_t(v0 + count));
    m_ParaCodes.resize(size_t(count));
    m_CharKeys.resize(size_t(count));

    // Embedding levels by the bidirectional rules; the paragraph's direction from its first
    // strong character. Text without a right-to-left character is all at level 0.
    m_ParaLevels.assign(size_t(count), 0);
    if (mayBeRtl && ParagraphLevels(codes, count, m_ParaLevels.data(), p.rtl))
        p.levels = p.rtl || std::any_of(m_ParaLevels.begin(), m_ParaLevels.end(), [](uint8_t l) { return l != 0; });
    // The font of each character: marks and invisible formatting stay with what they follow.
    // Common characters (spaces, digits, punctuation) take the script before them, or the first
    // one after them at the paragraph's start.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    m_CharFonts.resize(size_t(count));
    m_CharScripts.resize(size_t(count));
    Font** fonts = m_CharFonts.data();
    int* scripts = m_CharScripts.data();
    Font* previous = font;
    int script = -1, leading = 0;
    for (int k = 0; k < count; ++k)
    {
        uint32_t cp = codes[k];
        if (cp == '\t')
            codes[k] = cp = ' '; // the shaper would draw a missing-glyph box
        Font* own = cp == 0xFFFC || IsDefaultIgnorable(cp) ? previous : font->GetFontForCharacter(cp);
        // A mark the font before it has stays with it; asked only when the fonts differ.
        if (own != previous && k > 0 && IsCombining(cp) && previous->HasCharacter(cp))
            own = previous;
        fonts[k] = previous = own;
        const hb_script_t s = ScriptOf(unicode, cp);
        if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN)
            script = int(s);
        else if (script < 0)
            ++leading;
        scripts[k] = script;
    }
    for (int k = 0; k < leading && leading < count; ++k)
        scripts[k] = scripts[leading];

    const uint8_t* levels = m_ParaLevels.data();
    int lastSize = -1, px = 0;
    for (int k = 0; k < count;)
    {
        const Char& c = chars[visible[k]];
        if (c.quad)
        {
            Cluster q;
            q.first = v0 + k;
            q.end = q.first + 1;
            q.glyphBegin = q.glyphEnd = int(m_Shaped.size());
            q.advance = float(c.size);
            q.level = levels[k];
            q.quad = true;
            q.style = FontStyle(c.style);
            m_Clusters.push_back(q);
            ++k;
            continue;
        }
        int end = k + 1;
        while (end < count && keys[end] == keys[k] && levels[end] == levels[k] && fonts[end] == fonts[k] &&
               scripts[end] == scripts[k])
            ++end;
        if (c.size != lastSize)
        {
            lastSize = c.size;
            px = std::clamp(int(std::lround(float(c.size) * scale)), 1, 500);
        }
        ShapeRun(v0, k, end, fonts[k], px, FontStyle(c.style), (levels[k] & 1) != 0,
                 uint32_t(scripts[k] < 0 ? int(HB_SCRIPT_INVALID) : scripts[k]), scale, k == 0, end == count);
        k = end;
    }
    p.clusterEnd = int(m_Clusters.size());
    p.visibleEnd = int(m_Visible.size());
    m_Paragraphs.push_back(p);
}

void TextGenerator::ShapeRun(int paragraphVisible, int runBegin, int runEnd, Font* source, int pixelSize,
                             FontStyle style, bool rtl, uint32_t script, float scale, bool bot, bool eot)
{
    hb_font_t* hb = source->GetShapingFont(pixelSize);
    hb_buffer_clear_contents(m_Buffer);
    hb_buffer_add_codepoints(m_Buffer, m_ParaCodes.data(), int(m_ParaCodes.size()), unsigned(runBegin),
                             runEnd - runBegin);
    hb_buffer_set_direction(m_Buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(m_Buffer, hb_script_t(script));
    hb_buffer_set_flags(m_Buffer, hb_buffer_flags_t((bot ? HB_BUFFER_FLAG_BOT : 0) | (eot ? HB_BUFFER_FLAG_EOT : 0)));
    hb_shape(hb, m_Buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(m_Buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(m_Buffer, nullptr);

    ShapedRun& run = m_Runs.emplace_back(); // written in place, as the clusters below
    run.font = source;
    run.pixelSize = pixelSize;
    run.rightToLeft = rtl;
    run.script = script;
    run.firstChar = m_Visible[size_t(paragraphVisible + runBegin)];
    run.endChar = m_Visible[size_t(paragraphVisible + runEnd - 1)] + 1;
    run.firstGlyph = int(m_Shaped.size());
    run.glyphCount = int(n);

    const bool bold = (int(style) & int(FontStyle::Bold)) != 0;
    const float embolden = bold ? source->GetEmboldenAdvance(pixelSize) : 0;
    // Glyph groups of one cluster, in the shaper's (visual) order; made logical below.
    const size_t firstCluster = m_Clusters.size();
    const int firstGlyph = int(m_Shaped.size());
    m_Shaped.resize(m_Shaped.size() + n);
    ShapedGlyph* shaped = m_Shaped.data() + firstGlyph;
    const int* visible = m_Visible.data() + paragraphVisible;
    const uint32_t* codes = m_ParaCodes.data();
    const uint8_t* levels = m_ParaLevels.data();
    for (unsigned i = 0; i < n;)
    {
        const unsigned value = info[i].cluster;
        unsigned j = i + 1;
        while (j < n && info[j].cluster == value)
            ++j;
        // Written in place: a record built on the stack and copied makes the processor wait on
        // partly overlapping stores.
        Cluster& c = m_Clusters.emplace_back();
        c.source = source;
        c.pixelSize = pixelSize;
        c.style = style;
        c.first = paragraphVisible + int(value);
        // The next cluster in reading order starts where this one ends.
        const unsigned next =
            rtl ? (i > 0 ? info[i - 1].cluster : unsigned(runEnd)) : (j < n ? info[j].cluster : unsigned(runEnd));
        c.end = paragraphVisible + int(next);
        c.glyphBegin = firstGlyph + int(i);
        c.glyphEnd = firstGlyph + int(j);
        c.level = levels[value];
        int pen = 0;
        for (unsigned g = i; g < j; ++g)
        {
            shaped[g] = {info[g].codepoint, visible[info[g].cluster], pos[g].x_advance, pos[g].x_offset,
                         pos[g].y_offset};
            pen += WholePixels(pos[g].x_advance);
        }
        if (bold)
        {
            float extra = 0;
            for (unsigned g = i; g < j; ++g)
                if (pos[g].x_advance != 0)
                    extra += embolden;
            c.advance = (float(pen) + extra) / scale;
        }
        else
            c.advance = scale == 1.0f ? float(pen) : float(pen) / scale;
        const uint32_t first = codes[value], last = codes[next - 1];
        if (next == value + 1)
        {
            c.space = IsSpace(first);
            c.softHyphen = first == 0xAD;
        }
        else
        {
            bool space = true;
            for (unsigned v = value; v < next && space; ++v)
                space = IsSpace(codes[v]);
            c.space = space;
            c.softHyphen = false;
        }
        // Required breaks inside a paragraph; the allowed ones are found when a line is full.
        c.breakAfter = last == 0x0B || last == 0x0C || last == 0x85 || last == 0x2028 || last == 0x2029;
        i = j;
    }
    if (rtl)
        std::reverse(m_Clusters.begin() + long(firstCluster), m_Clusters.end());
}

void TextGenerator::ClusterParts(const Cluster& c, std::vector<ClusterGlyph>& parts) const
{
    parts.clear();
    const float embolden = (int(c.style) & int(FontStyle::Bold)) ? c.source->GetEmboldenAdvance(c.pixelSize) : 0;
    int pen = 0;
    float extra = 0;
    for (int g = c.glyphBegin; g < c.glyphEnd; ++g)
    {
        const ShapedGlyph& s = m_Shaped[size_t(g)];
        parts.push_back({s.glyph, pen + (extra != 0 ? int(std::lround(extra)) : 0) + WholePixels(s.xOffset),
                         WholePixels(s.yOffset)});
        pen += WholePixels(s.xAdvance);
        if (s.xAdvance != 0)
            extra += embolden;
    }
}

uint32_t TextGenerator::HyphenGlyph(const Cluster& c, float scale, float& advance)
{
    Font* source = c.source;
    uint32_t glyph = source->GetGlyphIndex(0x2010);
    if (!glyph)
        glyph = source->GetGlyphIndex('-');
    hb_font_t* hb = source->GetShapingFont(c.pixelSize);
    float extra = (int(c.style) & int(FontStyle::Bold)) ? source->GetEmboldenAdvance(c.pixelSize) : 0;
    advance = (float(WholePixels(hb_font_get_glyph_h_advance(hb, glyph))) + extra) / scale;
    return glyph;
}

void TextGenerator::AddLine(Font* font, int begin, int end, int paragraph, bool hyphen)
{
    LineRange& r = m_LineRanges.emplace_back();
    r.clusterBegin = begin;
    r.clusterEnd = end;
    r.paragraph = paragraph;
    r.hyphen = hyphen;
    float width = 0, trimmed = 0, ascent = 0, descent = 0;
    const Font* lastSource = font;
    int lastPixels = 0;
    for (int k = begin; k < end; ++k)
    {
        const Cluster& c = m_Clusters[size_t(k)];
        width += c.advance;
        if (!c.space && c.advance > 0)
            trimmed = width;
        if (c.source && (c.source != lastSource || c.pixelSize != lastPixels) && c.source != font)
        {
            lastSource = c.source;
            lastPixels = c.pixelSize;
            ascent = std::max(ascent, c.source->GetAscent(c.pixelSize));
            descent = std::max(descent, -c.source->GetDescent(c.pixelSize));
        }
    }
    r.width = width;
    r.trimmed = trimmed;
    r.ascent = ascent;
    r.descent = descent;
}

void TextGenerator::BreakLines(Font* font, float limit, float scale)
{
    m_LineRanges.clear();
    m_BreakWindow = 16;
    for (int pi = 0; pi < int(m_Paragraphs.size()); ++pi)
    {
        const Paragraph& p = m_Paragraphs[size_t(pi)];
        int start = p.clusterBegin;
        float x = 0;
        // Width of clusters [start, k) is m_Prefix[k] - m_Prefix[start] (paragraph-relative).
        m_Prefix.assign(size_t(p.clusterEnd - p.clusterBegin + 1), 0);
        for (int k = p.clusterBegin; k < p.clusterEnd; ++k)
            m_Prefix[size_t(k - p.clusterBegin + 1)] =
                m_Prefix[size_t(k - p.clusterBegin)] + m_Clusters[size_t(k)].advance;
        auto width = [&](int from, int to) {
            return m_Prefix[size_t(to - p.clusterBegin)] - m_Prefix[size_t(from - p.clusterBegin)];
        };
        for (int k = p.clusterBegin; k < p.clusterEnd; ++k)
        {
            const Cluster& c = m_Clusters[size_t(k)];
            if (c.advance > 0 && !c.space && x + c.advance > limit + 1e-3f && x > 0)
            {
                int end = -1;
                bool hyphen = false;
                FindOpportunities(p, start, k);
                for (size_t o = m_Opportunities.size(); o-- > 0;)
                {
                    int at = m_Opportunities[o];
                    if (!m_Clusters[size_t(at)].softHyphen)
                    {
                        end = at + 1;
                        break;
                    }
                    float hyphenWidth = 0;
                    HyphenGlyph(m_Clusters[size_t(at)], scale, hyphenWidth);
                    if (width(start, at + 1) + hyphenWidth <= limit + 1e-3f)
                    {
                        end = at + 1;
                        hyphen = true;
                        break;
                    }
                }
                // A word longer than the line breaks before the character that does not fit.
                if (end < 0)
                    end = k;
                AddLine(font, start, end, pi, hyphen);
                start = end;
                x = width(end, k);
            }
            x += c.advance;
            if (c.breakAfter && k + 1 < p.clusterEnd)
            {
                AddLine(font, start, k + 1, pi, false);
                start = k + 1;
                x = 0;
            }
        }
        AddLine(font, start, p.clusterEnd, pi, false);
    }
}

bool TextGenerator::Layout(const TextGenerationSettings& settings, int fontSize, bool wrap, bool emit)
{
    Font* font = settings.font;
    float scale = settings.scaleFactor > 0 && std::isfinite(settings.scaleFactor) ? settings.scaleFactor : 1.0f;
    auto pixelSize = [&](int size) { return std::clamp(int(std::lround(float(size) * scale)), 1, 500); };
    Parse(settings, fontSize);
    Shape(font, scale);

    // Line breaks.
    float limit = wrap && settings.generationExtents.x > 0 ? settings.generationExtents.x : INFINITY;
    BreakLines(font, limit, scale);
    const int n = int(m_Chars.size());
    const size_t lines = m_LineRanges.size();
    m_LineStarts.resize(lines);
    for (size_t l = 0; l < lines; ++l)
    {
        const LineRange& r = m_LineRanges[l];
        const Paragraph& p = m_Paragraphs[size_t(r.paragraph)];
        // A line takes what follows the previous line's last character: tags, spaces and all.
        m_LineStarts[l] = r.clusterBegin == p.clusterBegin
                              ? p.charBegin
                              : m_Visible[size_t(m_Clusters[size_t(r.clusterBegin - 1)].end - 1)] + 1;
    }

    // Line metrics.
    m_LineWidths.resize(lines);
    m_LineHeights.resize(lines);
    m_LineAscents.resize(lines);
    m_LineHyphens.assign(lines, 0);
    m_MaxLineWidth = 0;
    m_TotalHeight = 0;
    for (size_t l = 0; l < lines; ++l)
    {
        const LineRange& r = m_LineRanges[l];
        const float width = r.width, ascent = r.ascent, descent = r.descent;
        float trimmed = r.trimmed;
        if (r.hyphen)
        {
            HyphenGlyph(m_Clusters[size_t(r.clusterEnd - 1)], scale, m_LineHyphens[l]);
            trimmed = width + m_LineHyphens[l];
        }
        int biggest = fontSize;
        if (!m_UniformSize)
        {
            int begin = m_LineStarts[l], end = l + 1 < lines ? m_LineStarts[l + 1] : n;
            biggest = 0;
            for (int k = begin; k < end; ++k)
            {
                const Char& c = m_Chars[size_t(k)];
                if (!c.tag || c.quad)
                    biggest = std::max(biggest, int(c.size));
            }
            if (biggest == 0)
                biggest = fontSize;
        }
        int px = pixelSize(biggest);
        m_LineWidths[l] = trimmed;
        float height = font->GetLineHeight(px), above = font->GetAscent(px);
        // A taller fallback font grows the line, so its glyphs stay inside it.
        if (ascent > above || descent > height - above)
        {
            const float below = std::max(height - above, descent);
            above = std::max(above, ascent);
            height = above + below;
        }
        m_LineHeights[l] = height / scale * settings.lineSpacing;
        m_LineAscents[l] = above / scale;
        m_MaxLineWidth = std::max(m_MaxLineWidth, trimmed);
        m_TotalHeight += m_LineHeights[l];
    }

    // Lines that fit the box.
    Vector2 ext = settings.generationExtents;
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
    if (!emit)
        return fits;

    // Placement, line by line: a line's glyphs go into the atlas, then it is placed while its
    // clusters are at hand. A request may rebuild the atlas and move the glyphs of lines placed
    // before it; then every line is placed again once all are in.
    const int lastVisible = kept < lines ? m_LineStarts[kept] : n;
    auto canvas = [scale](float v) { return scale == 1.0f ? v : v / scale; };
    // Every vertex and character record is written below: no need to clear them first.
    m_Vertices.resize(size_t(lastVisible + 1) * 4);
    m_Characters.resize(size_t(lastVisible + 1));
    m_Placed.resize(size_t(lastVisible));
    float visibleHeight = 0;
    for (size_t l = 0; l < kept; ++l)
        visibleHeight += m_LineHeights[l];
    const float left = -settings.pivot.x * ext.x;
    const float top = (1.0f - settings.pivot.y) * ext.y;
    const float firstTop = top - (ext.y - visibleHeight) * AnchorFractionFromTop(settings.textAnchor);
    const float fx = AnchorFractionX(settings.textAnchor);
    Vector2 mn, mx, cursor;
    float y = 0;
    // Text without colour tags is all in the settings' colour: no need to read each character.
    const Color32 base(settings.color);
    const bool uniformColor = m_UniformColor;
    auto setQuad = [&](int ci, float x0, float y0, float x1, float y1, const Rect& uv) {
        UIVertex* v = &m_Vertices[size_t(ci) * 4];
        const Color32 color = uniformColor ? base : m_Chars[size_t(ci)].color;
        v[0] = {{x0, y1}, color, {uv.XMin(), uv.YMax()}, {}};
        v[1] = {{x1, y1}, color, {uv.XMax(), uv.YMax()}, {}};
        v[2] = {{x1, y0}, color, {uv.XMax(), uv.YMin()}, {}};
        v[3] = {{x0, y0}, color, {uv.XMin(), uv.YMin()}, {}};
        if (x1 > x0)
        {
            mn.x = x0 < mn.x ? x0 : mn.x;
            mn.y = y0 < mn.y ? y0 : mn.y;
            mx.x = x1 > mx.x ? x1 : mx.x;
            mx.y = y1 > mx.y ? y1 : mx.y;
        }
    };
    auto lineLeft = [&](size_t l) {
        const bool rtl = m_Paragraphs[size_t(m_LineRanges[l].paragraph)].rtl;
        float lx = left + (ext.x - m_LineWidths[l]) * (rtl ? 1.0f - fx : fx);
        // Lines start on whole pixels so glyphs are not resampled.
        return std::round(lx * scale) / scale;
    };
    const uint64_t batch = ++m_GlyphBatch;
    auto request = [&](size_t l) {
        const LineRange& r = m_LineRanges[l];
        for (int k = r.clusterBegin; k < r.clusterEnd; ++k)
        {
            Cluster& c = m_Clusters[size_t(k)];
            c.atlas = nullptr;
            const int glyphs = c.glyphEnd - c.glyphBegin;
            if (c.quad || !c.source)
                continue;
            if (r.hyphen && k == r.clusterEnd - 1)
            {
                float advance = 0;
                c.atlas = font->RequestGlyph(*c.source, HyphenGlyph(c, scale, advance), c.pixelSize, c.style);
            }
            else if (glyphs == 1)
            {
                // Texts repeat their glyphs: a small table spares the font's look-up. Its answers
                // hold for this batch, whose glyphs keep their places.
                const uint32_t glyph = m_Shaped[size_t(c.glyphBegin)].glyph;
                RecentGlyph& recent = m_RecentGlyphs[(glyph * 31u + uint32_t(c.pixelSize)) & (kRecentGlyphs - 1)];
                if (recent.batch != batch || recent.source != c.source || recent.glyph != glyph ||
                    recent.pixelSize != c.pixelSize || recent.style != c.style)
                    recent = {batch,       c.source, glyph,
                              c.pixelSize, c.style,  font->RequestGlyph(*c.source, glyph, c.pixelSize, c.style)};
                c.atlas = recent.info;
            }
            else if (glyphs > 1)
            {
                ClusterParts(c, m_Parts);
                c.atlas = font->RequestCluster(*c.source, m_Parts.data(), m_Parts.size(), c.pixelSize, c.style);
            }
        }
    };
    auto place = [&](size_t l) {
        const LineRange& r = m_LineRanges[l];
        const Paragraph& p = m_Paragraphs[size_t(r.paragraph)];
        const int begin = m_LineStarts[l], end = l + 1 < lines ? m_LineStarts[l + 1] : n;
        const float baseline = y - m_LineAscents[l];
        m_Lines.push_back(
            {begin, int(std::lround(m_LineHeights[l])), y, m_LineHeights[l] - m_LineHeights[l] / settings.lineSpacing});
        // Characters that are not laid out (tags, line breaks): most lines have none but their
        // line break, and need no record of which characters were placed.
        const int stop = std::min(end, lastVisible);
        const int laidOut = r.clusterEnd > r.clusterBegin
                                ? m_Clusters[size_t(r.clusterEnd - 1)].end - m_Clusters[size_t(r.clusterBegin)].first
                                : 0;
        const int unplaced = stop - begin - laidOut;
        const bool lastBreaks =
            stop == end && end > begin && !m_Chars[size_t(end - 1)].tag && m_Chars[size_t(end - 1)].code == '\n';
        const bool record = unplaced > 1 || (unplaced == 1 && !lastBreaks);
        if (record)
            std::fill(m_Placed.begin() + begin, m_Placed.begin() + stop, uint8_t(0));

        // Visual order: trailing spaces take the paragraph's level, then runs of higher levels
        // are reversed, highest first.
        int trailing = r.clusterEnd;
        while (trailing > r.clusterBegin && m_Clusters[size_t(trailing - 1)].space)
            --trailing;
        const uint8_t paragraphLevel = p.rtl ? 1 : 0;
        auto level = [&](int k) { return k >= trailing ? paragraphLevel : m_Clusters[size_t(k)].level; };
        uint8_t highest = 0, lowestOdd = 255, lowest = 255;
        // A paragraph all at level 0 (most are) is drawn in its own order.
        if (p.levels)
            for (int k = r.clusterBegin; k < r.clusterEnd; ++k)
            {
                highest = std::max(highest, level(k));
                lowest = std::min(lowest, level(k));
                if (level(k) & 1)
                    lowestOdd = std::min(lowestOdd, level(k));
            }
        // A line all at one odd level (most right-to-left lines) is its own order reversed.
        const bool reversed = highest > 0 && lowest == highest && (highest & 1);
        if (reversed)
            highest = 0;
        // Each cluster with its level in the low byte, so reversing keeps them together.
        m_Order.clear();
        if (highest > 0)
            for (int k = r.clusterBegin; k < r.clusterEnd; ++k)
                m_Order.push_back(uint32_t(k) << 8 | level(k));
        for (uint32_t lv = highest; lv >= lowestOdd && lv > 0; --lv)
            for (size_t i = 0; i < m_Order.size();)
            {
                if ((m_Order[i] & 255) < lv)
                {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < m_Order.size() && (m_Order[j] & 255) >= lv)
                    ++j;
                std::reverse(m_Order.begin() + long(i), m_Order.begin() + long(j));
                i = j;
            }

        float hanging = 0;
        for (int k = trailing; k < r.clusterEnd; ++k)
            hanging += m_Clusters[size_t(k)].advance;
        const float start = lineLeft(l) - (p.rtl ? hanging : 0);
        float pen = start;
        const int placed = r.clusterEnd - r.clusterBegin;
        for (int i = 0; i < placed; ++i)
        {
            const int k = highest > 0 ? int(m_Order[size_t(i)] >> 8)
                          : reversed  ? r.clusterEnd - 1 - i
                                      : r.clusterBegin + i;
            const Cluster& c = m_Clusters[size_t(k)];
            const bool hyphen = r.hyphen && k == r.clusterEnd - 1;
            const float advance = c.advance + (hyphen ? m_LineHyphens[l] : 0);
            const int count = c.end - c.first;
            const float share = count == 1 ? advance : advance / float(count);
            const bool rtl = (c.level & 1) != 0;
            const int owner = m_Visible[size_t(c.first)];
            const GlyphInfo* g = c.atlas && c.atlas->width > 0 && c.atlas->height > 0 ? c.atlas : nullptr;
            const bool draws = c.quad || g;
            for (int j = 0; j < count; ++j)
            {
                const int ci = j == 0 ? owner : m_Visible[size_t(c.first + j)];
                const float cx = rtl ? pen + advance - float(j + 1) * share : pen + float(j) * share;
                m_Characters[size_t(ci)] = {{cx, baseline}, share};
                if (record)
                    m_Placed[size_t(ci)] = rtl ? 2 : 1;
                if (j > 0 || !draws)
                    setQuad(ci, cx, baseline, cx, baseline, Rect());
            }
            if (c.quad)
                setQuad(owner, pen, baseline, pen + float(m_Chars[size_t(owner)].size),
                        baseline + float(m_Chars[size_t(owner)].size), QuadRect(owner));
            else if (g)
            {
                float ox = 0, oy = 0;
                if (c.glyphEnd - c.glyphBegin == 1 && !hyphen)
                {
                    ox = canvas(float(WholePixels(m_Shaped[size_t(c.glyphBegin)].xOffset)));
                    oy = canvas(float(WholePixels(m_Shaped[size_t(c.glyphBegin)].yOffset)));
                }
                const float x0 = pen + ox + canvas(g->bearingX), y1 = baseline + oy + canvas(g->bearingY);
                setQuad(owner, x0, y1 - canvas(g->height), x0 + canvas(g->width), y1, g->uv);
            }
            pen += advance;
        }
        // Those sit where the next character in reading order starts, or at the line's end.
        float next = p.rtl ? start : pen;
        if (!record && unplaced == 1)
        {
            m_Characters[size_t(end - 1)] = {{next, baseline}, 0.0f};
            setQuad(end - 1, next, baseline, next, baseline, Rect());
        }
        for (int k = record ? stop : begin; k-- > begin;)
        {
            if (m_Placed[size_t(k)])
            {
                const UICharInfo& ch = m_Characters[size_t(k)];
                next = m_Placed[size_t(k)] == 2 ? ch.cursorPos.x + ch.charWidth : ch.cursorPos.x;
                continue;
            }
            m_Characters[size_t(k)] = {{next, baseline},
                                       m_Chars[size_t(k)].quad ? float(m_Chars[size_t(k)].size) : 0.0f};
            setQuad(k, next, baseline, next, baseline, Rect());
        }
        cursor = {p.rtl ? start : pen, baseline};
        // After a line break the end cursor sits at the start of the next line.
        if (end > begin && !m_Chars[size_t(end - 1)].tag && m_Chars[size_t(end - 1)].code == '\n' && l + 1 < kept)
        {
            const bool nextRtl = m_Paragraphs[size_t(m_LineRanges[l + 1].paragraph)].rtl;
            const float w = m_LineWidths[l + 1];
            cursor = {left + (ext.x - w) * (nextRtl ? 1.0f - fx : fx) + (nextRtl ? w : 0),
                      y - m_LineHeights[l] - m_LineAscents[l + 1]};
        }
        y -= m_LineHeights[l];
    };
    auto startPlacing = [&] {
        m_Lines.clear();
        mn = {INFINITY, INFINITY};
        mx = {-INFINITY, -INFINITY};
        y = firstTop;
        cursor = {kept ? lineLeft(0) : left + ext.x * fx, y - (kept ? m_LineAscents[0] : 0)};
    };
    font->BeginGlyphBatch();
    const int rebuilds = font->GetRebuildCount();
    startPlacing();
    for (size_t l = 0; l < kept; ++l)
    {
        request(l);
        place(l);
    }
    font->EndGlyphBatch();
    if (font->GetRebuildCount() != rebuilds)
    {
        startPlacing();
        for (size_t l = 0; l < kept; ++l)
            place(l);
    }
    // The end cursor: a zero quad and a character record.
    for (int k = 0; k < 4; ++k)
        m_Vertices[size_t(lastVisible) * 4 + size_t(k)] = {{cursor.x, cursor.y}, base, {0, 0}, {}};
    m_Characters[size_t(lastVisible)] = {cursor, 0};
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
    Layout(settings, std::clamp(settings.fontSize, 1, 500), settings.horizontalOverflow == HorizontalWrapMode::Wrap,
           false);
    return m_TotalHeight;
}

} // namespace Engine
