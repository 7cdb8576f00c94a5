/*
 * Records what cameras and canvases draw into command lists, then plays the lists back into RGBA32
 * textures. Render handles cameras with target textures first, records the remaining cameras and
 * the overlay as one list, and compares it with the previous frame's list to decide between a full
 * and a partial redraw. Recording works through buffers shared by the whole file, so one recording
 * must finish before another starts. EnsureInstalled ties RenderScreen to the frame loop's render
 * stage.
 */
#include "platform/engine/render/FrameRenderer.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RasterWorkers.h"
#include "platform/engine/render/RenderCommandList.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/SortingLayers.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine
{

namespace
{
FrameRenderer::CanvasLister s_CanvasLister;
FrameRenderer::CanvasBatchDrawer s_CanvasBatchDrawer;
// The buffers from here to s_Vertices are refilled during each recording; they are kept between
// calls only to reuse their storage.
std::vector<FrameRenderer::CanvasPlace> s_Places;
std::vector<MeshRenderer*> s_Renderers;
Ref<Texture> s_Frame;
std::vector<uint8_t> s_Stencil;
std::vector<RasterVertex> s_Vertices;
// Negative until a hook has been added for the first time.
int s_HookId = -1;

// The screen's lists of this frame and the last, swapped each frame.
RenderCommandList s_Lists[2];
// Index of the list the next Render records into; the other one holds the previous recording.
int s_Current = 0;
// Whole frames drawn while redrawing only changes is off leave the lists above alone.
RenderCommandList s_WholeList;
std::vector<RasterRegion> s_Changes;
// What the frame texture held after the last Render: its pixels are reused only when they are
// still that frame's.
struct LastFrame
{
    int64_t id = -1;
    uint32_t version = 0;
    int width = 0, height = 0;
} s_Last;
bool s_RedrawChangedOnly = true;
int64_t s_RedrawnPixels = 0;
RenderCommandList s_TargetList;
std::vector<uint8_t> s_TargetStencil;
} // namespace

Vector3 RenderContext::ToScreen(Vector3 world) const { return camera ? camera->WorldToScreenPoint(world) : world; }

void RenderContext::DrawTriangles(std::span<const RasterVertex> vertices, std::span<const int> indices,
                                  const RasterState& state)
{
    // Without a command list the triangles are drawn at once, and `frame` must then be set because
    // it is dereferenced.
    if (commands)
        commands->DrawTriangles(vertices, indices, state);
    else
        Rasterizer::DrawTriangles(*frame, stencil, vertices, indices, state);
}

void RenderContext::Effect(ScreenEffect effect, float amount, const RasterRegion& rect)
{
    if (commands)
        commands->Effect(effect, amount, rect);
    else if (frame)
        ScreenEffects::Apply(*frame, effect, amount, rect);
}

// The texture is chosen in rising priority: the material's main texture, the `texture` argument,
// then the block's "_MainTex". With neither material nor block, the state keeps its defaults apart
// from the texture.
RasterState FrameRenderer::StateFor(const Material* material, const MaterialPropertyBlock* block,
                                    const Texture* texture)
{
    RasterState st;
    st.texture = texture;
    const Shader* shader = material ? material->GetShader() : nullptr;
    if (material)
    {
        st.blend = material->GetBlendMode();
        st.tint = material->GetColor();
        if (!st.texture)
            st.texture = material->GetMainTexture();
    }
    // Values in the block win over what was taken from the material. The blend number is clamped
    // to the enum's range, so 9 becomes 4, Screen, instead of an invalid mode.
    if (block)
    {
        if (Texture* t = block->GetTexture("_MainTex"))
            st.texture = t;
        if (block->HasColor("_Color"))
            st.tint = block->GetColor("_Color");
        // One renderer may blend otherwise than the material it shares (a particle system).
        if (block->HasFloat("_BlendMode"))
            st.blend = BlendMode(std::clamp(int(block->GetFloat("_BlendMode")), 0, int(BlendMode::Screen)));
    }
    if (shader)
    {
        // These flags come from the shader alone, so a block cannot change them.
        st.grayscale = shader->IsGrayscale();
        st.alphaOnlyTexture = shader->IsAlphaOnlyTexture();
        if (shader->UsesAlphaTexture() && material)
            st.alphaTexture = material->GetTexture("_AlphaTex");
    }
    // An alpha-8 texture is coverage whatever the shader (font atlases).
    if (st.texture && st.texture->GetFormat() == TextureFormat::Alpha8)
        st.alphaOnlyTexture = true;
    return st;
}

void FrameRenderer::DrawMesh(RenderContext& ctx, const Mesh& mesh, const Matrix4x4& localToWorld,
                             const Material* material, const MaterialPropertyBlock* block)
{
    const auto& positions = mesh.GetVertices();
    const auto& colors = mesh.GetColors32();
    const auto& uvs = mesh.GetUVs(0);
    // One buffer serves all meshes: the next DrawMesh overwrites these vertices.
    s_Vertices.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        Vector3 s = ctx.ToScreen(localToWorld.MultiplyPoint3x4(positions[i]));
        RasterVertex& v = s_Vertices[i];
        v.x = s.x;
        v.y = s.y;
        // UV and colour arrays may be shorter than the positions. Vertices beyond their end get UV
        // (0, 0) and opaque white, which leaves the tint as the only colour.
        v.u = i < uvs.size() ? uvs[i].x : 0.0f;
        v.v = i < uvs.size() ? uvs[i].y : 0.0f;
        v.color = i < colors.size() ? colors[i] : Color32(255, 255, 255, 255);
    }
    RasterState st = StateFor(material, block, nullptr);
    // Projected vertices may lie outside the viewport; the clip rectangle keeps the drawing inside
    // the context's part of the frame.
    st.clipX0 = ctx.x0, st.clipY0 = ctx.y0, st.clipX1 = ctx.x1, st.clipY1 = ctx.y1;
    st.keepTargetAlpha = ctx.target;
    ctx.DrawTriangles(s_Vertices, mesh.GetTriangles(), st);
}

