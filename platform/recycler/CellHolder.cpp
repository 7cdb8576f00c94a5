/*
 * Hides a grid cell by switching off the root's children instead of the root, and stores the
 * ignore-layout flag on a LayoutElement that is made on demand.
 */
#include "platform/recycler/CellHolder.h"

#include "platform/engine/Transform.h"
#include "platform/engine/ui/LayoutElement.h"

namespace Recycler
{

void CellHolder::SetVisible(bool visible)
{
    m_Visible = visible;
    Engine::SceneObject* so = GetRoot();
    if (!so)
        return;
    Engine::Transform* t = so->GetTransform();
    for (int i = 0; i < t->GetChildCount(); ++i)
        t->GetChild(i)->GetSceneObject()->SetActive(visible);
}

void CellHolder::SetIgnoreLayout(bool ignore)
{
    Engine::SceneObject* so = GetRoot();
    if (!so)
        return;
    auto* element = so->GetComponent<Engine::LayoutElement>();
    if (!element)
    {
        // No element means nothing is being ignored, so there is nothing to undo and none is
        // added.
        if (!ignore)
            return;
        element = so->AddComponent<Engine::LayoutElement>();
    }
    element->SetIgnoreLayout(ignore);
}

bool CellHolder::GetIgnoreLayout() const
{
    Engine::SceneObject* so = GetRoot();
    auto* element = so ? so->GetComponent<Engine::LayoutElement>() : nullptr;
    return element && element->GetIgnoreLayout();
}

} // namespace Recycler
