/*
 * Composes frames by turning scene content into pixel-space triangles for Rasterizer. The
 * frame-loop hook calls RenderScreen, which passes the shared frame texture to Render; that runs
 * DrawCamera for each enabled camera, and DrawMesh for each visible mesh. The canvas drawer runs
 * after each camera's meshes and once more for the overlay. Frame, stencil and vertex buffers are
 * statics reused between calls, so renders must not overlap on different threads.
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
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"

#include <cmath>
#include <cstring>

namespace Engine
{

namespace
{
FrameRenderer::CanvasDrawer s_CanvasDrawer;
Ref<Texture> s_Frame;
// One byte per frame pixel, shared by the cameras that draw into the frame and then by the
// overlay.
std::vector<uint8_t> s_Stencil;
// Scratch space for DrawMesh, overwritten by each mesh; keeping it static reuses the allocation.
std::vector<RasterVertex> s_Vertices;
int s_HookId = -1;
} // namespace

Vector3 RenderContext::ToScreen(Vector3 world) const { return camera ? camera->WorldToScreenPoint(world) : world; }

// Later sources win: the texture argument comes before the material's main texture, and a block's
// _MainTex replaces either. A block's _Color replaces the tint instead of multiplying it.
RasterState FrameRenderer::StateFor(const Material* material, const MaterialPropertyBlock* block, const Texture* texture)
{
    RasterState st;
    st.texture = texture;
    const Shader* shader = material ? material->GetShader() : nullptr;
    if (material)
    {
        st.tint = material->GetColor();
        if (!st.texture)
            st.texture = material->GetMainTexture();
    }
    if (block)
    {
        if (Texture* t = block->GetTexture("_MainTex"))
            st.texture = t;
        if (block->HasColor("_Color"))
            st.tint = block->GetColor("_Color");
    }
    if (shader)
    {
        st.grayscale = shader->IsGrayscale();
        st.alphaOnlyTexture = shader->IsAlphaOnlyTexture();
        // The alpha texture is read from the material alone; a property block cannot override it.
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
    s_Vertices.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        Vector3 s = ctx.ToScreen(localToWorld.MultiplyPoint3x4(positions[i]));
        RasterVertex& v = s_Vertices[i];
        v.x = s.x;
        v.y = s.y;
        // UV and colour arrays may be shorter than the positions: missing UVs become 0 and missing
        // colours opaque white, which leaves the tint unchanged.
        v.u = i < uvs.size() ? uvs[i].x : 0.0f;
        v.v = i < uvs.size() ? uvs[i].y : 0.0f;
        v.color = i < colors.size() ? colors[i] : Color32(255, 255, 255, 255);
    }
    RasterState st = StateFor(material, block, nullptr);
    // Clipping to the context's rectangle keeps a mesh that reaches past the camera's viewport out
    // of its neighbours.
    st.clipX0 = ctx.x0, st.clipY0 = ctx.y0, st.clipX1 = ctx.x1, st.clipY1 = ctx.y1;
    Rasterizer::DrawTriangles(*ctx.frame, ctx.stencil, s_Vertices, mesh.GetTriangles(), st);
}

// Replaces any earlier drawer. An empty function turns canvas drawing off, since both call sites
// test it first.
void FrameRenderer::SetCanvasDrawer(CanvasDrawer drawer) { s_CanvasDrawer = std::move(drawer); }

namespace
{
// One camera into `out` (stencil: the frame's, or null to use a fresh one for a target).
void DrawCamera(Camera& camera, Texture& out, uint8_t* stencil)
{
    // Checked before clearing or drawing, so a refused texture keeps its contents.
    if (out.GetFormat() != TextureFormat::RGBA32)
    {
        Log::Error("Camera '" + camera.GetName() + "': target texture is not RGBA32");
        return;
    }
    std::vector<uint8_t> own;
    if (!stencil)
    {
        // A target can differ in size from the frame, so it gets its own zeroed stencil. Widening
        // before the multiplication keeps the product out of int range limits.
        own.assign(size_t(out.GetWidth()) * size_t(out.GetHeight()), 0);
        stencil = own.data();
    }
    Rect px = camera.GetPixelRect();
    RenderContext ctx;
    ctx.frame = &out;
    ctx.stencil = stencil;
    ctx.camera = &camera;
    // GetPixelRect has already rounded these edges to whole pixels, so the casts drop no fraction.
    ctx.x0 = int(px.XMin()), ctx.y0 = int(px.YMin()), ctx.x1 = int(px.XMax()), ctx.y1 = int(px.YMax());
    if (camera.GetClearFlags() == Camera::ClearFlags::SolidColor)
        Rasterizer::Clear(out, stencil, Color32(camera.GetBackgroundColor()), ctx.x0, ctx.y0, ctx.x1, ctx.y1);
    std::vector<MeshRenderer*> renderers = MeshRenderer::GetAllSorted();
    for (MeshRenderer* r : renderers)
    {
        // The layer test comes from the camera's culling mask, so the same renderer can appear in
        // one camera and be skipped in another.
        if (!r->IsActiveAndEnabled() || !camera.SeesLayer(r->GetSceneObject()->GetLayer()))
            continue;
        Mesh* mesh = r->GetMesh();
        if (!mesh)
            continue;
        const Material* m = r->GetSharedMaterial() ? r->GetSharedMaterial() : Material::GetDefaultSprite();
        const MaterialPropertyBlock& block = r->GetPropertyBlockRef();
        // An empty block is passed as null, which makes StateFor skip the override lookups.
        FrameRenderer::DrawMesh(ctx, *mesh, r->GetTransform()->GetLocalToWorldMatrix(), m,
                                block.IsEmpty() ? nullptr : &block);
    }
    // Runs after the meshes, so this camera's canvases are painted over them.
    if (s_CanvasDrawer)
        s_CanvasDrawer(ctx);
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
    // GetPixelRect reads the camera's target, so it must point at `out` during the draw. For a
    // 256x256 target, a half-width viewport is then 128 pixels, whatever the screen size. The old
    // target is put back afterwards.
    camera.SetTargetTexture(out);
    DrawCamera(camera, *out, nullptr);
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
    // The texture is rebuilt only when its size or format differs, so steady frames reuse it.
    if (frame.GetWidth() != width || frame.GetHeight() != height || frame.GetFormat() != TextureFormat::RGBA32)
        if (!frame.Reinitialize(width, height, TextureFormat::RGBA32))
            return false;
    s_Stencil.assign(size_t(width) * size_t(height), 0);
    // Covers the whole frame in opaque black, so areas outside every viewport, and cameras that
    // clear nothing, do not show the previous frame. The stencil argument is null because the line
    // above has just zeroed it.
    Rasterizer::Clear(frame, nullptr, Color32(0, 0, 0, 255), 0, 0, width, height);

    // Copy: drawing may enable or disable components.
    std::vector<Camera*> cameras = Camera::GetAllCameras();
    for (Camera* camera : cameras)
        if (camera && camera->IsActiveAndEnabled())
            DrawCamera(*camera, camera->GetTargetTexture() ? *camera->GetTargetTexture() : frame,
                       camera->GetTargetTexture() ? nullptr : s_Stencil.data());
    RenderContext overlay;
    overlay.frame = &frame;
    overlay.stencil = s_Stencil.data();
    // Stencil values left by camera canvases would otherwise mask parts of the overlay.
    std::memset(overlay.stencil, 0, s_Stencil.size());
    // x0 and y0 keep their default 0 and camera stays null, so the overlay covers the full frame
    // in pixel coordinates.
    overlay.x1 = width;
    overlay.y1 = height;
    if (s_CanvasDrawer)
        s_CanvasDrawer(overlay);
    frame.Apply();
    return true;
}

Texture* FrameRenderer::RenderScreen()
{
    // Made on first use and registered as a shared asset, so it lasts until the shared assets are
    // released.
    if (!s_Frame)
    {
        Texture* t = Object::Create<Texture>(Screen::GetWidth(), Screen::GetHeight());
        t->SetName("Frame");
        Resources::KeepShared(t);
        s_Frame = t;
    }
    if (!Render(*s_Frame, Screen::GetWidth(), Screen::GetHeight()))
        return nullptr;
    // Raised only after a successful render, so listeners get a finished frame; a refused size
    // returns null without the event.
    frameRendered.Invoke(*s_Frame);
    return s_Frame.Get();
}

Texture* FrameRenderer::GetLastFrame() { return s_Frame.Get(); }

bool FrameRenderer::CopyLastFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
    Texture* t = s_Frame.Get();
    // Without a frame the output arguments are left untouched.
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
    // The stored id alone is not enough, because it stays set after all hooks are removed. If the
    // id is 7 and hook 7 is gone, HasHook fails and a new hook is added below.
    if (s_HookId >= 0 && !reinstall && FrameLoop::HasHook(s_HookId))
        return;
    if (s_HookId >= 0)
        FrameLoop::RemoveHook(s_HookId); // ids are never reused: this is ours or nothing
    s_HookId = FrameLoop::AddHook(FrameStage::Render, "FrameRenderer", [] { RenderScreen(); }, 1000);
}

} // namespace Engine