// Either function may be empty: both are tested before each call, and meshes are drawn without
// them.
void FrameRenderer::SetCanvasDrawing(CanvasLister lister, CanvasBatchDrawer drawer)
{
    s_CanvasLister = std::move(lister);
    s_CanvasBatchDrawer = std::move(drawer);
}

namespace
{
// Writes down one camera's drawing into `list`: its clear, mesh renderers and canvases.
void RecordCamera(Camera& camera, Texture& out, RenderCommandList& list, uint8_t* stencil, bool target)
{
    Rect px = camera.GetPixelRect();
    RenderContext ctx;
    ctx.frame = &out;
    ctx.stencil = stencil;
    ctx.commands = &list;
    ctx.camera = &camera;
    ctx.target = target;
    // GetPixelRect has already rounded the edges to whole pixels, so these casts cut nothing off.
    ctx.x0 = int(px.XMin()), ctx.y0 = int(px.YMin()), ctx.x1 = int(px.XMax()), ctx.y1 = int(px.YMax());
    // With ClearFlags::Nothing, whatever was drawn earlier in this rectangle stays beneath this
    // camera's drawing.
    if (camera.GetClearFlags() == Camera::ClearFlags::SolidColor)
        list.Clear(Color32(camera.GetBackgroundColor()), {ctx.x0, ctx.y0, ctx.x1, ctx.y1});
    // A copy: drawing may enable or disable components. Kept between frames.
    s_Renderers.assign(MeshRenderer::GetAllSorted().begin(), MeshRenderer::GetAllSorted().end());
    s_Places.clear();
    if (s_CanvasLister)
        s_CanvasLister(ctx, s_Places);
    // Both lists are in drawing order: merged, renderers first on equal layer and order.
    size_t place = 0;
    // Draws the waiting canvas batches that sort before `r`, or all that are left when `r` is
    // null. `place` only moves forward, so no batch is drawn twice. For a renderer at rank 1,
    // order 5, a batch at rank 1, order 4 is drawn now, while one at order 5 stops the loop and
    // waits until the renderer is done.
    auto drawCanvasesBefore = [&](const MeshRenderer* r) {
        for (; place < s_Places.size(); ++place)
        {
            const FrameRenderer::CanvasPlace& p = s_Places[place];
            if (r)
            {
                int rank = SortingLayers::RankOf(r->GetSortingLayerId());
                if (p.layerRank > rank || (p.layerRank == rank && p.order >= r->GetSortingOrder()))
                    return;
            }
            if (s_CanvasBatchDrawer)
                s_CanvasBatchDrawer(ctx, p.batch);
        }
    };
    for (MeshRenderer* r : s_Renderers)
    {
        // The list was copied before the canvases were listed, so a renderer may have been
        // disabled since and is checked again here.
        if (!r->IsActiveAndEnabled() || !camera.SeesLayer(r->GetSceneObject()->GetLayer()))
            continue;
        Mesh* mesh = r->GetMesh();
        if (!mesh)
            continue;
        drawCanvasesBefore(r);
        const Material* m = r->GetSharedMaterial() ? r->GetSharedMaterial() : Material::GetDefaultSprite();
        const MaterialPropertyBlock& block = r->GetPropertyBlockRef();
        FrameRenderer::DrawMesh(ctx, *mesh, r->GetTransform()->GetLocalToWorldMatrix(), m,
                                block.IsEmpty() ? nullptr : &block);
    }
    // Batches that sort after the last renderer, or all of them when no renderer was drawn, are
    // still waiting here.
    drawCanvasesBefore(nullptr);
}

// Records with `record` until no texture it drew from changed meanwhile (a font atlas laid
// out anew by a later label would leave the earlier labels pointing at old glyph places).
template <class F> void RecordSettled(RenderCommandList& list, F&& record)
{
    // `record` can run up to three times, so it must rebuild all it needs on each call. If
    // textures still change during the third attempt, that recording is used as it stands.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        list.Reset();
        record();
        if (!list.TexturesChangedSinceRecorded())
            return;
    }
}

