/*
 * Flattens the enabled canvases into sorted batches of draw and mask items, then draws those
 * batches and hit-tests points against them. Changes only set s_Dirty; GetBatches rebuilds when it
 * is set, and both drawing and raycasts go through it. Rebuild sorts the canvases and Visit walks
 * each one's hierarchy, recording items with their clips and stencil level. Drawing runs through
 * the items forwards and raycasts run backwards, so the topmost graphic is found first.
 * EnsureInstalled connects the list to the frame renderer and to transform changes.
 */
#include "platform/engine/ui/CanvasDrawList.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/SortingLayers.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RectangleMask.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
std::vector<CanvasBatch> s_Batches;
bool s_Dirty = true;
bool s_Installed = false;
// Each overlay item remembers the epoch its screen box was computed in, so one increment makes all
// cached boxes stale without visiting them.
uint64_t s_GeometryEpoch = 1; // any transform moved or resized
// Scratch space reused by DrawItem to keep its capacity; the contents last only until the next
// item is drawn.
std::vector<RasterVertex> s_Vertices;
// The rectangle masks above the transform being visited, outermost first.
std::vector<RectangleMask*> s_ClipStack;

// Sibling-index path from the root: orders canvases in hierarchy order.
std::vector<int> PathOf(const Transform* t)
{
    // Filled from the leaf upwards, hence the reversal. Index 2 under a root of index 0 gives {0,
    // 2}, which sorts before {0, 2, 1} and before {1}.
    std::vector<int> path;
    for (; t; t = t->GetParent())
        path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

template <class T> T* EnabledComponent(SceneObject* so)
{
    for (Component* c : so->GetComponents())
        if (auto* t = dynamic_cast<T*>(c); t && c->IsActiveAndEnabled())
            return t;
    return nullptr;
}

// Walks depth first, a parent before its children, which is painting order. The stencil argument
// is the number of masks around t; depth is shared by reference, so draw depths keep rising from
// one batch to the next.
void Visit(CanvasBatch& batch, Transform* t, bool isRoot, int stencil, int& depth)
{
    SceneObject* so = t->GetSceneObject();
    if (!so->IsActiveInHierarchy())
        return;
    // The nested canvas is left out with its whole subtree. The batch's own canvas is exempt
    // through isRoot, or an overriding canvas would end its own visit at once.
    if (!isRoot)
        if (Canvas* c = EnabledComponent<Canvas>(so); c && c->GetOverrideSorting())
            return; // drawn in its own batch
    Graphic* graphic = EnabledComponent<Graphic>(so);
    Mask* mask = EnabledComponent<Mask>(so);
    if (mask && !mask->MaskEnabled())
        mask = nullptr;
    RectangleMask* rectMask = EnabledComponent<RectangleMask>(so);
    // The clip stack is copied before this object's own RectangleMask is pushed, so that mask
    // clips the children and not its own graphic. Items keep an offset and a count, as the vector
    // may reallocate: with 6 clips stored and 2 on the stack, clipStart is 6 and clipCount 2.
    int clipStart = int(batch.clips.size());
    batch.clips.insert(batch.clips.end(), s_ClipStack.begin(), s_ClipStack.end());
    int clipCount = int(batch.clips.size()) - clipStart;
    if (graphic)
    {
        CanvasDrawItem item;
        item.kind = mask ? CanvasDrawItem::Kind::PushMask : CanvasDrawItem::Kind::Draw;
        item.graphic = graphic;
        item.mask = mask;
        item.stencilDepth = stencil;
        item.clipStart = clipStart;
        item.clipCount = clipCount;
        batch.items.push_back(item);
        graphic->SetDrawDepth(depth++);
    }
    if (rectMask)
        s_ClipStack.push_back(rectMask);
    // Push and pop carry the level outside their mask, the children one more: with two nested
    // masks the pushes hold 0 and 1 and the graphics inside hold 2.
    int inner = mask ? stencil + 1 : stencil;
    for (Transform* child : t->GetChildren())
        Visit(batch, child, false, inner, depth);
    if (rectMask)
        s_ClipStack.pop_back();
    if (mask)
    {
        // The pop repeats the push's graphic, level and clips, so that it takes back the same
        // pixels the push marked.
        CanvasDrawItem pop;
        pop.kind = CanvasDrawItem::Kind::PopMask;
        pop.graphic = graphic;
        pop.mask = mask;
        pop.stencilDepth = stencil;
        pop.clipStart = clipStart;
        pop.clipCount = clipCount;
        batch.items.push_back(pop);
    }
}

void Rebuild()
{
    s_Batches.clear();
    struct Key
    {
        Canvas* canvas;
        bool overlay;
        float cameraDepth;
        int layerRank;
        int order;
        std::vector<int> path;
    };
    std::vector<Key> keys;
    for (Canvas* c : Canvas::GetAllCanvases())
    {
        // A canvas without its own sorting gets no batch; Visit reaches its graphics through the
        // canvas above it.
        if (!c->IsActiveAndEnabled() || !c->HasOwnSorting())
            continue;
        Camera* cam = c->GetDrawCamera();
        if (c->GetRenderMode() != Canvas::RenderMode::ScreenSpaceOverlay && !cam)
        {
            // A camera or world canvas without any camera has nothing to be drawn through.
            if (c->GetRenderMode() == Canvas::RenderMode::WorldSpace)
                continue;
        }
        // A ScreenSpaceCamera canvas without an active camera still gets a key, with overlay set,
        // so it sorts among the overlays. Canvases without a camera all take depth 0, which leaves
        // layer, order and path to decide between them.
        keys.push_back({c, cam == nullptr, cam ? cam->GetDepth() : 0.0f, SortingLayers::RankOf(c->GetSortingLayerId()),
                        c->GetSortingOrder(), PathOf(c->GetTransform())});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.overlay != b.overlay)
            return !a.overlay; // camera canvases first, overlay on top
        if (a.cameraDepth != b.cameraDepth)
            return a.cameraDepth < b.cameraDepth;
        if (a.layerRank != b.layerRank)
            return a.layerRank < b.layerRank;
        if (a.order != b.order)
            return a.order < b.order;
        return a.path < b.path; // a parent's path is a prefix of its children's: parents first
    });
    int depth = 0;
    for (const Key& k : keys)
    {
        CanvasBatch batch;
        batch.canvas = k.canvas;
        batch.camera = k.canvas->GetDrawCamera();
        // The stack starts with the masks above this canvas. The walk goes upwards and inserts at
        // the front, which keeps the outermost first.
        s_ClipStack.clear();
        // Rectangle clips above a nested canvas still clip it.
        for (Transform* t = k.canvas->GetTransform()->GetParent(); t; t = t->GetParent())
            if (RectangleMask* m = EnabledComponent<RectangleMask>(t->GetSceneObject()))
                s_ClipStack.insert(s_ClipStack.begin(), m);
        batch.layerRank = k.layerRank;
        batch.order = k.order;
        // Stencil masks above a nested canvas still mask it: they are written again (without
        // colour) around its graphics, and taken back after them.
        std::vector<std::pair<Graphic*, Mask*>> masks;
        if (k.canvas->GetTransform()->GetParent())
            for (Transform* t = k.canvas->GetTransform()->GetParent(); t; t = t->GetParent())
            {
                Mask* m = EnabledComponent<Mask>(t->GetSceneObject());
                Graphic* g = EnabledComponent<Graphic>(t->GetSceneObject());
                // Also inserted at the front, so that a mask's index is its stencil level.
                if (m && g && m->MaskEnabled() && t->GetSceneObject()->IsActiveInHierarchy())
                    masks.insert(masks.begin(), {g, m});
            }
        auto replay = [&](CanvasDrawItem::Kind kind, int at) {
            CanvasDrawItem item;
            item.kind = kind;
            item.graphic = masks[size_t(at)].first;
            item.mask = masks[size_t(at)].second;
            item.stencilDepth = at;
            item.replay = true;
            batch.items.push_back(item);
        };
        // With two masks above, the batch holds push 0, push 1, the canvas's own items from level
        // 2, pop 1 and pop 0, so the stencil ends as it began.
        for (int i = 0; i < int(masks.size()); ++i)
            replay(CanvasDrawItem::Kind::PushMask, i);
        Visit(batch, k.canvas->GetTransform(), true, int(masks.size()), depth);
        for (int i = int(masks.size()) - 1; i >= 0; --i)
            replay(CanvasDrawItem::Kind::PopMask, i);
        s_Batches.push_back(std::move(batch));
    }
    s_Dirty = false;
}

