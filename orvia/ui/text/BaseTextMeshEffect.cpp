/*
 * Turns a span of characters into runs that can be drawn, line by line, from the label's cached
 * layout. Set stores the span and marks the label's vertices dirty; ModifyMesh then refreshes what
 * depends on the parameter or alpha, cuts the span at line ends, sorts each line by x position and
 * hands the runs to the subclass. The sort buffer and the colour buffer are static and shared by
 * all effects, so neither may be relied on across calls into another effect.
 */
#include "orvia/ui/text/BaseTextMeshEffect.h"

#include "orvia/ui/text/HtmlColor.h"
#include "orvia/ui/text/UIText.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(BaseTextMeshEffect)

std::vector<Engine::Color> BaseTextMeshEffect::s_TempColors;
std::vector<int> BaseTextMeshEffect::s_LineChars;

namespace
{
// Each character owns four vertices, so character 2 uses 8 to 11. It counts as empty when those
// lie past the end of the mesh or when opposite corners 1 and 3 coincide.
bool Degenerate(Engine::VertexHelper& vh, int k)
{
    return k * 4 + 3 >= vh.GetCurrentVertCount() ||
           vh.GetVertex(k * 4 + 3).position == vh.GetVertex(k * 4 + 1).position;
}
} // namespace

float BaseTextMeshEffect::LeftEdge(Engine::VertexHelper& vh, const std::vector<Engine::UICharInfo>& chars, int k)
{
    return Degenerate(vh, k) ? chars[size_t(k)].cursorPos.x : vh.GetVertex(k * 4 + 3).position.x;
}

float BaseTextMeshEffect::RightEdge(Engine::VertexHelper& vh, const std::vector<Engine::UICharInfo>& chars, int k)
{
    return Degenerate(vh, k) ? chars[size_t(k)].cursorPos.x + chars[size_t(k)].charWidth
                             : vh.GetVertex(k * 4 + 2).position.x;
}

bool BaseTextMeshEffect::IsWhiteSpace(uint32_t c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

int BaseTextMeshEffect::CompareTo(const BaseTextMeshEffect& other) const
{
    const int a = GetPriority(), b = other.GetPriority();
    return a < b ? -1 : a > b ? 1 : 0;
}

UIText* BaseTextMeshEffect::GetRichText()
{
    if (!m_RichText)
        m_RichText = GetComponent<UIText>();
    return m_RichText.Get();
}

void BaseTextMeshEffect::Set(int beginIndex, int endIndex, std::string parameter, int priority)
{
    if (UIText* label = GetRichText())
    {
        m_Alpha = label->GetColor().a;
        label->SetVerticesDirty();
    }
    m_BeginIndex = beginIndex;
    m_EndIndex = endIndex;
    m_Parameter = std::move(parameter);
    SetPriority(priority);
    m_ParameterDirty = true;
}

void BaseTextMeshEffect::ModifyMesh(Engine::VertexHelper& vh)
{
    UIText* label = GetRichText();
    if (!label || !IsActiveAndEnabled())
        return;
    const Engine::TextGenerator& layout = label->GetCachedTextGenerator();
    const int count = layout.GetCharacterCount();
    if (count <= 1 || m_BeginIndex >= count - 1)
        return;
    const float alpha = label->GetColor().a;
    // m_Alpha is updated before the rebuild because ParseColors multiplies by it.
    if (m_ParameterDirty || alpha != m_Alpha)
    {
        m_ParameterDirty = false;
        // Follow the label's alpha, so that a label faded in from 0 gets its colours back and
        // an unchanged alpha does not rebuild again.
        m_Alpha = alpha;
        OnParameterRebuild();
    }
    const auto& lines = layout.GetLines();
    const auto& chars = layout.GetCharacters();
    for (int line = int(lines.size()) - 1; line >= 0; --line)
    {
        // The layout's last character entry is left out, so with 11 entries and lines starting at
        // 0 and 6, the lines end at 5 and 9.
        const int last = line == int(lines.size()) - 1 ? count - 2 : lines[size_t(line) + 1].startCharIdx - 1;
        // Lines are walked from last to first, so once one ends before the span, the earlier ones
        // do too.
        if (last < m_BeginIndex)
            break;
        const int first = lines[size_t(line)].startCharIdx;
        if (first > m_EndIndex)
            continue;
        int lo = std::max(first, m_BeginIndex);
        int hi = std::min(last, m_EndIndex);
        auto blank = [&](int k) { return chars[size_t(k)].charWidth == 0 || IsWhiteSpace(label->GetProcessedChar(k)); };
        while (lo <= hi && blank(lo))
            ++lo;
        while (hi >= lo && blank(hi))
            --hi;
        if (lo > hi)
            continue;
        // The line's characters from left to right; the span's pieces are runs of them.
        s_LineChars.clear();
        for (int k = first; k <= last; ++k)
            if (chars[size_t(k)].charWidth > 0)
                s_LineChars.push_back(k);
        // Sorting by x gives the order seen on screen, which in right-to-left text runs against
        // the indices. Equal positions keep index order.
        std::stable_sort(s_LineChars.begin(), s_LineChars.end(),
                         [&](int a, int b) { return chars[size_t(a)].cursorPos.x < chars[size_t(b)].cursorPos.x; });
        for (size_t i = 0; i < s_LineChars.size();)
        {
            if (s_LineChars[i] < lo || s_LineChars[i] > hi)
            {
                ++i;
                continue;
            }
            // With the screen order 0 1 5 4 3 2 and a span of 1 to 3, the pieces are {1} and {3,
            // 2}. The second is passed with start 3 and end 2, so a subclass must not assume that
            // start is the smaller index.
            m_Piece.clear();
            for (; i < s_LineChars.size() && s_LineChars[i] >= lo && s_LineChars[i] <= hi; ++i)
                m_Piece.push_back(s_LineChars[i]);
            while (!m_Piece.empty() && blank(m_Piece.back()))
                m_Piece.pop_back();
            size_t skip = 0;
            while (skip < m_Piece.size() && blank(m_Piece[skip]))
                ++skip;
            m_Piece.erase(m_Piece.begin(), m_Piece.begin() + long(skip));
            if (!m_Piece.empty())
                ProcessCharactersAtLine(vh, line, m_Piece.front(), m_Piece.back(), lines, chars);
        }
    }
}

void BaseTextMeshEffect::ProcessCharactersAtLine(Engine::VertexHelper&, int, int, int,
                                                 const std::vector<Engine::UILineInfo>&,
                                                 const std::vector<Engine::UICharInfo>&)
{
}

const std::vector<Engine::Color>& BaseTextMeshEffect::ParseColors(const std::string& param, int maxCount)
{
    s_TempColors.clear();
    if (m_Alpha <= 0)
        return s_TempColors;
    size_t at = 0;
    // After a trailing comma `at` equals the size, which substr still accepts; the piece is then
    // empty and ends the list. "A,B," therefore gives two colours.
    while (int(s_TempColors.size()) < maxCount && at <= param.size())
    {
        size_t comma = param.find(',', at);
        std::string_view piece =
            std::string_view(param).substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        Engine::Color c;
        if (piece.empty() || !HtmlColor::TryParse(piece, c))
            break;
        c.a *= m_Alpha;
        s_TempColors.push_back(c);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return s_TempColors;
}

} // namespace Orvia