// One camera rendered now into its target `out`, whole, with a stencil of its own.
void RenderToTarget(Camera& camera, Texture& out)
{
    if (out.GetFormat() != TextureFormat::RGBA32)
    {
        Log::Error("Camera '" + camera.GetName() + "': target texture is not RGBA32");
        return;
    }
    // Targets of different sizes share this buffer, so it is resized and zeroed for each one.
    s_TargetStencil.assign(size_t(out.GetWidth()) * size_t(out.GetHeight()), 0);
    RecordSettled(s_TargetList, [&] { RecordCamera(camera, out, s_TargetList, s_TargetStencil.data(), true); });
    // An empty region list means the whole target is drawn.
    s_TargetList.Execute(out, s_TargetStencil.data(), {});
    out.Apply();
}
} // namespace

bool FrameRenderer::RenderCamera(Camera& camera, Texture* target)
{
    Texture* out = target ? target : camera.GetTargetTexture();
    if (!out)
    {
        Log::Error("Camera '" + camera.GetName() + "': nothing to render into");
        return false;
    }
    // The camera's viewport is measured against its own target while it renders.
    Ref<Texture> previous(camera.GetTargetTexture());
    camera.SetTargetTexture(out);
    RenderToTarget(camera, *out);
    camera.SetTargetTexture(previous.Get());
    return true;
}