bool ClipRect(const CanvasBatch& batch, const CanvasDrawItem& item, RasterState& st)
{
    // Each mask can only narrow the region already in st. A rectangle that is not finite has no
    // usable pixel range, so the item is not drawn.
    for (int i = 0; i < item.clipCount; ++i)
    {
        RectangleMask* m = batch.clips[size_t(item.clipStart + i)];
        Rect r = m->GetScreenClipRect(batch.camera);
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
            return false;
        // Pixels whose centre is inside (bounded first: a huge rectangle must not overflow).
        auto bound = [](float v) { return int(std::clamp(v, -1e9f, 1e9f)); };
        // The upper bounds are exclusive. From 10.2 to 20.4 this gives ceil(9.7) = 10 and
        // floor(19.9) + 1 = 20, so pixels 10 to 19, whose centres run from 10.5 to 19.5.
        st.clipX0 = std::max(st.clipX0, bound(std::ceil(r.XMin() - 0.5f)));
        st.clipY0 = std::max(st.clipY0, bound(std::ceil(r.YMin() - 0.5f)));
        st.clipX1 = std::min(st.clipX1, bound(std::floor(r.XMax() - 0.5f)) + 1);
        st.clipY1 = std::min(st.clipY1, bound(std::floor(r.YMax() - 0.5f)) + 1);
    }
    return st.clipX0 < st.clipX1 && st.clipY0 < st.clipY1;
}

