#include "orvia/ui/text/Line.h"

#include "orvia/ui/text/UIText.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <string>

namespace Orvia
{

ENGINE_REGISTER_TYPE(Line)

std::array<Engine::UIVertex, 4> Line::s_TempUIVertexs;

namespace
{
// Each side of the glyph's texture rectangle moves this far inwards: the middle is solid.
constexpr float kInset = 0.45f;
} // namespace

void Line::OnParameterRebuild()
{
    // An empty result matters: it makes the strip follow the characters' colours.
    const auto& colors = ParseColors(m_Parameter, 2);
    m_Colors.assign(colors.begin(), colors.end());
}

bool Line::FindBand()
{
    UIText* label = GetRichText();
    Engine::Font* font = label ? label->GetFont() : nullptr;
    if (!font)
        return false;
    auto glyph = font->GetGlyph(kGlyphCharacter, kGlyphSize, Engine::FontStyle::Normal);
    // A glyph the font does not hold yet is requested and looked up once more. If it is still
    // missing, an empty rectangle is used and the strip is drawn all the same.
    if (!glyph)
    {
        font->RequestCharacters(&kGlyphCharacter, 1, kGlyphSize, Engine::FontStyle::Normal);
        glyph = font->GetGlyph(kGlyphCharacter, kGlyphSize, Engine::FontStyle::Normal);
    }
    Engine::Rect uv = glyph ? glyph->uv : Engine::Rect();
    // With a glyph from 0.2 to 0.3 across, the band runs from 0.245 to 0.255, the middle tenth.
    m_UVMin = {uv.XMin() + uv.width * kInset, uv.YMin() + uv.height * kInset};
    m_UVMax = {uv.XMax() - uv.width * kInset, uv.YMax() - uv.height * kInset};
    return true;
}

void Line::AddQuad(Engine::VertexHelper& vh, float left, float right, Engine::Color32 leftColor,
                   Engine::Color32 rightColor) const
{
    // One buffer shared by every Line and overwritten by each call. The corners run lower-left,
    // lower-right, upper-right, upper-left, unlike the text's quads, which start at the upper
    // left.
    auto& q = s_TempUIVertexs;
    q[0] = {{left, m_YMin, 0}, leftColor, {m_UVMin.x, m_UVMin.y}, {}};
    q[1] = {{right, m_YMin, 0}, rightColor, {m_UVMax.x, m_UVMin.y}, {}};
    q[2] = {{right, m_YMax, 0}, rightColor, {m_UVMax.x, m_UVMax.y}, {}};
    q[3] = {{left, m_YMax, 0}, leftColor, {m_UVMin.x, m_UVMax.y}, {}};
    vh.AddUIVertexQuad(q);
}

void Line::ProcessCharactersAtLine(Engine::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                   const std::vector<Engine::UILineInfo>& lines,
                                   const std::vector<Engine::UICharInfo>& chars)
{
    UIText* label = GetRichText();
    // The text's own quads come first in the mesh; lines are appended after them.
    const int textVertices = int(chars.size() - 1) * 4;
    const int available = std::min(vh.GetCurrentVertCount(), textVertices);
    if (startCharIdx * 4 + 3 >= available)
    {
        Engine::Log::Error("s:" + std::to_string(startCharIdx) + ", e:" + std::to_string(endCharIdx) +
                           ", c:" + std::to_string(chars.size()) + ", v:" + std::to_string(vh.GetCurrentVertCount()) +
                           ", g:" + std::to_string(label->GetCachedTextGenerator().GetVertices().size()) + " (" +
                           GetName() + ")");
        return;
    }
    if (!FindBand())
        return;
    const Engine::UILineInfo& line = lines[size_t(lineIndex)];
    m_YMin = line.topY - float(line.height) + 1.0f;
    m_YMax = m_YMin + 2.0f;
    // Characters whose quad is not in the mesh are left out of the piece.
    std::erase_if(m_Piece, [&](int k) { return k * 4 + 3 >= available; });
    if (m_Piece.empty())
        return;

    if (!m_Colors.empty())
    {
        // From the first colour where the line's paragraph starts reading to the second.
        Engine::Color32 from(m_Colors[0]), to(m_Colors.size() > 1 ? m_Colors[1] : m_Colors[0]);
        const bool rtl = label->GetCachedTextGenerator().IsLineRightToLeft(lineIndex);
        AddQuad(vh, LeftEdge(vh, chars, m_Piece.front()), RightEdge(vh, chars, m_Piece.back()), rtl ? to : from,
                rtl ? from : to);
        return;
    }

    // Copies: AddQuad grows the mesh, which may move its storage.
    float edge = LeftEdge(vh, chars, m_Piece.front());
    Engine::Color32 previous(255, 255, 255, 255);
    auto drawCharacter = [&](int k) {
        Engine::Color32 left = vh.GetVertex(k * 4 + 3).color, right = vh.GetVertex(k * 4 + 2).color;
        float to = RightEdge(vh, chars, k);
        AddQuad(vh, edge, to, left, right);
        edge = to;
        previous = right;
    };
    for (size_t i = 0; i < m_Piece.size(); ++i)
    {
        const int k = m_Piece[i];
        if (!IsWhiteSpace(label->GetProcessedChar(k)))
        {
            drawCharacter(k);
            continue;
        }
        // A space: bridge to the next visible character, in the colour the line had, then draw it.
        size_t next = i + 1;
        while (next < m_Piece.size() && IsWhiteSpace(label->GetProcessedChar(m_Piece[next])))
            ++next;
        if (next >= m_Piece.size())
            break;
        float to = LeftEdge(vh, chars, m_Piece[next]);
        AddQuad(vh, edge, to, previous, previous);
        edge = to;
        drawCharacter(m_Piece[next]);
        i = next;
    }
}

} // namespace Orvia
