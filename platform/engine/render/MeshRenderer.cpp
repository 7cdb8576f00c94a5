/*
 * Keeps a list of the enabled mesh renderers and hands it out in sorted order. OnEnable adds a
 * renderer with a fresh serial number, OnDisable removes it, and GetAllSorted sorts that same list
 * in place on each call. Static initialisers also register how stored text sets the sorting order,
 * sorting layer and material.
 */
#include "platform/engine/render/MeshRenderer.h"

#include "platform/engine/StoredFields.h"
#include "platform/engine/render/EffectMesh.h"
#include "platform/engine/render/SortingLayers.h"

#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshSlot.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(MeshRenderer)

namespace
{
// Particle systems and trails draw wherever mesh renderers draw.
[[maybe_unused]] const bool s_EffectMeshes = (EffectMesh::Install(), true);

using Words = std::vector<std::string>;
// The variable exists only so that its initialiser runs at program start. Each handler parses
// first and returns false with the renderer unchanged when the text is bad.
[[maybe_unused]] const bool s_Fields = [] {
    StoredFields::Register(MeshRenderer::StaticType(), "sortingOrder",
                           [](Component& c, const Words& value, std::string& error) {
                               int order;
                               if (value.size() != 1 || !StoredFields::ParseInt(value[0], order))
                               {
                                   error = "expected a whole number";
                                   return false;
                               }
                               static_cast<MeshRenderer&>(c).SetSortingOrder(order);
                               return true;
                           });
    StoredFields::Register(MeshRenderer::StaticType(), "sortingLayerName",
                           [](Component& c, const Words& value, std::string& error) {
                               int id;
                               if (!SortingLayers::ParseStoredName(value, id, error))
                                   return false;
                               static_cast<MeshRenderer&>(c).SetSortingLayerId(id);
                               return true;
                           });
    StoredFields::Register(MeshRenderer::StaticType(), "material",
                           [](Component& c, const Words& value, std::string& error) {
                               Asset* m = nullptr;
                               if (!StoredFields::ParseAsset(value, Material::StaticType(), m, error))
                                   return false;
                               static_cast<MeshRenderer&>(c).SetSharedMaterial(static_cast<Material*>(m));
                               return true;
                           });
    return true;
}();
} // namespace
ENGINE_REGISTER_TYPE(MeshSlot)

namespace
{
// A static inside a function is built on first use, so the list is ready whatever order static
// objects are initialised in.
std::vector<MeshRenderer*>& Enabled()
{
    static std::vector<MeshRenderer*> s_List;
    return s_List;
}
uint64_t s_Serial = 0;
} // namespace

Material* MeshRenderer::GetSharedMaterial() const { return m_Material.Get(); }
void MeshRenderer::SetSharedMaterial(Material* m) { m_Material = m; }

Mesh* MeshRenderer::GetMesh() const
{
    MeshSlot* f = GetComponent<MeshSlot>();
    // The mesh belongs to a MeshSlot found through GetComponent; without one the result is null.
    return f ? f->GetMesh() : nullptr;
}

void MeshRenderer::OnEnable()
{
    // Renewed on every enabling, so a renderer switched off and on again goes behind others of
    // equal layer and order.
    m_EnableSerial = ++s_Serial;
    Enabled().push_back(this);
}

void MeshRenderer::OnDisable() { std::erase(Enabled(), this); }

const std::vector<MeshRenderer*>& MeshRenderer::GetAllSorted()
{
    // This is the live list, not a copy: enabling or disabling a renderer while walking the result
    // changes it.
    auto& list = Enabled();
    std::sort(list.begin(), list.end(), [](MeshRenderer* a, MeshRenderer* b) {
        int la = SortingLayers::RankOf(a->m_SortingLayer), lb = SortingLayers::RankOf(b->m_SortingLayer);
        if (la != lb)
            return la < lb;
        if (a->m_SortingOrder != b->m_SortingOrder)
            return a->m_SortingOrder < b->m_SortingOrder;
        // std::sort does not keep equal elements in order, so the serial settles ties: with the
        // same layer and order, serial 4 comes before serial 7.
        return a->m_EnableSerial < b->m_EnableSerial;
    });
    return list;
}

} // namespace Engine
