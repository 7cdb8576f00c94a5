// Script name "Engine.MeshRenderer": the renderer that draws an object's mesh (particles,
// trails, characters, combined meshes) and its place in the camera's drawing order.

#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/lua/SortingLayerName.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

LUABIND_REGISTER(RegisterMeshRenderer)
{
    r.Class<MeshRenderer>("Engine.MeshRenderer")
        .Base<Component>()
        .Property("sharedMaterial", &MeshRenderer::GetSharedMaterial, &MeshRenderer::SetSharedMaterial)
        .Property("sortingOrder", &MeshRenderer::GetSortingOrder, &MeshRenderer::SetSortingOrder)
        .Property("sortingLayerID", &MeshRenderer::GetSortingLayerId, &MeshRenderer::SetSortingLayerId)
        // Reading gives "" for a layer the list does not hold (yet).
        .Property(
            "sortingLayerName", [](const MeshRenderer& m) { return SortingLayers::NameOf(m.GetSortingLayerId()); },
            [](MeshRenderer& m, const std::string& name) {
                m.SetSortingLayerId(ListedSortingLayer(name, "Engine.MeshRenderer.sortingLayerName"));
            });
}

} // namespace
} // namespace Engine