bool FrameRenderer::Render(Texture& frame, int width, int height)
{
    if (width < 1 || height < 1)
    {
        Log::Error("FrameRenderer: refused frame size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    // A texture that already fits is not reinitialized, which lets the partial redraw below build
    // on its pixels.
    if (frame.GetWidth() != width || frame.GetHeight() != height || frame.GetFormat() != TextureFormat::RGBA32)
        if (!frame.Reinitialize(width, height, TextureFormat::RGBA32))
            return false;
    if (s_Stencil.size() != size_t(width) * size_t(height))
        s_Stencil.assign(size_t(width) * size_t(height), 0);

    // Copy: drawing may enable or disable components.
    std::vector<Camera*> cameras = Camera::GetAllCameras();
    // Targets first, so the screen shows what they hold this frame.
    for (Camera* camera : cameras)
        if (camera && camera->IsActiveAndEnabled() && camera->GetTargetTexture())
            RenderToTarget(*camera, *camera->GetTargetTexture());
    // When s_Current is 0, this frame records into list 0 and is compared with list 1; the swap at
    // the end reverses the roles for the next frame.
    RenderCommandList& list = s_RedrawChangedOnly ? s_Lists[s_Current] : s_WholeList;
    const RenderCommandList& last = s_Lists[1 - s_Current];
    const RasterRegion whole{0, 0, width, height};
    RecordSettled(list, [&] {
        // Pixels that no camera covers come out opaque black rather than keeping an older frame's
        // content.
        list.Clear(Color32(0, 0, 0, 255), whole);
        for (Camera* camera : cameras)
            if (camera && camera->IsActiveAndEnabled() && !camera->GetTargetTexture())
                RecordCamera(*camera, frame, list, s_Stencil.data(), false);
        // Stencil marks left by the cameras' canvases must not mask the overlay.
        list.ClearStencil(whole);
        // The camera stays null, which tells the lister to give the overlay batches, and x0 and y0
        // stay 0, so the whole frame is covered.
        RenderContext overlay;
        overlay.frame = &frame;
        overlay.stencil = s_Stencil.data();
        overlay.commands = &list;
        overlay.x1 = width;
        overlay.y1 = height;
        s_Places.clear();
        if (s_CanvasLister)
            s_CanvasLister(overlay, s_Places);
        for (const CanvasPlace& p : s_Places)
            if (s_CanvasBatchDrawer)
                s_CanvasBatchDrawer(overlay, p.batch);
    });

    // The frame's pixels are the last frame's only if nobody wrote into it since.
    bool reuse = s_RedrawChangedOnly && s_Last.id == frame.GetInstanceId() && s_Last.version == frame.GetVersion() &&
                 s_Last.width == width && s_Last.height == height && !last.IsEmpty();
    s_Changes.clear();
    if (reuse)
    {
        list.Changes(last, width, height, s_Changes);
        int64_t area = 0;
        for (const RasterRegion& r : s_Changes)
            area += int64_t(r.x1 - r.x0) * int64_t(r.y1 - r.y0);
        // Past 60 percent of the frame, a full redraw replaces the partial one. On a 100 x 100
        // frame, 6000 changed pixels are still redrawn piecemeal, but 6001 are not. Clearing the
        // regions is what makes Execute draw everything.
        if (area * 10 > int64_t(width) * int64_t(height) * 6)
            reuse = false, s_Changes.clear();
        s_RedrawnPixels = reuse ? area : int64_t(width) * int64_t(height);
    }
    else
        s_RedrawnPixels = int64_t(width) * int64_t(height);
    // An empty change list has two meanings. With `reuse` set, nothing differs and Execute must be
    // skipped; without it, the same empty list makes Execute draw the whole frame.
    if (!reuse || !s_Changes.empty())
        list.Execute(frame, s_Stencil.data(), s_Changes);
    frame.Apply();
    if (s_RedrawChangedOnly)
    {
        // The version is read after Execute and Apply, so this frame's own writes are not taken
        // for someone else's on the next call. Frames recorded into s_WholeList skip this step,
        // because the pair of lists did not advance.
        s_Last = {frame.GetInstanceId(), frame.GetVersion(), width, height};
        s_Current = 1 - s_Current;
    }
    return true;
}

void FrameRenderer::SetRedrawChangedOnly(bool on) { s_RedrawChangedOnly = on; }
bool FrameRenderer::GetRedrawChangedOnly() { return s_RedrawChangedOnly; }
int64_t FrameRenderer::GetLastRedrawnPixels() { return s_RedrawnPixels; }
void FrameRenderer::SetThreadCount(int count) { RasterWorkers::SetCount(count); }

Texture* FrameRenderer::RenderScreen()
{
    // Also true after ReleaseSharedAssets has destroyed the texture, so a new one is made on the
    // next call.
    if (!s_Frame)
    {
        Texture* t = Object::Create<Texture>(Screen::GetWidth(), Screen::GetHeight());
        t->SetName("Frame");
        Resources::KeepShared(t);
        s_Frame = t;
    }
    if (!Render(*s_Frame, Screen::GetWidth(), Screen::GetHeight()))
        return nullptr;
    // Listeners hear only of frames that were rendered successfully.
    frameRendered.Invoke(*s_Frame);
    return s_Frame.Get();
}

Texture* FrameRenderer::GetLastFrame() { return s_Frame.Get(); }

// When there is no frame, the output arguments are left untouched.
bool FrameRenderer::CopyLastFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
    Texture* t = s_Frame.Get();
    if (!t)
        return false;
    width = t->GetWidth();
    height = t->GetHeight();
    t->CopyToImageRows(rgba);
    return true;
}

void FrameRenderer::ReleaseSharedAssets() { Resources::ReleaseShared(); }

void FrameRenderer::EnsureInstalled(bool reinstall)
{
    // Holding an id does not prove the hook still exists, since the frame loop can drop its hooks
    // on its own; HasHook settles it.
    if (s_HookId >= 0 && !reinstall && FrameLoop::HasHook(s_HookId))
        return;
    if (s_HookId >= 0)
        FrameLoop::RemoveHook(s_HookId); // ids are never reused: this is ours or nothing
    s_HookId = FrameLoop::AddHook(
        FrameStage::Render, "FrameRenderer", [] { RenderScreen(); }, 1000);
}

} // namespace Engine
