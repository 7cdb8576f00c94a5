#pragma once
// The base of the effects a UIText puts on its object for a span of its processed text
// (characters m_BeginIndex to m_EndIndex, inclusive). After the label built its mesh it calls
// ModifyMesh of each of its effects, lowest priority first; the base walks the lines that the
// span touches and hands each effect the visible part of the span on each line (spaces and
// characters that draw nothing trimmed from both ends) through ProcessCharactersAtLine. In a
// line of mixed directions a span can fall apart into pieces that do not touch: each piece is
// handed over on its own, startCharIdx its leftmost character and endCharIdx its rightmost, with
// all of its characters from left to right in m_Piece.
// Effects are set by the label's parse, not by authors.

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/TextGenerator.h"
#include "platform/engine/ui/VertexHelper.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvia
{

class UIText;

class BaseTextMeshEffect : public Engine::Component
{
    ENGINE_TYPE(BaseTextMeshEffect, Engine::Component, "Orvia.BaseTextMeshEffect")

public:
    BaseTextMeshEffect() { SetReceivesFrameCalls(false); }

    // Negative, zero or positive as this effect's priority is lower, equal or higher.
    int CompareTo(const BaseTextMeshEffect& other) const;
    int GetBeginIndex() const { return m_BeginIndex; }
    int GetEndIndex() const { return m_EndIndex; }
    const std::string& GetParameter() const { return m_Parameter; }
    virtual int GetPriority() const { return m_Priority; }
    virtual void SetPriority(int priority) { m_Priority = priority; }

    // Takes a span (the label's vertices are marked dirty).
    void Set(int beginIndex, int endIndex, std::string parameter, int priority);
    virtual void ModifyMesh(Engine::VertexHelper& vh);

    // The label on the same object (found once).
    UIText* GetRichText();

    // White space as spans see it: trimmed from their ends, bridged by lines.
    static bool IsWhiteSpace(uint32_t c);

protected:
    // The parameter changed, or the label's alpha did, since the last mesh.
    virtual void OnParameterRebuild() {}
    virtual void ProcessCharactersAtLine(Engine::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                         const std::vector<Engine::UILineInfo>& lines,
                                         const std::vector<Engine::UICharInfo>& chars);

    // Left and right edge of character k: its quad's, or its share of the line where it draws
    // nothing of its own (a ligature's later characters).
    static float LeftEdge(Engine::VertexHelper& vh, const std::vector<Engine::UICharInfo>& chars, int k);
    static float RightEdge(Engine::VertexHelper& vh, const std::vector<Engine::UICharInfo>& chars, int k);

    // Up to `maxCount` colours from a comma-separated list, stopping at the first empty or
    // unreadable one, each alpha multiplied by m_Alpha; none when m_Alpha is 0 or below. The
    // result lives in a shared buffer until the next call.
    const std::vector<Engine::Color>& ParseColors(const std::string& param, int maxCount);

    int m_BeginIndex = 0;
    int m_EndIndex = 0;
    std::string m_Parameter;
    int m_Priority = 0;
    float m_Alpha = 1.0f;
    Engine::Ref<UIText> m_RichText;
    bool m_ParameterDirty = false;
    std::vector<int> m_Piece;

    static std::vector<Engine::Color> s_TempColors;
    static std::vector<int> s_LineChars;
};

} // namespace Orvia