bool IsMaskable(Graphic* g);

void DrawItem(RenderContext& ctx, const CanvasBatch& batch, const CanvasDrawItem& item)
{
    Graphic* g = item.graphic;
    // Culling stops plain drawing only: a culled mask must still write its stencil, because the
    // items inside it test against it. The alpha test below makes the same exception.
    if (g->GetCull() && item.kind == CanvasDrawItem::Kind::Draw)
        return;
    g->UpdateGeometryNow();
    const VertexHelper& mesh = g->GetCachedMesh();
    const Mesh* external = g->GetExternalMesh();
    if (external ? external->GetTriangles().empty() : mesh.GetCurrentIndexCount() == 0)
        return;
    float alpha = CanvasGroup::GetGroupAlpha(g->GetTransform());
    if (alpha <= 0 && item.kind == CanvasDrawItem::Kind::Draw)
        return;
    RasterState st = FrameRenderer::StateFor(g->GetMaterial(), nullptr, g->GetMainTexture());
    st.tint = st.tint * g->GetTintColor();
    st.tint.a *= alpha;
    // The clip starts as the whole region of the context, since ClipRect only shrinks it.
    st.clipX0 = ctx.x0, st.clipY0 = ctx.y0, st.clipX1 = ctx.x1, st.clipY1 = ctx.y1;
    st.keepTargetAlpha = ctx.target;
    st.blend = g->GetBlendMode();
    // A mask's push and pop have the same clips, so here either both are dropped or both go on.
    if (!ClipRect(batch, item, st))
        return;
    float amount = 0;
    if (ScreenEffect effect = g->GetScreenEffect(amount);
        effect != ScreenEffect::None && item.kind == CanvasDrawItem::Kind::Draw)
    {
        // Over the pixels its mesh covers (their bounds), within its clips.
        const Matrix4x4& m = g->GetTransform()->GetLocalToWorldMatrix();
        // The bounds start inverted, so the first vertex replaces all four.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const UIVertex& v : mesh.Vertices())
        {
            Vector3 p = ctx.ToScreen(m.MultiplyPoint3x4(v.position));
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        auto bound = [](float v) { return int(std::clamp(v, -1e9f, 1e9f)); };
        RasterRegion rect{bound(std::ceil(x0 - 0.5f)), bound(std::ceil(y0 - 0.5f)), bound(std::floor(x1 - 0.5f)) + 1,
                          bound(std::floor(y1 - 0.5f)) + 1};
        ctx.Effect(effect, amount, rect.Intersect({st.clipX0, st.clipY0, st.clipX1, st.clipY1}));
        return;
    }
    switch (item.kind)
    {
    case CanvasDrawItem::Kind::Draw:
        // A graphic that is not maskable draws without the stencil test even inside a mask. For
        // the others the reference is the number of masks around them, for example 2 under two.
        if (item.stencilDepth > 0 && IsMaskable(g))
        {
            st.stencilMode = StencilMode::Test;
            st.stencilRef = uint8_t(item.stencilDepth);
        }
        break;
    case CanvasDrawItem::Kind::PushMask:
        st.stencilMode = StencilMode::Push;
        st.stencilRef = uint8_t(item.stencilDepth);
        // Without colour the push still shapes the stencil. A replayed push stays colourless even
        // when the mask shows its graphic, or that graphic would be painted again over later
        // content.
        st.writeColor = item.mask->GetShowMaskGraphic() && !item.replay;
        break;
    case CanvasDrawItem::Kind::PopMask:
        st.stencilMode = StencilMode::Pop;
        st.stencilRef = uint8_t(item.stencilDepth);
        // The pop comes after the children, so writing colour here would paint the mask's graphic
        // over them.
        st.writeColor = false;
        break;
    }
    const Matrix4x4& m = g->GetTransform()->GetLocalToWorldMatrix();
    if (external)
    {
        const auto& positions = external->GetVertices();
        const auto& colors = external->GetColors32();
        const auto& uvs = external->GetUVs(0);
        s_Vertices.resize(positions.size());
        // Vertices beyond the end of the colour array take the graphic's colour: with 4 positions
        // and 2 colours, the last two get the tint. Missing texture coordinates take the default
        // Vector2.
        Color32 tint(g->GetColor());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            Vector3 s = ctx.ToScreen(m.MultiplyPoint3x4(positions[i]));
            Vector2 uv = i < uvs.size() ? uvs[i] : Vector2();
            s_Vertices[i] = {s.x, s.y, uv.x, uv.y, i < colors.size() ? colors[i] : tint};
        }
        ctx.DrawTriangles(s_Vertices, external->GetTriangles(), st);
        return;
    }
    const auto& verts = mesh.Vertices();
    s_Vertices.resize(verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
    {
        Vector3 s = ctx.ToScreen(m.MultiplyPoint3x4(verts[i].position));
        s_Vertices[i] = {s.x, s.y, verts[i].uv0.x, verts[i].uv0.y, verts[i].color};
    }
    ctx.DrawTriangles(s_Vertices, mesh.Indices(), st);
}

bool IsMaskable(Graphic* g) { return g->IsMaskable(); }

void RaycastBatch(const CanvasBatch& batch, Vector2 point, std::vector<GraphicHit>& out)
{
    if (batch.camera && !batch.camera->GetPixelRect().Contains(point))
        return;
    if (batch.camera && !batch.camera->SeesLayer(batch.canvas->GetSceneObject()->GetLayer()))
        return;
    // Backwards through drawing order, so hits are appended topmost first.
    for (auto it = batch.items.rbegin(); it != batch.items.rend(); ++it)
    {
        // A pop would report its mask's graphic a second time, and a replayed mask belongs to a
        // canvas further up.
        if (it->kind == CanvasDrawItem::Kind::PopMask || it->replay)
            continue;
        Graphic* g = it->graphic;
        if (!g->GetRaycastTarget() || !g->IsActiveAndEnabled())
            continue;
        RectangleTransform* rt = g->GetRectangleTransform();
        if (!rt)
            continue;
        // A cheap screen-box test first; the exact test (rotation, scale) only for candidates.
        if (!batch.camera)
        {
            // Only overlay boxes are cached: the epoch follows transforms, while a box seen
            // through a camera also depends on that camera's projection.
            if (it->boundsEpoch != s_GeometryEpoch)
            {
                it->screenBounds = RectangleUtility::GetScreenRect(*rt, nullptr);
                it->boundsEpoch = s_GeometryEpoch;
            }
            const Rect& b = it->screenBounds;
            // The margin of 0.01 keeps rounding at an edge from dropping a point the exact test
            // would accept. A NaN bound fails the comparison, so the graphic is passed over.
            if (!(point.x >= b.XMin() - 0.01f && point.x <= b.XMax() + 0.01f && point.y >= b.YMin() - 0.01f &&
                  point.y <= b.YMax() + 0.01f))
                continue;
        }
        if (!RectangleUtility::RectangleContainsScreenPoint(*rt, point, batch.camera))
            continue;
        if (!g->Raycast(point, batch.camera))
            continue;
        out.push_back({g, batch.canvas, batch.camera, g->GetDepth()});
    }
}
} // namespace

