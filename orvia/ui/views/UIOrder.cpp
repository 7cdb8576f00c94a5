/*
 * Hands one sorting order down to the particle renderers under an object. The setters refresh when
 * their value changes, but stored fields, like any direct write to the public members, change the
 * number alone. Loaded values therefore reach the renderers with the refresh in Start or a later
 * one.
 */
#include "orvia/ui/views/UIOrder.h"

#include "orvia/effects/Particle2DSystem.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/render/MeshRenderer.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIOrder)

namespace
{
using Words = std::vector<std::string>;

// Registers a whole-number field that writes straight to the given member, so one parser serves
// both fields.
void IntField(const char* name, int32_t UIOrder::*member)
{
    Engine::StoredFields::Register(UIOrder::StaticType(), name,
                                   [member](Engine::Component& c, const Words& value, std::string& error) {
                                       int v = 0;
                                       if (value.size() != 1 || !Engine::StoredFields::ParseInt(value[0], v))
                                       {
                                           error = "expected a whole number";
                                           return false;
                                       }
                                       static_cast<UIOrder&>(c).*member = v;
                                       return true;
                                   });
}

[[maybe_unused]] const bool s_Fields = [] {
    IntField("_sortingOrder", &UIOrder::_sortingOrder);
    IntField("_layer", &UIOrder::_layer);
    return true;
}();
} // namespace

void UIOrder::SetSortingOrder(int32_t order)
{
    if (order == _sortingOrder)
        return;
    _sortingOrder = order;
    Refresh();
}

void UIOrder::SetLayer(int32_t layer)
{
    if (layer == _layer)
        return;
    // The layer itself is not passed to any renderer; the refresh applies the sorting order again
    // and raises the count.
    _layer = layer;
    Refresh();
}

void UIOrder::Refresh()
{
    // Counted before the object is looked up, so a call that finds no object and changes nothing
    // is included.
    ++m_RefreshCount;
    Engine::SceneObject* so = GetSceneObject();
    if (!so)
        return;
    // Neither loop makes an exception for renderers that a UIOrder further down also covers; there
    // the refresh that ran last decides.
    for (Particle2DSystem* p : so->GetComponentsInChildren<Particle2DSystem>(true))
        p->SetSortingOrder(_sortingOrder);
    // An engine particle system is ordered through the mesh renderer found beside it; one without
    // such a renderer is skipped.
    for (Engine::ParticleSystem* p : so->GetComponentsInChildren<Engine::ParticleSystem>(true))
        if (auto* r = p->GetComponent<Engine::MeshRenderer>())
            r->SetSortingOrder(_sortingOrder);
}

} // namespace Orvia
