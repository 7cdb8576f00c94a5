#pragma once
// Puts a model's geometry on screen through the engine's mesh renderers. The model draws as if
// it submitted its meshes for one frame: Draw fills one mesh per run of drawables that share
// a texture (back to front) and shows them; at the end of every frame all of them are hidden
// again, so a model that is not drawn in a frame is not seen in it. Renderers are shown in
// draw order, which keeps the runs in order among renderers of the same sorting order.
//
// The mesh objects live under the draw parent (or as scene roots) with the model's layer;
// their vertices are the model matrix's world positions brought into their own space, so the
// model's matrix alone decides where it appears.

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"

#include <cstddef>
#include <vector>

namespace Engine
{
class Material;
class Mesh;
class MeshRenderer;
class SceneObject;
class Transform;
} // namespace Engine

namespace CharSdk
{

class Model;

class ModelDrawer
{
public:
    ModelDrawer();
    ~ModelDrawer();
    ModelDrawer(const ModelDrawer&) = delete;
    ModelDrawer& operator=(const ModelDrawer&) = delete;

    void SetParent(Engine::Transform* parent);
    Engine::Transform* GetParent() const { return m_Parent.Get(); }
    void Draw(const Model& model);
    // Number of meshes shown by the last Draw (0 once hidden at the end of the frame).
    size_t GetShownCount() const { return m_Shown; }
    void Hide();

private:
    struct Batch
    {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::MeshRenderer> renderer;
        Engine::Ref<Engine::Mesh> mesh;
        Engine::Ref<Engine::Material> material;
    };
    Batch& GetBatch(size_t index, int layer);
    void DestroyBatches();

    Engine::Ref<Engine::Transform> m_Parent;
    std::vector<Batch> m_Batches;
    size_t m_Shown = 0;
    std::vector<bool> m_WarnedSlots;
};

} // namespace CharSdk
