/*
 * Setters store a value and ask for a layout rebuild only when it differs from the stored one.
 */
#include "platform/engine/ui/LayoutElement.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(LayoutElement)

void LayoutElement::Set(float& field, float v)
{
    if (field == v)
        return;
    field = v;
    SetDirty();
}

void LayoutElement::SetLayoutPriority(int v)
{
    if (m_Priority == v)
        return;
    m_Priority = v;
    SetDirty();
}

void LayoutElement::SetIgnoreLayout(bool v)
{
    if (m_IgnoreLayout == v)
        return;
    m_IgnoreLayout = v;
    SetDirty();
}

void LayoutElement::SetDirty()
{
    // Has no enabled check, so the request made from OnDisable still goes out and the parent group
    // measures again.
    if (GetSceneObject())
        LayoutRebuilder::MarkLayoutForRebuild(GetSceneObject()->GetRectangleTransform());
}

} // namespace Engine
