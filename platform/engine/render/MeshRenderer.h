#pragma once
// Draws the mesh of the MeshSlot on its object through every camera that sees its layer,
// with its material (the default sprite material when none) and an optional property block
// laid over the material's values. Renderers draw in ascending sorting layer, then sorting
// order, ties in the order they were enabled.

#include "platform/engine/Component.h"
#include "platform/engine/render/MaterialPropertyBlock.h"

#include <vector>

namespace Engine
{

class Material;
class Mesh;

class MeshRenderer : public Component
{
    ENGINE_TYPE(MeshRenderer, Component, "MeshRenderer")

public:
    MeshRenderer() { SetReceivesFrameCalls(false); }

    Material* GetSharedMaterial() const;
    void SetSharedMaterial(Material* m);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    int GetSortingLayerId() const { return m_SortingLayer; }
    void SetSortingLayerId(int id) { m_SortingLayer = id; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_Block; }
    const MaterialPropertyBlock& GetPropertyBlockRef() const { return m_Block; }
    // Flags kept for callers that set them; nothing here casts shadows or moves vectors.
    bool castShadows = false;
    bool receiveShadows = false;
    bool motionVectors = false;

    Mesh* GetMesh() const;

    // Enabled renderers in drawing order (sorted on each call).
    static const std::vector<MeshRenderer*>& GetAllSorted();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Material> m_Material;
    MaterialPropertyBlock m_Block;
    int m_SortingOrder = 0;
    int m_SortingLayer = 0;
    uint64_t m_EnableSerial = 0;
};

} // namespace Engine