void CanvasDrawList::MarkDirty()
{
    // Only sets a flag, so many changes in a row cost a single rebuild at the next GetBatches.
    s_Dirty = true;
    EnsureInstalled();
}

const std::vector<CanvasBatch>& CanvasDrawList::GetBatches()
{
    if (s_Dirty)
        Rebuild();
    // The reference is to the shared list, whose batches are replaced by the next rebuild; do not
    // keep it or pointers into it.
    return s_Batches;
}

void CanvasDrawList::List(const RenderContext& ctx, std::vector<FrameRenderer::CanvasPlace>& out)
{
    const auto& batches = GetBatches();
    for (size_t i = 0; i < batches.size(); ++i)
    {
        const CanvasBatch& batch = batches[i];
        // Overlay batches have a null camera, so they are listed only when the context has none
        // either.
        if (batch.camera != ctx.camera)
            continue;
        if (ctx.camera && !ctx.camera->SeesLayer(batch.canvas->GetSceneObject()->GetLayer()))
            continue;
        out.push_back({batch.layerRank, batch.order, int(i)});
    }
}

void CanvasDrawList::DrawBatch(RenderContext& ctx, int index)
{
    const auto& batches = GetBatches();
    // The index comes from an earlier List call, and a rebuild since then may have left fewer
    // batches.
    if (index < 0 || size_t(index) >= batches.size())
        return;
    for (const CanvasDrawItem& item : batches[size_t(index)].items)
        DrawItem(ctx, batches[size_t(index)], item);
}

