/*
 * Keeps the clickable rectangles of a link in step with the label's mesh and tests clicks against
 * them. Building a mesh refills the list line by line; a click is converted to the label's local
 * space, where the rectangles also lie, and the first one hit raises the label's event.
 */
#include "orvia/ui/text/Link.h"

#include "orvia/ui/text/UIText.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(Link)

void Link::ModifyMesh(Engine::VertexHelper& vh)
{
    // Without this, areas of an earlier layout would stay clickable.
    m_AreaList.clear();
    BaseTextMeshEffect::ModifyMesh(vh);
}

void Link::ProcessCharactersAtLine(Engine::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                   const std::vector<Engine::UILineInfo>& lines,
                                   const std::vector<Engine::UICharInfo>& chars)
{
    // Each character owns four vertices, so character 5 needs index 23 and a mesh of at least 24.
    if (std::max(startCharIdx, endCharIdx) * 4 + 3 >= vh.GetCurrentVertCount())
        return;
    const Engine::UILineInfo& line = lines[size_t(lineIndex)];
    const float x0 = LeftEdge(vh, chars, startCharIdx), x1 = RightEdge(vh, chars, endCharIdx);
    m_AreaList.push_back(Engine::Rect::MinMax(x0, line.topY - float(line.height), x1, line.topY));
}

void Link::OnPointerClick(Engine::PointerEventData& e)
{
    UIText* label = GetRichText();
    Engine::RectangleTransform* rt = label ? label->GetRectangleTransform() : nullptr;
    if (!rt)
        return;
    Engine::Canvas* canvas = label->GetCanvas();
    Engine::Camera* camera = canvas ? canvas->GetDrawCamera() : nullptr;
    Engine::Vector2 local;
    if (!Engine::RectangleUtility::ScreenPointToLocalPointInRectangle(*rt, e.position, camera, local))
        return;
    for (const Engine::Rect& area : m_AreaList)
    {
        if (!area.Contains(local))
            continue;
        e.Use();
        // A copy: a listener may set the label's text, which re-parses and re-sets this link.
        std::string parameter = m_Parameter;
        // Return straight after this call: the listener may have caused m_AreaList to change, so
        // the loop must not go on.
        label->GetOnLink().Invoke(parameter);
        return;
    }
}

} // namespace Orvia
