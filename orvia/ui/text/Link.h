#pragma once
// A link span of a UIText: on every mesh it records one rectangle (in the label's own space)
// per line the span's visible characters cover; a click inside one raises the label's onLink
// with the link's parameter, once, and marks the pointer event used. Every link of a label
// gets the click and tests its own rectangles.

#include "orvia/ui/text/BaseTextMeshEffect.h"

#include "platform/engine/Rect.h"
#include "platform/engine/ui/EventHandlers.h"

#include <vector>

namespace Orvia
{

class Link : public BaseTextMeshEffect, public Engine::IPointerClickHandler
{
    ENGINE_TYPE(Link, BaseTextMeshEffect, "Orvia.Link")

public:
    void ModifyMesh(Engine::VertexHelper& vh) override;
    void OnPointerClick(Engine::PointerEventData& e) override;

    const std::vector<Engine::Rect>& GetAreas() const { return m_AreaList; }

protected:
    void ProcessCharactersAtLine(Engine::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<Engine::UILineInfo>& lines,
                                 const std::vector<Engine::UICharInfo>& chars) override;

private:
    std::vector<Engine::Rect> m_AreaList;
};

} // namespace Orvia