void CanvasDrawList::Draw(RenderContext& ctx)
{
    std::vector<FrameRenderer::CanvasPlace> places;
    List(ctx, places);
    for (const FrameRenderer::CanvasPlace& p : places)
        DrawBatch(ctx, p.batch);
}

void CanvasDrawList::Raycast(Vector2 point, std::vector<GraphicHit>& out)
{
    out.clear();
    const auto& batches = GetBatches();
    for (auto it = batches.rbegin(); it != batches.rend(); ++it)
        RaycastBatch(*it, point, out);
}

void CanvasDrawList::RaycastCanvas(const Canvas* canvas, Vector2 point, std::vector<GraphicHit>& out)
{
    out.clear();
    const auto& batches = GetBatches();
    // A nested canvas with its own sorting has its own batch, so its graphics are not found
    // through the parent. A canvas without a batch leaves out empty.
    for (auto it = batches.rbegin(); it != batches.rend(); ++it)
        if (it->canvas == canvas)
            RaycastBatch(*it, point, out);
}

void CanvasDrawList::EnsureInstalled()
{
    // MarkDirty calls this each time; without the flag every call would add another change
    // listener.
    if (s_Installed)
        return;
    s_Installed = true;
    FrameRenderer::SetCanvasDrawing(
        [](const RenderContext& ctx, std::vector<FrameRenderer::CanvasPlace>& out) { List(ctx, out); },
        [](RenderContext& ctx, int batch) { DrawBatch(ctx, batch); });
    Transform::AddChangeListener([](Transform&, Transform::Change change) {
        // Only changes to the hierarchy alter the batches. A mere move keeps them, as DrawItem
        // reads the matrices anew at each draw, but it still raises the epoch so that cached boxes
        // are recomputed.
        if (change == Transform::Change::Parent || change == Transform::Change::Children ||
            change == Transform::Change::SiblingOrder)
            s_Dirty = true;
        ++s_GeometryEpoch;
    });
}

} // namespace Engine
