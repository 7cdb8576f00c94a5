#pragma once
// A line drawn along a span of a UIText, one strip per line part, 2 units thick with its
// lower edge 1 unit above the bottom of the text line. The strip is textured from the middle
// of the font's own underscore glyph, so it draws with the label's font material in the same
// batch as the text. With one or two colours in the parameter (HTML colours, comma-separated)
// each part is one quad from the first colour where its paragraph starts reading (the left, or
// the right in a right-to-left paragraph) to the second (or the first again); without, the strip follows the
// characters' own colours, bridging spaces.

#include "orvia/ui/text/BaseTextMeshEffect.h"

#include <array>
#include <vector>

namespace Orvia
{

class Line : public BaseTextMeshEffect
{
    ENGINE_TYPE(Line, BaseTextMeshEffect, "Orvia.Line")

public:
    // The glyph the strip's texture is taken from, and its size.
    static constexpr uint32_t kGlyphCharacter = '_';
    static constexpr int kGlyphSize = 64;

    const std::vector<Engine::Color>& GetColors() const { return m_Colors; }

protected:
    void OnParameterRebuild() override;
    void ProcessCharactersAtLine(Engine::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<Engine::UILineInfo>& lines,
                                 const std::vector<Engine::UICharInfo>& chars) override;

    std::vector<Engine::Color> m_Colors;

private:
    void AddQuad(Engine::VertexHelper& vh, float left, float right, Engine::Color32 leftColor,
                 Engine::Color32 rightColor) const;
    // The texture band inside the underscore glyph; false without a font.
    bool FindBand();

    float m_YMin = 0, m_YMax = 0;
    Engine::Vector2 m_UVMin, m_UVMax;
    static std::array<Engine::UIVertex, 4> s_TempUIVertexs;
};

} // namespace Orvia
