/*
 * Turns a model's drawables into engine meshes, one for each run of neighbours in the draw order
 * that use the same texture slot. Draw gathers a run into the scratch vectors in world space,
 * takes the next batch from GetBatch, moves the positions into that batch's space, then fills and
 * enables it. Batches are kept between draws and reused by index, so a second Draw in a frame
 * replaces the first. Each drawer enters itself in a shared list, which one end-of-frame hook
 * walks to hide everything.
 */
#include "platform/character/ModelDrawer.h"

#include "platform/character/Model.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>

namespace CharSdk
{

namespace
{
// Raw pointers, owned elsewhere: the constructor adds a drawer and the destructor takes it out
// again.
std::vector<ModelDrawer*> s_Drawers;
int s_HookId = -1;

// Scratch buffers shared by every drawer: drawing is main-thread only and one at a time.
std::vector<Engine::Vector3> s_Positions;
std::vector<Engine::Color32> s_Colors;
std::vector<Engine::Vector2> s_UVs;
std::vector<int> s_Triangles;

// Runs on each Draw and costs little once the hook is in place. The id alone is not enough: if the
// frame loop no longer has the hook, it is added again.
void EnsureHook()
{
    if (s_HookId >= 0 && Engine::FrameLoop::HasHook(s_HookId))
        return;
    s_HookId = Engine::FrameLoop::AddHook(
        Engine::FrameStage::EndOfFrame, "CharacterModels",
        [] {
            for (ModelDrawer* d : s_Drawers)
                d->Hide();
        },
        1000);
}
} // namespace

ModelDrawer::ModelDrawer() { s_Drawers.push_back(this); }

ModelDrawer::~ModelDrawer()
{
    // Must happen before the drawer is gone, or the hook would call Hide through a dangling
    // pointer.
    s_Drawers.erase(std::remove(s_Drawers.begin(), s_Drawers.end(), this), s_Drawers.end());
    DestroyBatches();
}

void ModelDrawer::DestroyBatches()
{
    // The meshes and materials are ours alone; the objects go the usual way inside a frame.
    for (Batch& b : m_Batches)
    {
        if (Engine::FrameLoop::IsInFrame())
            Engine::Object::Destroy(b.object.Get());
        else
            Engine::Object::DestroyImmediate(b.object.Get());
        Engine::Object::DestroyImmediate(b.mesh.Get());
        Engine::Object::DestroyImmediate(b.material.Get());
    }
    // The next Draw builds new batches through GetBatch. m_WarnedSlots is left alone, so a new
    // parent does not repeat the warnings.
    m_Batches.clear();
    m_Shown = 0;
}

void ModelDrawer::SetParent(Engine::Transform* parent)
{
    if (m_Parent.Get() == parent)
        return;
    // The parent is handed over only when an object is created, so existing batches are dropped
    // and rebuilt under the new one.
    m_Parent = parent;
    DestroyBatches();
}

void ModelDrawer::Hide()
{
    for (Batch& b : m_Batches)
        if (Engine::MeshRenderer* r = b.renderer.Get())
            r->SetEnabled(false);
    m_Shown = 0;
}

// The returned reference lasts until the next call, which may grow the vector and move the
// batches.
ModelDrawer::Batch& ModelDrawer::GetBatch(size_t index, int layer)
{
    if (index >= m_Batches.size())
        m_Batches.resize(index + 1);
    Batch& b = m_Batches[index];
    // Also true when a batch existed but lost one of these parts. A mesh or material that is still
    // there is reused on the new object.
    if (!b.object || !b.renderer || !b.mesh)
    {
        Engine::Object::Destroy(b.object.Get());
        Engine::SceneObject* o = Engine::SceneObject::Create("CharacterMesh" + std::to_string(index), m_Parent.Get());
        if (!b.mesh)
        {
            b.mesh = Engine::Object::Create<Engine::Mesh>();
            b.mesh->MarkDynamic();
        }
        if (!b.material)
            b.material = Engine::Object::Create<Engine::Material>(Engine::Shader::Find(Engine::Shader::SpritesDefault));
        o->AddComponent<Engine::MeshSlot>()->SetMesh(b.mesh.Get());
        b.renderer = o->AddComponent<Engine::MeshRenderer>();
        b.renderer->SetSharedMaterial(b.material.Get());
        // Starts hidden; Draw enables it once the mesh is filled.
        b.renderer->SetEnabled(false);
        b.object = o;
    }
    b.object->SetLayer(layer);
    return b;
}

void ModelDrawer::Draw(const Model& model)
{
    EnsureHook();
    // Renderers shown again this frame go to the end of the drawing order, in our order.
    Hide();
    const Engine::Matrix4x4& toWorld = model.GetMatrix();
    Engine::Color base = model.GetDrawParam().GetBaseColor();
    const std::vector<int>& order = model.GetDrawOrder();
    size_t batchCount = 0;
    size_t i = 0;
    while (i < order.size())
    {
        int slot = model.GetDrawableTexture(order[i]);
        Engine::Texture* texture = model.GetTexture(slot);
        // Only neighbours are joined: slots 0, 0, 1, 0 give three runs, not two, because merging
        // the last with the first would break the back-to-front order.
        size_t end = i;
        while (end < order.size() && model.GetDrawableTexture(order[end]) == slot)
            ++end;
        if (!texture)
        {
            // One flag per slot, grown on demand, so an empty slot is logged once per drawer and
            // not every frame.
            if (size_t(slot) >= m_WarnedSlots.size())
                m_WarnedSlots.resize(size_t(slot) + 1, false);
            if (!m_WarnedSlots[size_t(slot)])
            {
                m_WarnedSlots[size_t(slot)] = true;
                Engine::Log::Warning("Character model '" + model.GetName() + "': texture slot " + std::to_string(slot) +
                                     " is empty; its drawables are not drawn");
            }
            i = end;
            continue;
        }
        s_Positions.clear();
        s_Colors.clear();
        s_UVs.clear();
        s_Triangles.clear();
        for (size_t k = i; k < end; ++k)
        {
            int d = order[k];
            float opacity = model.GetDrawableOpacity(d) * base.a;
            if (opacity <= 0.0f)
                continue;
            Engine::Color32 color(Engine::Color(base.r, base.g, base.b, opacity));
            // Triangle indices count from the drawable's own first vertex. After a drawable of 4
            // vertices, the next one's 0, 1, 2 become 4, 5, 6.
            int first = int(s_Positions.size());
            const auto& points = model.GetDrawableVertices(d);
            const auto& uvs = model.GetDrawableUVs(d);
            for (size_t v = 0; v < points.size(); ++v)
            {
                s_Positions.push_back(toWorld.MultiplyPoint3x4(Engine::Vector3(points[v].x, points[v].y, 0.0f)));
                s_Colors.push_back(color);
                // Read by vertex index, so a drawable needs at least as many UVs as vertices.
                s_UVs.push_back(uvs[v]);
            }
            for (int t : model.GetDrawableTriangles(d))
                s_Triangles.push_back(first + t);
        }
        i = end;
        // A run that is wholly transparent takes no batch, so the batches in use stay numbered
        // from 0 without gaps.
        if (s_Triangles.empty())
            continue;
        Batch& b = GetBatch(batchCount++, model.GetLayer());
        Engine::Matrix4x4 toLocal = b.object->GetTransform()->GetWorldToLocalMatrix();
        for (Engine::Vector3& p : s_Positions)
            p = toLocal.MultiplyPoint3x4(p);
        b.mesh->Clear(true);
        b.mesh->SetVertices(s_Positions);
        b.mesh->SetColors(s_Colors);
        b.mesh->SetUVs(0, s_UVs);
        b.mesh->SetTriangles(s_Triangles);
        // Set on each draw, since a batch index is not tied to a texture slot.
        b.material->SetMainTexture(texture);
        b.renderer->SetSortingOrder(model.GetSortingOrder());
        b.renderer->SetEnabled(true);
    }
    m_Shown = batchCount;
}

} // namespace CharSdk
