/*
 * Appends underline strips to a label's mesh, one line part at a time. ProcessCharactersAtLine
 * limits the span to characters that have quads, has FindBand pick the texture area, sets the
 * strip's height and then emits quads through AddQuad. The parameter's colours select between one
 * quad per part and a strip that follows the characters. The vertical limits and texture corners
 * are members, so both must be set before AddQuad runs.
 */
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
    // The vertex count alone would not do as a limit, since it also includes strips appended
    // earlier. With 11 entries in chars and 24 vertices, available is 24 and the last usable
    // character is 5.
    const int available = std::min(vh.GetCurrentVertCount(), textVertices);
    if (startCharIdx * 4 + 3 >= available)
    {
        Engine::Log::Error("s:" + std::to_string(startCharIdx) + ", e:" + std::to_string(endCharIdx) +
                           ", c:" + std::to_string(chars.size()) + ", v:" + std::to_string(vh.GetCurrentVertCount()) +
                           ", g:" + std::to_string(label->GetCachedTextGenerator().GetVertices().size()) + " (" +
                           GetName() + ")");
        return;
    }
    // Characters whose quad is missing from the mesh are not underlined.
    endCharIdx = std::min(endCharIdx, available / 4 - 1);
    if (!FindBand())
        return;
    const Engine::UILineInfo& line = lines[size_t(lineIndex)];
    // For a top of 30 and a height of 20 the strip spans 11 to 13.
    m_YMin = line.topY - float(line.height) + 1.0f;
    m_YMax = m_YMin + 2.0f;
    auto bottomLeft = [&](int k) { return vh.GetVertex(k * 4 + 3); };
    auto bottomRight = [&](int k) { return vh.GetVertex(k * 4 + 2); };

    if (!m_Colors.empty())
    {
        // The gradient starts afresh on each line part, and a single colour serves both ends.
        Engine::Color32 l(m_Colors[0]), r(m_Colors.size() > 1 ? m_Colors[1] : m_Colors[0]);
        AddQuad(vh, bottomLeft(startCharIdx).position.x, bottomRight(endCharIdx).position.x, l, r);
        return;
    }

    // Copies: AddQuad grows the mesh, which may move its storage.
    float edge = bottomLeft(startCharIdx).position.x;
    // White is used only to bridge spaces that come before the span's first visible character.
    Engine::Color32 previous(255, 255, 255, 255);
    auto drawCharacter = [&](int k) {
        Engine::UIVertex bl = bottomLeft(k), br = bottomRight(k);
        // Starting at the previous right edge instead of the character's own left leaves no gap
        // between letters.
        AddQuad(vh, edge, br.position.x, bl.color, br.color);
        edge = br.position.x;
        previous = br.color;
    };
    for (int k = startCharIdx; k <= endCharIdx; ++k)
    {
        if (chars[size_t(k)].charWidth == 0)
            continue;
        if (!IsWhiteSpace(label->GetProcessedChar(k)))
        {
            drawCharacter(k);
            continue;
        }
        // A space: bridge to the next visible character, in the colour the line had, then draw it.
        int next = k + 1;
        // A run of spaces and zero-width characters becomes a single bridge.
        while (next <= endCharIdx && (chars[size_t(next)].charWidth == 0 || IsWhiteSpace(label->GetProcessedChar(next))))
            ++next;
        // Spaces at the end of the part get no strip in this mode.
        if (next > endCharIdx)
            break;
        float to = bottomLeft(next).position.x;
        AddQuad(vh, edge, to, previous, previous);
        edge = to;
        drawCharacter(next);
        // The character at next is already drawn, so the loop goes on after it.
        k = next;
    }
}

} // namespace Orvia
