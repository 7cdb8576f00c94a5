/*
 * Stretches the component's rectangle over its parent and marks the properties it drives in
 * m_Tracker. The stored fields fill `inset`, but the layout here doesn't read it: the view root
 * applies the flagged sides afterwards. SetDirty puts the offsets back to zero, so the insets have
 * to be applied again after each call.
 */
#include "orvia/ui/views/UISafeAreaAdaptive.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UISafeAreaAdaptive)

namespace
{
using Words = std::vector<std::string>;

// The member pointer picks the side, so one parser serves all four fields.
void SideField(const char* name, bool UISafeAreaAdaptive::Inset::*side)
{
    Engine::StoredFields::Register(UISafeAreaAdaptive::StaticType(), name,
                                   [side](Engine::Component& c, const Words& value, std::string& error) {
                                       bool v = false;
                                       if (value.size() != 1 || !Engine::StoredFields::ParseBool(value[0], v))
                                       {
                                           error = "expected true or false";
                                           return false;
                                       }
                                       static_cast<UISafeAreaAdaptive&>(c).inset.*side = v;
                                       return true;
                                   });
}

[[maybe_unused]] const bool s_Fields = [] {
    SideField("inset.left", &UISafeAreaAdaptive::Inset::left);
    SideField("inset.right", &UISafeAreaAdaptive::Inset::right);
    SideField("inset.top", &UISafeAreaAdaptive::Inset::top);
    SideField("inset.bottom", &UISafeAreaAdaptive::Inset::bottom);
    return true;
}();
} // namespace

Engine::RectangleTransform* UISafeAreaAdaptive::GetRect()
{
    // A null result isn't kept: an object without a rectangle transform is asked again on the next
    // call.
    if (!m_Rect)
        if (Engine::SceneObject* so = GetSceneObject())
            m_Rect = so->GetRectangleTransform();
    return m_Rect.Get();
}

void UISafeAreaAdaptive::OnEnable()
{
    if (Engine::RectangleTransform* rt = GetRect())
    {
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
    }
}

void UISafeAreaAdaptive::OnDisable() { m_Tracker.Clear(); }

void UISafeAreaAdaptive::SetDirty()
{
    // Cleared before the null check, so that old entries go even without a rectangle and repeated
    // calls don't pile up.
    m_Tracker.Clear();
    Engine::RectangleTransform* rt = GetRect();
    if (!rt)
        return;
    using Engine::DrivenProperties;
    m_Tracker.Add(this, rt,
                  DrivenProperties::AnchoredPosition | DrivenProperties::Anchors | DrivenProperties::SizeDelta);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    // Offsets are distances from the anchors, so the anchors are set first. With anchors 0 to 1
    // and zero offsets, a 1920 by 1080 parent gives a 1920 by 1080 rectangle.
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

} // namespace Orvia
